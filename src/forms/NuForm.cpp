/*
 * Builds the library's root form with its resource settings and a converter, calls the
 * process-wide creation listener from OnCreate, and forwards caption conversion, dialogs, code
 * pages and the Manager to NuConverter.
 */
#include "forms/NuForm.h"

#include "forms/FormCapture.h"

#include <utility>

namespace nuv {

namespace {
// The listener is a function-local static, so it exists on first use whichever code asks for it
// first; it starts as CaptureFormOnCreate.
TFormCreationListener& CreationListener() {
    static TFormCreationListener listener = &CaptureFormOnCreate;
    return listener;
}
} // namespace

TFormCreationListener SetFormCreationListener(TFormCreationListener listener) {
    // std::exchange stores the new listener and hands back the one it replaced, so a caller can
    // put it back later.
    return std::exchange(CreationListener(), std::move(listener));
}

const TClassInfo& TNuForm::StaticClassInfo() {
    static const TClassInfo info = TClassInfo("TNuForm", &TForm::StaticClassInfo());
    return info;
}

TNuForm::TNuForm(TComponent* owner) : TForm(owner) {
    // Keeps the current Left and Top and sets only the width and height.
    SetBounds(Left(), Top(), 400, 191);
    SetCaption("NUForm");
    Font()->SetCharset(CHINESEBIG5_CHARSET);
    Font()->SetHeight(-16);
    Font()->SetName("細明體");
    SetKeyPreview(true);
    SetPosition(poScreenCenter);
    SetScaled(false);
    SetShowHint(true);
    OnCreate = TNotifyEvent(this, &TNuForm::FormCreate);

    // Passing this as the owner puts the converter among the form's components, which free it with
    // the form.
    NuConverter = new TCodeConverter(this);
    NuConverter->SetName("NuConverter");
    NuConverter->SetDesignType(dtClient);
}

TNuForm::~TNuForm() = default;

void TNuForm::FormCreate(TObject*) {
    // An empty std::function tests false, so with no listener installed nothing is called.
    if (const TFormCreationListener& listener = CreationListener()) {
        try {
            listener(this);
        } catch (const Exception& e) {
            Application->MessageBox(FormCreationErrorPrefix + Caption() + ": " + e.Message(),
                                    Application->Title());
        }
    }
    CaptionsConverted = false;
}

void TNuForm::ConvertCaptions() {
    if (!CaptionsConverted)
        NuConverter->ConvertForm(this);
    CaptionsConverted = true;
}

int TNuForm::ShowMessageDlg(const std::string& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
    return NuConverter->ShowMessageDlg(Text, DlgType, Buttons);
}

std::string TNuForm::GetSystemCodePage() const {
    return NuConverter->SystemCodePage();
}

std::string TNuForm::GetUICodePage() const {
    return NuConverter->UICodePage();
}

std::uint8_t TNuForm::GetDisplayMode() const {
    return NuConverter->UIConvertMode();
}

Variant TNuForm::GetConverterManager() const {
    return NuConverter->Manager();
}

void TNuForm::SetConverterManager(const Variant& Value) {
    NuConverter->SetManager(Value);
}

} // namespace nuv
