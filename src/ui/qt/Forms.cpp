// The form (TCustomForm, TForm): its window and menu bar, creation and destruction, showing,
// closing and release, the active control and focus, border and window state, and its messages.
// The modal loop is in FormModal.cpp, the application and screen in Application.cpp.
#include "ui/Forms.h"

#include "ui/Dialogs.h"
#include "ui/Menus.h"
#include "ui/qt/QtBridge.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QWindow>

#include <algorithm>

namespace nuv {

namespace {

// The form's top-level widget: built with a null parent and Qt::Window, so it uses TWidget's
// argument constructor and never starts under the parking widget. It owns the menu bar that
// SetMenu builds and replaces.
class FormWidget : public TWidget<QWidget> {
public:
    explicit FormWidget(TControl* c) : TWidget<QWidget>(c, nullptr, Qt::Window) {
        // Qt fills the background from the widget's palette before each paint, so the form colour
        // shows behind child widgets.
        setAutoFillBackground(true);
    }
    // A Qt child of this widget, or nullptr when the form has no menu; SetMenu schedules the old
    // bar for deletion and clears this pointer before making a new one.
    QMenuBar* menuBar = nullptr;

protected:
    // The window events of a form are routed in EventRouting.cpp; the menu bar spans the width.
    void resizeEvent(QResizeEvent* e) override {
        // The base call runs first so the resize still goes through the routing; only then is the
        // bar stretched to the new width at its hinted height.
        TWidget<QWidget>::resizeEvent(e);
        if (menuBar != nullptr)
            menuBar->setGeometry(0, 0, width(), menuBar->sizeHint().height());
    }
};

} // namespace

// Handed to TWinControl's constructor by TCustomForm, so each form's widget is a FormWidget whose
// control pointer is the form.
TControlWidget* FormWidgetFactory(TControl* c) {
    return new FormWidget(c);
}

// ---------------------------------------------------------------------------------------------

const TClassInfo& TCustomForm::StaticClassInfo() {
    static const TClassInfo info("TCustomForm", &TWinControl::StaticClassInfo());
    return info;
}

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner, &FormWidgetFactory) {
    // The form begins in the loading and reading states; AfterConstruction clears them once
    // construction ends.
    SetComponentState(ComponentState() + TComponentState{csLoading, csReading});
    // A form always starts hidden; Show, ShowModal or a Visible property set during creation makes
    // it visible.
    visible_ = false;
    SetColor(clBtnFace);
    SetBounds(0, 0, 320, 240);
    SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                                  csDoubleClicks});
    // Every form is listed on the screen from construction; the destructor removes it again.
    Screen->forms_.push_back(this);
    // Applied here with the default border style and icons; it does nothing while the form has no
    // widget.
    ApplyWindowFlags();
}

// Removes every screen-wide and application reference to this form or its controls, so the
// screen's lists and the main form never point at a destroyed form.
TCustomForm::~TCustomForm() {
    auto& forms = Screen->forms_;
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    if (Screen->activeCustomForm_ == this)
        Screen->activeCustomForm_ = nullptr;
    if (Screen->activeControl_ != nullptr && ContainsControl(Screen->activeControl_))
        Screen->activeControl_ = nullptr;
    if (Application->MainForm() == this)
        Application->SetMainForm(nullptr);
}

// Runs once per form (constructed_), and Show and ShowModal call it too, so a form shown straight
// after its constructor still finishes loading first. The steps run in order: reading ends for
// all, then Loaded, then OnCreate.
void TCustomForm::AfterConstruction() {
    if (constructed_)
        return;
    constructed_ = true;
    // Loading ends for every component created during construction, the form first.
    std::vector<TComponentRef<TComponent>> loaded;
    // Room for all at once: a moved reference signs off from its target and on again.
    loaded.reserve(static_cast<std::size_t>(ComponentCount()) + 1);
    // The form goes in first, so its own state changes and its Loaded call come before those of
    // the components it owns.
    loaded.emplace_back(this);
    for (int i = 0; i < ComponentCount(); ++i)
        if (Components(i)->ComponentState().Contains(csLoading))
            loaded.emplace_back(Components(i));
    // Each reference is tested because a component freed by an earlier step must be skipped.
    for (auto& c : loaded)
        if (c)
            c->SetComponentState(c->ComponentState() - TComponentState{csReading});
    // Only components still flagged as loading get Loaded.
    for (auto& c : loaded)
        if (c && c->ComponentState().Contains(csLoading))
            c->Loaded();
    TComponentRef<TComponent> self(this);
    // If OnCreate frees the form, self becomes empty and the visibility step below is skipped.
    DoCreate();
    // A show requested during construction was dropped by WndProc while constructed_ was false, so
    // it is sent again here.
    if (self && Visible() && !WidgetOf(this)->isVisible())
        Perform(CM_VISIBLECHANGED, 1, 0);
}

void TCustomForm::Loaded() {
    TWinControl::Loaded();
    // Children are realigned once loading has finished.
    Realign();
}

// Only the first call does anything: once the form is destroying, later calls return at once. A
// visible form is hidden before OnDestroy runs.
void TCustomForm::BeforeDestruction() {
    if (ComponentState().Contains(csDestroying))
        return;
    Destroying();
    if (Visible())
        Hide();
    DoDestroy();
}

void TCustomForm::DoCreate() {
    // Each Do* wrapper reports an Exception from its handler with the form as sender instead of
    // letting it leave the handler.
    try {
        OnCreate(this);
    } catch (const Exception& e) {
        ReportEventException(e, this);
    }
}

void TCustomForm::DoDestroy() {
    try {
        OnDestroy(this);
    } catch (const Exception& e) {
        ReportEventException(e, this);
    }
}

void TCustomForm::DoShow() {
    try {
        OnShow(this);
    } catch (const Exception& e) {
        ReportEventException(e, this);
    }
}

void TCustomForm::DoHide() {
    try {
        OnHide(this);
    } catch (const Exception& e) {
        ReportEventException(e, this);
    }
}

void TCustomForm::DoClose(TCloseAction& action) {
    // Unlike the other wrappers, OnClose is not guarded here, so its exceptions reach the caller;
    // CloseModal catches them itself.
    OnClose(this, action);
}

void TCustomForm::VisibleChanging() {
    if (modal_ && !Visible())
        return;
}

// Construction is finished before the form becomes visible, and the window is then raised above
// its siblings.
void TCustomForm::Show() {
    AfterConstruction();
    SetVisible(true);
    BringToFront();
}

void TCustomForm::Hide() {
    SetVisible(false);
}

bool TCustomForm::CloseQuery() {
    // Closing is allowed unless OnCloseQuery sets canClose to false.
    bool canClose = true;
    OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close() {
    // A modal form only gets mrCancel here; the modal loop then sees the result and runs the close
    // query itself through CloseModal.
    if (modal_) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery())
        return;
    // The default action is caHide. The self reference tells whether OnClose freed the form, in
    // which case nothing more is done.
    TCloseAction action = caHide;
    TComponentRef<TComponent> self(this);
    DoClose(action);
    if (!self || action == caNone)
        return;
    // Closing the main form terminates the application for every action except caNone.
    if (Application->MainForm() == this)
        Application->Terminate();
    if (action == caHide)
        Hide();
    else if (action == caMinimize)
        SetWindowState(wsMinimized);
    else
        Release();
}

// The form is freed later, when WndProc gets the posted CM_RELEASE, not inside the current
// handler. releasing_ makes repeated calls post a single message.
void TCustomForm::Release() {
    if (releasing_)
        return;
    releasing_ = true;
    PostMessage(Handle(), CM_RELEASE, 0, 0);
}

void TCustomForm::SetActiveControl(TWinControl* control) {
    // Nothing to do when the control is already the active one and is null, belongs to an inactive
    // form, or already has the focus.
    if (activeControl_.Get() == control && (control == nullptr || !active_ || control->Focused()))
        return;
    // A control must belong to this form and not be the form itself. It must also be focusable,
    // except during loading, where it is only recorded and WndProc focuses it when the form is
    // shown.
    if (control != nullptr && !(control != this && GetParentForm(control) == this &&
                                (ComponentState().Contains(csLoading) || control->CanFocus())))
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    activeControl_ = control;
    if (!ComponentState().Contains(csLoading) && control != nullptr) {
        if (QWidget* w = WidgetOf(control))
            w->setFocus(Qt::OtherFocusReason);
    }
}

void TCustomForm::FocusControl(TWinControl* control) {
    // An inactive form is also activated, so the control really gets the keyboard focus.
    bool wasActive = active_;
    SetActiveControl(control);
    if (!wasActive)
        SetFocus();
}

bool TCustomForm::CanFocus() const {
    // For a form only its own visibility and enabled state count.
    return Visible() && Enabled();
}

void TCustomForm::SetFocus() {
    if (!active_) {
        if (!(Visible() && Enabled()))
            throw EInvalidOperation("Cannot focus a disabled or invisible window");
        QWidget* w = WidgetOf(this);
        // While the form is being shown (its OnShow) the window is not up yet: activating it
        // now would let Qt move the focus on to the next widget. Show focuses the active
        // control once the window is there.
        if (w == nullptr || !w->isVisible())
            return;
        // An inactive, shown form is raised and made the active window before its active control
        // takes the focus.
        RaiseWindow(w);
        w->activateWindow();
        QApplication::setActiveWindow(w);
        if (activeControl_ != nullptr)
            if (QWidget* aw = WidgetOf(activeControl_))
                aw->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A form that is already active only gives the focus back to its active control.
    if (activeControl_ != nullptr && !activeControl_->Focused())
        if (QWidget* aw = WidgetOf(activeControl_))
            aw->setFocus(Qt::OtherFocusReason);
}

// Keeps the focus bookkeeping for a newly focused control. It walks focusedControl_ up with
// CM_EXIT until it contains the target, then down with CM_ENTER to the target. Moving from Edit1
// in Panel1 to Edit2 in Panel2 sends CM_EXIT to Edit1 and Panel1, then CM_ENTER to Panel2 and
// Edit2.
bool TCustomForm::SetFocusedControl(TWinControl* control) {
    if (control == nullptr)
        return false;
    // Each call bumps focusCount_. A CM_EXIT or CM_ENTER handler that moves the focus again
    // re-enters here and changes it, which makes the outer walk stop with false.
    ++focusCount_;
    // Focusing the form itself leaves it without an active control.
    activeControl_ = control != this ? control : nullptr;
    bool formChanged = Screen->activeCustomForm_ != this;
    bool controlChanged = Screen->activeControl_ != control;
    Screen->activeControl_ = control;
    Screen->activeCustomForm_ = this;
    auto& forms = Screen->forms_;
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    // The screen's form list is kept with the most recently focused form first.
    forms.insert(forms.begin(), this);
    if (formChanged)
        Screen->OnActiveFormChange(Screen);
    if (controlChanged)
        Screen->OnActiveControlChange(Screen);
    // A control already in the middle of a focus walk stops here; the screen state above has been
    // updated anyway.
    if (control->ControlState().Contains(csFocusing))
        return false;
    TComponentRef<TWinControl> target(control);
    control->SetControlState(control->ControlState() + TControlState{csFocusing});
    // Clears the focusing flag on every way out, unless the target was freed meanwhile.
    auto finish = [&target](bool r) {
        if (target)
            target->SetControlState(target->ControlState() - TControlState{csFocusing});
        return r;
    };
    // With nothing focused yet, the walk starts from the form.
    if (focusedControl_ == nullptr)
        focusedControl_ = this;
    if (focusedControl_.Get() == control)
        return finish(true);
    while (focusedControl_ != nullptr && target && !focusedControl_->ContainsControl(target)) {
        TWinControl* leaving = focusedControl_;
        focusedControl_ = leaving->Parent();
        int count = focusCount_;
        leaving->Perform(CM_EXIT, 0, 0);
        if (count != focusCount_)
            return finish(false);
    }
    while (target && focusedControl_.Get() != target.Get()) {
        TWinControl* t = target;
        // Climbs from the target to its ancestor one level below focusedControl_, so CM_ENTER goes
        // to each level from the top down.
        while (t->Parent() != nullptr && t->Parent() != focusedControl_.Get())
            t = t->Parent();
        focusedControl_ = t;
        int count = focusCount_;
        t->Perform(CM_ENTER, 0, 0);
        if (count != focusCount_)
            return finish(false);
    }
    // The target was freed by an enter or exit handler.
    if (!target)
        return false;
    // The form learns of the new focus, with the target passed in LParam.
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(target.Get()));
    return finish(true);
}

void TCustomForm::SetActive(bool active) {
    if (active_ == active)
        return;
    active_ = active;
    TComponentRef<TComponent> self(this);
    if (active) {
        Screen->activeCustomForm_ = this;
        // An activated form without an active control takes the first control FindNextControl
        // gives, then focuses it.
        if (activeControl_ == nullptr) {
            if (TWinControl* first = FindNextControl(nullptr, true, true, false))
                activeControl_ = first;
        }
        if (activeControl_ != nullptr && !activeControl_->Focused())
            if (QWidget* aw = WidgetOf(activeControl_))
                aw->setFocus(Qt::ActiveWindowFocusReason);
        // OnActivate is skipped if an earlier step freed the form; deactivation only fires
        // OnDeactivate.
        if (self)
            OnActivate(this);
    } else {
        OnDeactivate(this);
    }
}

void TCustomForm::SetBorderIcons(TBorderIcons icons) {
    borderIcons_ = icons;
    ApplyWindowFlags();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
    borderStyle_ = style;
    ApplyWindowFlags();
    // The client rectangle depends on the border style, so the geometry is applied again as well.
    ApplyGeometry();
}

void TCustomForm::SetPosition(TPosition position) {
    // Only stored; PlaceOnScreen reads it when the form is first shown.
    position_ = position;
}

void TCustomForm::SetFormStyle(TFormStyle style) {
    formStyle_ = style;
    ApplyWindowFlags();
}

// Builds the window flags from the border style, border icons and form style. With
// CustomizeWindowHint only the listed buttons appear. A bsDialog form with all icons gets a title,
// a system menu and a close button, but no minimize button (dialog) and no maximize button (not
// resizable).
void TCustomForm::ApplyWindowFlags() {
    QWidget* w = WidgetOf(this);
    if (w == nullptr)
        return;
    Qt::WindowFlags f = Qt::Window | Qt::CustomizeWindowHint;
    if (borderStyle_ != TBorderStyle::bsNone)
        f |= Qt::WindowTitleHint;
    else
        f |= Qt::FramelessWindowHint;
    if (borderIcons_.Contains(biSystemMenu))
        f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    bool resizable =
        borderStyle_ == TBorderStyle::bsSizeable || borderStyle_ == TBorderStyle::bsSizeToolWin;
    if (borderIcons_.Contains(biMinimize) && borderStyle_ != TBorderStyle::bsDialog)
        f |= Qt::WindowMinimizeButtonHint;
    if (borderIcons_.Contains(biMaximize) && resizable)
        f |= Qt::WindowMaximizeButtonHint;
    if (borderStyle_ == TBorderStyle::bsToolWindow || borderStyle_ == TBorderStyle::bsSizeToolWin)
        f |= Qt::Tool;
    if (formStyle_ == fsStayOnTop)
        f |= Qt::WindowStaysOnTopHint;
    // Qt hides a widget whose flags change, so the flags are set only when they differ, and a
    // shown form is shown again afterwards.
    if (w->windowFlags() == f)
        return;
    bool shown = w->isVisible();
    w->setWindowFlags(f);
    if (shown)
        w->show();
}

TWindowState TCustomForm::WindowState() const {
    QWidget* w = WidgetOf(this);
    // While shown, the state is read from Qt; while hidden, it is the stored value, which the hide
    // path saves.
    if (w != nullptr && w->isVisible()) {
        if (w->windowState() & Qt::WindowMinimized)
            return wsMinimized;
        if (w->windowState() & Qt::WindowMaximized)
            return wsMaximized;
        return wsNormal;
    }
    return windowState_;
}

void TCustomForm::SetWindowState(TWindowState state) {
    windowState_ = state;
    QWidget* w = WidgetOf(this);
    if (w == nullptr || !w->isVisible())
        return;
    // Only the minimized and maximized bits are replaced; the other Qt state bits are kept. A
    // hidden form keeps only the stored value, which the show path applies.
    Qt::WindowStates s = w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == wsMinimized)
        s |= Qt::WindowMinimized;
    else if (state == wsMaximized)
        s |= Qt::WindowMaximized;
    w->setWindowState(s);
}

// Rebuilds the menu bar from scratch. Top items without children become actions on the bar. Items
// with children become menus that are refilled each time they open, so captions, visibility and
// enabled states are read at that moment. The references keep a freed item from being clicked.
void TCustomForm::SetMenu(TMainMenu* menu) {
    menu_ = menu;
    auto* fw = static_cast<FormWidget*>(Impl()->hook);
    if (fw->menuBar != nullptr) {
        fw->menuBar->deleteLater();
        fw->menuBar = nullptr;
    }
    Impl()->childOffsetY = 0;
    if (menu != nullptr) {
        // Notification then clears menu_ when the menu is freed.
        menu->FreeNotification(this);
        fw->menuBar = new QMenuBar(fw);
        fw->menuBar->setFont(ToQFont(*Screen->MenuFont()));
        TMenuItem* root = menu->Items();
        for (int i = 0; i < root->Count(); ++i) {
            TMenuItem* top = root->Items(i);
            if (!top->Visible())
                continue;
            if (top->Count() == 0) {
                QAction* a = fw->menuBar->addAction(ToQString(top->Caption()));
                TComponentRef<TMenuItem> ref(top);
                QObject::connect(a, &QAction::triggered, [ref] {
                    if (ref)
                        ref->Click();
                });
                continue;
            }
            QMenu* sub = fw->menuBar->addMenu(ToQString(top->Caption()));
            QObject::connect(sub, &QMenu::aboutToShow, [sub, ref = TComponentRef<TMenuItem>(top)] {
                sub->clear();
                if (!ref)
                    return;
                for (int j = 0; j < ref->Count(); ++j) {
                    TMenuItem* it = ref->Items(j);
                    if (!it->Visible())
                        continue;
                    QAction* a = sub->addAction(ToQString(it->Caption()));
                    a->setEnabled(it->Enabled());
                    QObject::connect(a, &QAction::triggered, [r = TComponentRef<TMenuItem>(it)] {
                        if (r)
                            r->Click();
                    });
                }
            });
        }
        int h = fw->menuBar->sizeHint().height();
        fw->menuBar->setGeometry(0, 0, fw->width(), h);
        fw->menuBar->show();
        // ClientRect subtracts this offset and SetBounds adds it back to the widget height, so
        // children sit below the bar.
        Impl()->childOffsetY = h;
    }
    ApplyGeometry();
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->SetBounds(Controls(i)->Left(), Controls(i)->Top(), Controls(i)->Width(),
                               Controls(i)->Height() + 0);
    Realign();
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    // A freed menu is dropped and its bar removed, unless the form itself is being destroyed.
    if (operation == opRemove && component == menu_) {
        menu_ = nullptr;
        if (!ComponentState().Contains(csDestroying))
            SetMenu(nullptr);
    }
}

bool TCustomForm::IsShortCut(Word key, TShiftState shift) {
    // A form without a menu has no shortcuts.
    return menu_ != nullptr && menu_->IsShortCut(key, shift);
}

TRect TCustomForm::ClientRect() const {
    int fw = borderStyle_ == TBorderStyle::bsNone ? 0 : FormFrameWidth;
    int fh = borderStyle_ == TBorderStyle::bsNone ? 0 : FormFrameHeight;
    // Frame sizes and the menu bar are subtracted and the result is clamped at zero. A bsNone form
    // of 320x240 with a 24-pixel bar has a 320x216 client rectangle.
    return Rect(0, 0, std::max(0, Width() - fw), std::max(0, Height() - fh - Impl()->childOffsetY));
}

void TCustomForm::SetBounds(int left, int top, int width, int height) {
    TWinControl::SetBounds(left, top, width, height);
    if (QWidget* w = WidgetOf(this)) {
        TRect cr = ClientRect();
        // The Qt widget covers the client area plus the menu bar, at least 1x1. For that bsNone
        // form it is 320x216+24, so 320x240.
        w->setGeometry(left, top, std::max(1, cr.Width()),
                       std::max(1, cr.Height() + Impl()->childOffsetY));
    }
}

void TCustomForm::PlaceOnScreen() {
    // Placement happens once per form, on its first show.
    if (placed_)
        return;
    placed_ = true;
    int sw = Screen->Width(), sh = Screen->Height();
    switch (position_) {
    case poScreenCenter:
    case poDesktopCenter:
        // Centres on the screen. A 320x240 form on a 1920x1080 screen goes to left 800, top 420.
        SetBounds((sw - Width()) / 2, (sh - Height()) / 2, Width(), Height());
        break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
        // An owner that is not a form, or poMainFormCenter, falls back to the main form. A form
        // that would centre on itself, or has no reference form, is centred on the screen instead.
        auto* ref = dynamic_cast<TCustomForm*>(Owner());
        if (position_ == poMainFormCenter || ref == nullptr)
            ref = Application->MainForm();
        if (ref != nullptr && ref != this)
            SetBounds(ref->Left() + (ref->Width() - Width()) / 2,
                      ref->Top() + (ref->Height() - Height()) / 2, Width(), Height());
        else
            SetBounds((sw - Width()) / 2, (sh - Height()) / 2, Width(), Height());
        break;
    }
    default:
        break;
    }
}

void TCustomForm::WndProc(TMessage& m) {
    switch (m.Msg) {
    case CM_VISIBLECHANGED: {
        QWidget* w = WidgetOf(this);
        TComponentRef<TComponent> self(this);
        if (Visible()) {
            // Before construction ends the show is dropped; AfterConstruction sends it again.
            if (!constructed_)
                return; // shown at the end of construction
            HandleNeeded();
            PlaceOnScreen();
            DoShow();
            // OnShow may hide or free the form, and then nothing more is shown.
            if (!self || !Visible())
                return;
            ApplyWindowFlags();
            ApplyGeometry();
            w->setWindowTitle(ToQString(Caption()));
            // The active control is picked and focused before the window appears, and the stored
            // window state decides how it is shown.
            if (activeControl_ == nullptr)
                if (TWinControl* first = FindNextControl(nullptr, true, true, false))
                    activeControl_ = first;
            if (activeControl_ != nullptr)
                if (QWidget* aw = WidgetOf(activeControl_))
                    aw->setFocus(Qt::OtherFocusReason);
            if (windowState_ == wsMinimized)
                w->showMinimized();
            else if (windowState_ == wsMaximized)
                w->showMaximized();
            else
                w->show();
            RaiseWindow(w);
            w->activateWindow();
            QApplication::setActiveWindow(w);
        } else {
            DoHide();
            if (!self)
                return;
            if (w != nullptr) {
                // Read while still shown, so the next show restores the state Qt had.
                windowState_ = WindowState();
                w->hide();
            }
            if (active_)
                SetActive(false);
        }
        // Runs for both showing and hiding.
        UpdateShowingChildren();
        return;
    }
    case CM_TEXTCHANGED:
        // The caption is the window's title on the desktop.
        if (QWidget* w = WidgetOf(this))
            w->setWindowTitle(ToQString(Caption()));
        TWinControl::WndProc(m);
        return;
    case CM_ACTIVATE:
        SetActive(true);
        return;
    case CM_DEACTIVATE:
        SetActive(false);
        return;
    case WM_CLOSE:
        // A close request from the desktop takes the same path as Close, including the modal case.
        Close();
        return;
    case CM_RELEASE:
        // Reached through the message Release posted.
        Free();
        return;
    case WM_NEXTDLGCTL:
        // A nonzero LParam low word means WParam is the handle of the control to focus. Otherwise
        // WParam 0 selects the next control and any other value the previous one.
        if (LoWord(static_cast<std::uintptr_t>(m.LParam)) != 0) {
            if (auto* c = FindControl(static_cast<HWND>(m.WParam)))
                c->SetFocus();
        } else {
            SelectNext(activeControl_, m.WParam == 0, true);
        }
        return;
    case CM_DIALOGKEY: {
        // LParam carries the shift state bits.
        TShiftState shift = TShiftState::FromBits(static_cast<std::uint64_t>(m.LParam));
        if (!shift.Contains(ssAlt)) {
            // Tab without Alt or Ctrl moves through the tab order, backwards with Shift, and marks
            // the key handled.
            if (m.WParam == VK_TAB && !shift.Contains(ssCtrl)) {
                SelectNext(activeControl_, !shift.Contains(ssShift), true);
                m.Result = 1;
                return;
            }
            if (m.WParam == VK_LEFT || m.WParam == VK_RIGHT || m.WParam == VK_UP ||
                m.WParam == VK_DOWN) {
                // Arrow keys move among the active control's siblings, forward for Right and Down.
                // Without an active control or parent the key is left unhandled, and it is not
                // passed on to the base.
                if (activeControl_ != nullptr && activeControl_->Parent() != nullptr) {
                    activeControl_->Parent()->SelectNext(
                        activeControl_, m.WParam == VK_RIGHT || m.WParam == VK_DOWN, false);
                    m.Result = 1;
                }
                return;
            }
        }
        TWinControl::WndProc(m);
        return;
    }
    case WM_PAINT:
        TWinControl::WndProc(m);
        // The base paints first, so OnPaint draws on top.
        OnPaint(this);
        return;
    default:
        TWinControl::WndProc(m);
    }
}

const TClassInfo& TForm::StaticClassInfo() {
    // The published properties and events of a form, each with its getter and setter or event
    // member, built once on first use.
    static const TClassInfo info =
        TClassInfo("TForm", &TCustomForm::StaticClassInfo())
            .Set<TCustomForm>("BorderIcons", "TBorderIcons", &TCustomForm::BorderIcons,
                              &TCustomForm::SetBorderIcons)
            .Enum<TCustomForm>(
                "BorderStyle", "TFormBorderStyle",
                {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"},
                &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle)
            .Str<TControl>("Caption", &TControl::Caption, &TControl::SetCaption, "TCaption")
            .Int<TControl>("ClientHeight", &TControl::ClientHeight, &TControl::SetClientHeight)
            .Int<TControl>("ClientWidth", &TControl::ClientWidth, &TControl::SetClientWidth)
            .Int<TControl>("Color", &TControl::Color, &TControl::SetColor, "TColor")
            .Bool<TControl>("Enabled", &TControl::Enabled, &TControl::SetEnabled)
            .Object<TControl, TFont>("Font", "TFont", &TControl::Font, &TControl::SetFont)
            .Enum<TCustomForm>("FormStyle", "TFormStyle",
                               {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"},
                               &TCustomForm::FormStyle, &TCustomForm::SetFormStyle)
            .Int<TControl>("Height", &TControl::Height, &TControl::SetHeight)
            .Str<TControl>("Hint", &TControl::Hint, &TControl::SetHint)
            .Bool<TCustomForm>("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview)
            .Int<TControl>("Left", &TControl::Left, &TControl::SetLeft)
            .Bool<TControl>("ParentFont", &TControl::ParentFont, &TControl::SetParentFont)
            .Enum<TCustomForm>("Position", "TPosition",
                               {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                                "poScreenCenter", "poDesktopCenter", "poMainFormCenter",
                                "poOwnerFormCenter"},
                               &TCustomForm::Position, &TCustomForm::SetPosition)
            .Bool<TCustomForm>("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled)
            .Bool<TControl>("ShowHint", &TControl::ShowHint, &TControl::SetShowHint)
            .Int<TControl>("Top", &TControl::Top, &TControl::SetTop)
            .Bool<TControl>("Visible", &TControl::Visible, &TControl::SetVisible)
            .Int<TControl>("Width", &TControl::Width, &TControl::SetWidth)
            .Enum<TCustomForm>("WindowState", "TWindowState",
                               {"wsNormal", "wsMinimized", "wsMaximized"},
                               &TCustomForm::WindowState, &TCustomForm::SetWindowState)
            .Event<TCustomForm>("OnActivate", "TNotifyEvent", &TCustomForm::OnActivate)
            .Event<TControl>("OnClick", "TNotifyEvent", &TControl::OnClick)
            .Event<TCustomForm>("OnClose", "TCloseEvent", &TCustomForm::OnClose)
            .Event<TCustomForm>("OnCloseQuery", "TCloseQueryEvent", &TCustomForm::OnCloseQuery)
            .Event<TCustomForm>("OnCreate", "TNotifyEvent", &TCustomForm::OnCreate)
            .Event<TControl>("OnDblClick", "TNotifyEvent", &TControl::OnDblClick)
            .Event<TCustomForm>("OnDeactivate", "TNotifyEvent", &TCustomForm::OnDeactivate)
            .Event<TCustomForm>("OnDestroy", "TNotifyEvent", &TCustomForm::OnDestroy)
            .Event<TCustomForm>("OnHide", "TNotifyEvent", &TCustomForm::OnHide)
            .Event<TWinControl>("OnKeyDown", "TKeyEvent", &TWinControl::OnKeyDown)
            .Event<TWinControl>("OnKeyPress", "TKeyPressEvent", &TWinControl::OnKeyPress)
            .Event<TWinControl>("OnKeyUp", "TKeyEvent", &TWinControl::OnKeyUp)
            .Event<TControl>("OnMouseDown", "TMouseEvent", &TControl::OnMouseDown)
            .Event<TControl>("OnMouseMove", "TMouseMoveEvent", &TControl::OnMouseMove)
            .Event<TControl>("OnMouseUp", "TMouseEvent", &TControl::OnMouseUp)
            .Event<TCustomForm>("OnPaint", "TNotifyEvent", &TCustomForm::OnPaint)
            .Event<TControl>("OnResize", "TNotifyEvent", &TControl::OnResize)
            .Event<TCustomForm>("OnShow", "TNotifyEvent", &TCustomForm::OnShow);
    return info;
}

// TForm adds only its published class info to TCustomForm.
TForm::TForm(TComponent* owner) : TCustomForm(owner) {}

} // namespace nuv
