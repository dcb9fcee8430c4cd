/*
 * Builds the JSON description of a form's layout for the capture tool, and provides the capture
 * button that sends it. CaptureLayoutJson writes the form's own properties, then walks the control
 * tree depth first, writing one object per control with its naming, page, texts, value, geometry,
 * state and tab order, and leaving out the skipped control. CaptureFormOnCreate reads the capture
 * configuration and adds at most one button to a form. A click on the button builds the layout,
 * grabs a PNG of the form, hands both to CallCaptureTool and shows either the answer or the error.
 */
#include "forms/FormCapture.h"

#include "forms/NuForm.h"
#include "platform/CaptureToolLibrary.h"
#include "support/CaptureConfig.h"
#include "ui/ComCtrls.h"
#include "ui/ExtCtrls.h"
#include "ui/TypInfo.h"
#include <nuv/CaptureTool.h>

#include <cstdio>
#include <utility>

namespace nuv {

// --- the layout as JSON --------------------------------------------------------------------

namespace {

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}

// Members of one JSON object, written in order.
class JsonObject {
public:
    JsonObject& Text(const char* key, const std::string& value) { return Raw(key, Quoted(value)); }
    JsonObject& Number(const char* key, long long value) { return Raw(key, std::to_string(value)); }
    JsonObject& Bool(const char* key, bool value) { return Raw(key, value ? "true" : "false"); }
    JsonObject& Raw(const char* key, const std::string& json) {
        // The first member opens the brace and every later one adds a comma. Str closes the brace,
        // and an object with no members prints as {}. Keys are not checked for duplicates.
        out_ += (out_.empty() ? "{" : ",") + Quoted(key) + ":" + json;
        return *this;
    }
    std::string Str() const { return out_.empty() ? "{}" : out_ + "}"; }

private:
    std::string out_;
};

// The component's name, qualified by its owner's where the form does not own it: the parts of
// a selection panel share their names with the parts of the other panels.
std::string QualifiedName(const TComponent* c, const TNuForm* form) {
    // An owner named "P" and a component named "c" give "P.c". A component with no owner, or one
    // owned by the form, keeps its plain name.
    const TComponent* owner = c->Owner();
    return owner != nullptr && owner != form ? owner->Name() + "." + c->Name() : c->Name();
}

// The tab sheet that holds the control, or nullptr.
const TTabSheet* PageOf(const TControl* c) {
    // The search starts at the parent, so a tab sheet itself reports the sheet that encloses it,
    // if any.
    for (const TWinControl* p = c->Parent(); p != nullptr; p = p->Parent())
        if (auto* sheet = dynamic_cast<const TTabSheet*>(p))
            return sheet;
    return nullptr;
}

// The control's own value, under the first of these properties it has.
void AddValue(JsonObject& o, TControl* c) {
    // Boolean properties are tried before numeric ones, and a property without a getter is
    // skipped. A control with none of these gets no "value" member.
    for (const char* flag : {"Checked", "Down"})
        if (const TPropInfo* p = GetPropInfo(c, flag); p != nullptr && p->GetOrd) {
            o.Bool("value", p->GetOrd(c) != 0);
            return;
        }
    for (const char* number : {"ItemIndex", "Value", "Position"})
        if (const TPropInfo* p = GetPropInfo(c, number); p != nullptr && p->GetOrd) {
            o.Number("value", p->GetOrd(c));
            return;
        }
}

void AddControls(TNuForm* form, TWinControl* parent, const TControl* skip, std::string& out) {
    // The form's client origin in screen coordinates; x and y below are relative to it, whatever
    // the nesting depth.
    const TPoint origin = form->ClientToScreen({0, 0});
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (c == skip)
            continue;
        JsonObject o;
        o.Text("name", c->Name());
        if (c->Owner() != form && c->Owner() != nullptr)
            o.Text("owner", c->Owner()->Name());
        o.Text("class", c->ClassName());
        // Direct children of the form get an empty parent name.
        o.Text("parent", parent == form ? std::string() : QualifiedName(parent, form));
        const TTabSheet* page = PageOf(c);
        o.Text("page", page != nullptr ? page->Name() : std::string());
        if (HasProperty(c, "Caption"))
            o.Text("caption", GetStrPropByName(c, "Caption"));
        if (HasProperty(c, "Text"))
            o.Text("text", GetStrPropByName(c, "Text"));
        AddValue(o, c);
        o.Number("left", c->Left()).Number("top", c->Top());
        o.Number("width", c->Width()).Number("height", c->Height());
        const TPoint at = c->ClientToScreen({0, 0});
        o.Number("x", at.X - origin.X).Number("y", at.Y - origin.Y);
        TWinControl* win = c->AsWinControl();
        o.Bool("enabled", c->Enabled()).Bool("visible", c->Visible());
        // A windowed control reports its own Showing state; a graphic control counts as showing
        // when it is visible and its parent is showing.
        o.Bool("showing", win != nullptr ? win->Showing() : c->Visible() && parent->Showing());
        if (const TPropInfo* p = GetPropInfo(c, "ReadOnly"); p != nullptr && p->GetOrd)
            o.Bool("readOnly", p->GetOrd(c) != 0);
        if (win != nullptr)
            o.Number("tabOrder", win->TabOrder()).Bool("tabStop", win->TabStop());
        // Each parent is written before its children, one object per line. A skipped control is
        // never descended into.
        out += (out.empty() ? "" : ",\n") + o.Str();
        if (win != nullptr)
            AddControls(form, win, skip, out);
    }
}

} // namespace

std::string CaptureLayoutJson(TNuForm* Form, const TControl* Skip) {
    JsonObject form;
    form.Text("class", Form->ClassName()).Text("name", Form->Name());
    form.Text("caption", Form->Caption()).Text("codePage", Form->GetUICodePage());
    form.Number("width", Form->ClientWidth()).Number("height", Form->ClientHeight());
    std::string controls;
    AddControls(Form, Form, Skip, controls);
    JsonObject all;
    // The format number is the capture tool's version constant, and the whole text ends with a
    // newline.
    all.Number("format", NUV_CAPTURE_TOOL_VERSION).Raw("form", form.Str());
    all.Raw("controls", "[\n" + controls + "\n]");
    return all.Str() + "\n";
}

// --- the button ------------------------------------------------------------------------------

const TClassInfo& TCaptureButton::StaticClassInfo() {
    static const TClassInfo info = TClassInfo("TCaptureButton", &TGSpeedButton::StaticClassInfo());
    return info;
}

namespace {

constexpr int ButtonSize = 22;
constexpr int ButtonMargin = 4;

// The innermost panel that holds the point (in the container's client coordinates), starting
// from the form: a graphic control is drawn below the windowed controls of its parent, so the
// button goes onto the panel that covers the corner rather than under it.
TWinControl* ContainerAt(TWinControl* container, TPoint& p) {
    // Each pass looks for a visible panel under the point, scanning from the last control to the
    // first, and moves the point into that panel's coordinates. For example, (500, 400) over a
    // panel at (300, 200) becomes (200, 200). The search stops when no panel holds the point.
    for (;;) {
        TWinControl* inner = nullptr;
        for (int i = container->ControlCount() - 1; i >= 0 && inner == nullptr; --i) {
            TWinControl* w = container->Controls(i)->AsWinControl();
            if (w != nullptr && w->Visible() && dynamic_cast<TCustomPanel*>(w) != nullptr &&
                p.X >= w->Left() && p.X < w->Left() + w->Width() && p.Y >= w->Top() &&
                p.Y < w->Top() + w->Height())
                inner = w;
        }
        if (inner == nullptr)
            return container;
        p = {p.X - inner->Left(), p.Y - inner->Top()};
        container = inner;
    }
}

} // namespace

TCaptureButton::TCaptureButton(TNuForm* form, std::string library, std::string configFile)
    : TGSpeedButton(form), form_(form), library_(std::move(library)),
      configFile_(std::move(configFile)) {
    // The last pixel inside the margin: a client width of 600 gives X 595, so the button spans 574
    // to 595 and leaves 4 free pixels to the edge.
    TPoint corner{form->ClientWidth() - ButtonMargin - 1, form->ClientHeight() - ButtonMargin - 1};
    TWinControl* parent = ContainerAt(form, corner);
    SetBounds(corner.X + 1 - ButtonSize, corner.Y + 1 - ButtonSize, ButtonSize, ButtonSize);
    SetGlyphIndex(CaptureButtonGlyph);
    SetHint(CaptureButtonHint);
    SetShowHint(true);
    OnClick = TNotifyEvent(this, &TCaptureButton::CaptureClick);
    // The parent is set last, after the bounds have been converted into that container's
    // coordinates.
    SetParent(parent);
}

void TCaptureButton::CaptureClick(TObject*) {
    TCaptureToolAnswer answer;
    // Any Exception from the layout, the grab or the tool becomes a failed answer with its
    // message.
    try {
        const std::string layout = CaptureLayoutJson(form_, this);
        const std::string png = GrabFormPng(form_);
        answer = CallCaptureTool(library_, configFile_, layout, png);
    } catch (const Exception& e) {
        answer = {false, e.Message()};
    }
    if (answer.Succeeded)
        Application->MessageBox(answer.Text, CaptureAnswerCaption, MB_OK | MB_ICONINFORMATION);
    else
        Application->MessageBox(FormCreationErrorPrefix + form_->Caption() + ": " + answer.Text,
                                Application->Title(), MB_OK | MB_ICONERROR);
}

TCaptureButton* FindCaptureButton(TNuForm* Form) {
    // Returns the first capture button among the components the form owns.
    for (int i = 0; i < Form->ComponentCount(); ++i)
        if (auto* b = dynamic_cast<TCaptureButton*>(Form->Components(i)))
            return b;
    return nullptr;
}

void CaptureFormOnCreate(TNuForm* Form) {
    const TCaptureConfig config = ReadCaptureConfig();
    // Absent and Disabled configurations add nothing; an Invalid one throws its Problem text to
    // the caller.
    switch (config.State) {
    case TCaptureConfig::TState::Absent:
    case TCaptureConfig::TState::Disabled:
        return;
    case TCaptureConfig::TState::Invalid:
        throw Exception(config.Problem);
    case TCaptureConfig::TState::Enabled:
        // The check keeps repeated creation notices from adding a second button.
        if (FindCaptureButton(Form) == nullptr)
            new TCaptureButton(Form, config.Library, config.FileName);
        return;
    }
}

} // namespace nuv
