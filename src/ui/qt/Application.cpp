// The application and the screen: the two objects every program has (Application, Screen),
// the hint settings that reach every control's tool tip, the event loop, and the screen's fonts,
// size and cursor.
#include "ui/Forms.h"

#include "ui/Dialogs.h"
#include "ui/qt/QtBridge.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QToolTip>

namespace nuv {

static TApplication* MakeApplication() {
    static TApplication app;
    return &app;
}
static TScreen* MakeScreen() {
    static TScreen screen;
    return &screen;
}
TScreen* Screen = MakeScreen();
TApplication* Application = MakeApplication();

const TClassInfo& TApplication::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo("TApplication", &TComponent::StaticClassInfo())
            .Int<TApplication>("HintPause", &TApplication::HintPause, &TApplication::SetHintPause)
            .Int<TApplication>("HintHidePause", &TApplication::HintHidePause,
                               &TApplication::SetHintHidePause)
            .Bool<TApplication>("ShowHint", &TApplication::ShowHint, &TApplication::SetShowHint)
            .Str<TApplication>(
                "Title", &TApplication::Title,
                static_cast<void (TApplication::*)(const std::string&)>(&TApplication::SetTitle));
    return info;
}

TApplication::TApplication() : TComponent(nullptr) {}
TApplication::~TApplication() = default;

static void RefreshHints(TControl* c) {
    // UpdateHint is protected: reached through a member pointer named in a derived scope, so
    // that no control is cast to a class it is not.
    struct Access : TControl {
        static void Refresh(TControl* c) { (c->*&Access::UpdateHint)(); }
    };
    Access::Refresh(c);
    if (auto* wc = c->AsWinControl())
        for (int i = 0; i < wc->ControlCount(); ++i)
            RefreshHints(wc->Controls(i));
}

static void RefreshAllHintsNow() {
    if (Screen == nullptr)
        return;
    for (int i = 0; i < Screen->FormCount(); ++i)
        RefreshHints(Screen->Forms(i));
}

// Brings every control's tool tip to the application's hint settings at the next turn of the
// event loop, once however often the settings moved before it: showing hints off and on again
// (how a converted form makes the hint window take its new font) then costs no walk of every
// control of every form. A control whose own hint changes meanwhile updates itself at once.
static void RefreshAllHints() {
    static bool pending = false;
    if (QCoreApplication::instance() == nullptr) {
        RefreshAllHintsNow();
        return;
    }
    if (pending)
        return;
    pending = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        pending = false;
        RefreshAllHintsNow();
    });
}

void TApplication::SetHintPause(int ms) {
    hintPause_ = ms;
}

void TApplication::SetHintHidePause(int ms) {
    if (hintHidePause_ == ms)
        return;
    hintHidePause_ = ms;
    RefreshAllHints();
}

void TApplication::SetShowHint(bool value) {
    if (showHint_ == value)
        return;
    showHint_ = value;
    RefreshAllHints();
}

void TApplication::SetHintColor(TColor color) {
    hintColor_ = color;
    QPalette pal = QToolTip::palette();
    pal.setColor(QPalette::ToolTipBase, ToQColor(color));
    QToolTip::setPalette(pal);
}

void TApplication::BringToFront() {
    QWidget* last = nullptr;
    for (int i = Screen->FormCount() - 1; i >= 0; --i) {
        QWidget* w = WidgetOf(Screen->Forms(i));
        if (w != nullptr && w->isVisible()) {
            RaiseWindow(w);
            last = w;
        }
    }
    if (last != nullptr) {
        last->activateWindow();
        QApplication::setActiveWindow(last);
    }
}

void TApplication::Minimize() {
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (QWidget* w = WidgetOf(Screen->Forms(i)); w != nullptr && w->isVisible())
            w->showMinimized();
}

void TApplication::Restore() {
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (QWidget* w = WidgetOf(Screen->Forms(i)); w != nullptr && w->isVisible())
            w->showNormal();
}

namespace {
// The application a program of its own created through Initialize.
QApplication* g_ownApplication = nullptr;
} // namespace

void TApplication::Initialize(int& argc, char** argv) {
    if (QCoreApplication::instance() != nullptr)
        return;
    // Held until the process ends: forms freed late still need it.
    g_ownApplication = new QApplication(argc, argv);
}

void TApplication::Run() {
    TComponentRef<TCustomForm> main(mainForm_);
    if (main)
        main->Show();
    while (!terminated_ && main && main->Visible())
        HandleMessage();
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TApplication::HandleMessage() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    return DialogPresenter().MessageBox(text, caption, flags);
}

void TApplication::HandleException(TObject* sender, const std::exception& e) {
    if (OnException.Assigned()) {
        OnException(sender, e);
        return;
    }
    MessageBox(e.what(), title_, MB_OK | MB_ICONERROR);
}

const TClassInfo& TScreen::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo("TScreen", &TComponent::StaticClassInfo())
            .Object<TScreen, TFont>("HintFont", "TFont", &TScreen::HintFont, &TScreen::SetHintFont)
            .Object<TScreen, TFont>("IconFont", "TFont", &TScreen::IconFont, &TScreen::SetIconFont)
            .Object<TScreen, TFont>("MenuFont", "TFont", &TScreen::MenuFont, &TScreen::SetMenuFont);
    return info;
}

TScreen::TScreen()
    : TComponent(nullptr), hintFont_(std::make_unique<TFont>()),
      iconFont_(std::make_unique<TFont>()), menuFont_(std::make_unique<TFont>()) {
    for (TFont* f : {hintFont_.get(), iconFont_.get(), menuFont_.get()}) {
        f->SetName("Tahoma");
        f->SetHeight(-11);
        f->OnChange = TNotifyEvent([this](TObject*) { ApplyFonts(); });
    }
    hintFont_->SetColor(clInfoText);
}

TScreen::~TScreen() = default;

void TScreen::ApplyFonts() {
    if (QCoreApplication::instance() == nullptr)
        return;
    QToolTip::setFont(ToQFont(*hintFont_));
    QApplication::setFont(ToQFont(*menuFont_), "QMenu");
    QApplication::setFont(ToQFont(*menuFont_), "QMenuBar");
}

TForm* TScreen::ActiveForm() const {
    return dynamic_cast<TForm*>(activeCustomForm_);
}

int TScreen::Width() const {
    QScreen* s = QGuiApplication::primaryScreen();
    return s != nullptr ? s->geometry().width() : 1024;
}

int TScreen::Height() const {
    QScreen* s = QGuiApplication::primaryScreen();
    return s != nullptr ? s->geometry().height() : 768;
}

void TScreen::SetCursor(TCursor cursor) {
    if (cursor_ == cursor)
        return;
    if (cursor_ != crDefault)
        QApplication::restoreOverrideCursor();
    cursor_ = cursor;
    if (cursor == crHourGlass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (cursor != crDefault)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
}

} // namespace nuv
