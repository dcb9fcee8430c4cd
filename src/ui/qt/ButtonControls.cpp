// Button controls: push button, check box and radio button over Qt's buttons; a click reaches
// the control as BN_CLICKED and the control decides the check state.
#include "ui/StdCtrls.h"

#include "ui/Forms.h"
#include "ui/PropGroups.h"
#include "ui/qt/QtBridge.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace nuv {

// ---------------------------------------------------------------------------------------------
// Buttons

namespace {

// Wraps a Qt button class so that its click reaches the control as CN_COMMAND with BN_CLICKED in
// the high word, and a double click as BN_DOUBLECLICKED. Qt's own check toggling is turned off, so
// only the control's WndProc changes the state.
template <class Base> class ButtonWidget : public TWidget<Base> {
public:
    explicit ButtonWidget(TControl* c) : TWidget<Base>(c) {
        // The code is shifted into the high word because each WndProc below reads it with HiWord.
        // Guarded wraps the Perform call so that a throwing handler does not escape the Qt signal.
        RouteSignal(this, this, &QAbstractButton::clicked, [](TControl* c) {
            Guarded([c] { c->Perform(CN_COMMAND, BN_CLICKED << 16, 0); });
        });
    }

protected:
    // The control decides the check state (a click becomes BN_CLICKED).
    void nextCheckState() override {}
    // The base handler runs first, so Qt still processes the double click. The message is then
    // sent only while a control is attached. Check boxes and radio buttons turn it into DblClick,
    // while TButton's WndProc returns on it without acting.
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        TWidget<Base>::mouseDoubleClickEvent(e);
        if (this->control != nullptr)
            this->control->Perform(CN_COMMAND, static_cast<WPARAM>(BN_DOUBLECLICKED) << 16, 0);
    }
};

// With autoDefault off, focus alone does not make a push button Qt's default button. Only
// TButton::SetDefault does.
TControlWidget* PushFactory(TControl* c) {
    auto* w = new ButtonWidget<QPushButton>(c);
    w->setAutoDefault(false);
    return w;
}
// Tristate lets QCheckBox show Qt::PartiallyChecked for cbGrayed. Whether a click can reach the
// grayed state is decided by NextCheckBoxState, not by Qt.
TControlWidget* CheckFactory(TControl* c) {
    auto* w = new ButtonWidget<QCheckBox>(c);
    w->setTristate(true);
    return w;
}
// With autoExclusive off, Qt does not uncheck sibling radio buttons by itself. Checking is left to
// TRadioButton::SetChecked.
TControlWidget* RadioFactory(TControl* c) {
    auto* w = new ButtonWidget<QRadioButton>(c);
    w->setAutoExclusive(false);
    return w;
}

// Returns null when the control has no widget or its widget is not a QAbstractButton, so every
// caller checks before use.
QAbstractButton* ButtonOf(const TControl* c) {
    return qobject_cast<QAbstractButton*>(WidgetOf(c));
}

// Any kind other than bkCheck and bkRadio gets a push button.
TWidgetFactory FactoryOf(TButtonKind kind) {
    switch (kind) {
    case TButtonKind::bkCheck:
        return &CheckFactory;
    case TButtonKind::bkRadio:
        return &RadioFactory;
    default:
        return &PushFactory;
    }
}

} // namespace

const TClassInfo& TButtonControl::StaticClassInfo() {
    static const TClassInfo info("TButtonControl", &TWinControl::StaticClassInfo());
    return info;
}

TButtonControl::TButtonControl(TComponent* owner) : TButtonControl(owner, TButtonKind::bkPush) {}

TButtonControl::TButtonControl(TComponent* owner, TButtonKind kind)
    : TWinControl(owner, FactoryOf(kind)) {
    // csDoubleClicks makes the event filter route a Qt double click as WM_*DBLCLK instead of a
    // second button-down message.
    SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks});
    SetColor(clBtnFace);
    SetTabStop(true);
}

// State is encoded as 0 unchecked, 1 checked and 2 grayed. Only QCheckBox can show 2. Other
// buttons are made checkable first, because a QPushButton is not checkable by default, and 2 maps
// to unchecked: SetNativeChecked(2) on a radio button leaves it unchecked.
void TButtonControl::SetNativeChecked(int state) {
    QAbstractButton* b = ButtonOf(this);
    if (auto* cb = qobject_cast<QCheckBox*>(b))
        cb->setCheckState(state == 2   ? Qt::PartiallyChecked
                          : state == 1 ? Qt::Checked
                                       : Qt::Unchecked);
    else if (b != nullptr) {
        b->setCheckable(true);
        b->setChecked(state == 1);
    }
}

// Inverse of SetNativeChecked. Returns 0 when there is no button widget.
int TButtonControl::NativeChecked() const {
    QAbstractButton* b = ButtonOf(this);
    if (auto* cb = qobject_cast<QCheckBox*>(b))
        return cb->checkState() == Qt::PartiallyChecked ? 2
               : cb->checkState() == Qt::Checked        ? 1
                                                        : 0;
    return b != nullptr && b->isChecked() ? 1 : 0;
}

// A right-to-left layout direction puts the check indicator on the right and the caption on the
// left.
void TButtonControl::SetNativeLeftText(bool value) {
    if (QWidget* w = WidgetOf(this))
        w->setLayoutDirection(value ? Qt::RightToLeft : Qt::LeftToRight);
}

// Without a button widget, the base class keeps the text.
std::string TButtonControl::RealGetText() const {
    QAbstractButton* b = ButtonOf(this);
    return b != nullptr ? FromQString(b->text()) : TWinControl::RealGetText();
}

void TButtonControl::RealSetText(const std::string& text) {
    if (QAbstractButton* b = ButtonOf(this))
        b->setText(ToQString(text));
    else
        TWinControl::RealSetText(text);
}

// The base class handles the change first, then the control's Color is applied to the widget's
// Button palette role.
void TButtonControl::ColorChanged() {
    TWinControl::ColorChanged();
    if (QWidget* w = WidgetOf(this))
        ShowInRole(w, QPalette::Button, ToQColor(Color()));
}

// Used by the CM_DIALOGCHAR handlers below to match an Alt+character against the caption's
// accelerator.
bool TButtonControl::IsAccel(char32_t ch) const {
    return SameAccel(AccelCharOf(Caption()), ch);
}

// TButton

const TClassInfo& TButton::StaticClassInfo() {
    // The lambda runs once, on the first call, and registers the published properties.
    static const TClassInfo info = [] {
        TClassInfo i("TButton", &TButtonControl::StaticClassInfo());
        AddStandardProps(i, pgControl | pgCaption | pgFont | pgTab | pgClick | pgMouse | pgKeys |
                                pgFocus | pgDrag | pgDock);
        i.Bool<TButton>("Cancel", &TButton::Cancel, &TButton::SetCancel);
        i.Bool<TButton>("Default", &TButton::Default, &TButton::SetDefault);
        i.Int<TButton>("ModalResult", &TButton::ModalResult, &TButton::SetModalResult,
                       "TModalResult");
        return i;
    }();
    return info;
}

TButton::TButton(TComponent* owner) : TButtonControl(owner, TButtonKind::bkPush) {
    SetBounds(0, 0, 75, 25);
}

// The factory argument is ignored; the control is always a push button.
TButton::TButton(TComponent* owner, TWidgetFactory) : TButton(owner) {}

// default_ is stored as well as passed to Qt, because the CM_DIALOGKEY handling in WndProc reads
// it.
void TButton::SetDefault(bool value) {
    default_ = value;
    if (auto* b = qobject_cast<QPushButton*>(WidgetOf(this)))
        b->setDefault(value);
}

// The form's modal result is set before the base Click runs, so the click's handlers run after it
// is already assigned.
void TButton::Click() {
    if (TCustomForm* form = GetParentForm(this))
        form->SetModalResult(modalResult_);
    TButtonControl::Click();
}

void TButton::WndProc(TMessage& m) {
    switch (m.Msg) {
    // Only BN_CLICKED acts. Every other notification code, BN_DOUBLECLICKED included, is swallowed
    // here.
    case CN_COMMAND:
        if (HiWord(m.WParam) == BN_CLICKED)
            Click();
        return;
    case CM_DIALOGKEY: {
        // LParam carries the shift bits that the key filter packs into CM_DIALOGKEY.
        TShiftState shift = TShiftState::FromBits(static_cast<std::uint64_t>(m.LParam));
        TWinControl* focused = Screen->ActiveControl();
        // Return clicks a button that has focus, or a default button while the focused control is
        // not a TButton. Example: focus in an edit, Return with no modifiers, Default set: the
        // button clicks. Escape clicks only a cancel button, and any Shift, Ctrl or Alt blocks
        // both keys.
        bool active = Focused() || (default_ && dynamic_cast<TButton*>(focused) == nullptr);
        if (((m.WParam == VK_RETURN && active) || (m.WParam == VK_ESCAPE && cancel_)) &&
            (shift * TShiftState{ssShift, ssCtrl, ssAlt}).Empty() && CanFocus()) {
            Click();
            // A nonzero Result tells the sender the key was used, so the key filter stops the key
            // there.
            m.Result = 1;
            return;
        }
        TButtonControl::WndProc(m);
        return;
    }
    case CM_DIALOGCHAR:
        // A matching accelerator clicks the button directly, without moving focus.
        if (IsAccel(static_cast<char32_t>(m.WParam)) && CanFocus()) {
            Click();
            m.Result = 1;
            return;
        }
        TButtonControl::WndProc(m);
        return;
    default:
        TButtonControl::WndProc(m);
    }
}

// TCustomCheckBox

const TClassInfo& TCustomCheckBox::StaticClassInfo() {
    static const TClassInfo info("TCustomCheckBox", &TButtonControl::StaticClassInfo());
    return info;
}

const TClassInfo& TCheckBox::StaticClassInfo() {
    static const TClassInfo info = [] {
        TClassInfo i("TCheckBox", &TCustomCheckBox::StaticClassInfo());
        AddStandardProps(i, pgControl | pgCaption | pgColor | pgFont | pgTab | pgClick | pgMouse |
                                pgKeys | pgFocus | pgDrag | pgDock);
        i.Enum<TCustomCheckBox>("Alignment", "TLeftRight", {"taLeftJustify", "taRightJustify"},
                                &TCustomCheckBox::Alignment, &TCustomCheckBox::SetAlignment);
        i.Bool<TCustomCheckBox>("AllowGrayed", &TCustomCheckBox::AllowGrayed,
                                &TCustomCheckBox::SetAllowGrayed);
        i.Bool<TCustomCheckBox>("Checked", &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked);
        i.Enum<TCustomCheckBox>("State", "TCheckBoxState", {"cbUnchecked", "cbChecked", "cbGrayed"},
                                &TCustomCheckBox::State, &TCustomCheckBox::SetState);
        return i;
    }();
    return info;
}

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TButtonControl(owner, TButtonKind::bkCheck) {
    SetBounds(0, 0, 97, 17);
    SetParentColor(true);
}

// Setting the same state does nothing and fires no Click. Any real change, from code or from a
// click, updates the widget and fires Click unless clicks are disabled.
void TCustomCheckBox::SetState(TCheckBoxState state) {
    if (state_ == state)
        return;
    state_ = state;
    SetNativeChecked(state == cbGrayed ? 2 : state == cbChecked ? 1 : 0);
    if (!ClicksDisabled())
        Click();
}

void TCustomCheckBox::SetAlignment(TAlignment value) {
    alignment_ = value;
    SetNativeLeftText(value == taLeftJustify);
}

void TCustomCheckBox::Toggle() {
    // NextCheckBoxState picks the next state, passing allowGrayed_ so it can decide whether grayed
    // comes into the cycle.
    SetState(NextCheckBoxState(state_, allowGrayed_));
}

void TCustomCheckBox::WndProc(TMessage& m) {
    if (m.Msg == CN_COMMAND) {
        // Because nextCheckState is empty, this Toggle is the only way a click changes the check
        // box.
        if (HiWord(m.WParam) == BN_CLICKED)
            Toggle();
        else if (HiWord(m.WParam) == BN_DOUBLECLICKED)
            DblClick();
        return;
    }
    if (m.Msg == CM_DIALOGCHAR) {
        if (IsAccel(static_cast<char32_t>(m.WParam)) && CanFocus()) {
            // Focus is requested first, and the box toggles only if focus actually arrived. Result
            // is 1 either way once the accelerator has matched.
            SetFocus();
            if (Focused())
                Toggle();
            m.Result = 1;
            return;
        }
    }
    TButtonControl::WndProc(m);
}

// TRadioButton

const TClassInfo& TRadioButton::StaticClassInfo() {
    static const TClassInfo info = [] {
        TClassInfo i("TRadioButton", &TButtonControl::StaticClassInfo());
        AddStandardProps(i, pgControl | pgCaption | pgColor | pgFont | pgTab | pgClick |
                                pgDblClick | pgMouse | pgKeys | pgFocus | pgDrag | pgDock);
        i.Enum<TRadioButton>("Alignment", "TLeftRight", {"taLeftJustify", "taRightJustify"},
                             &TRadioButton::Alignment, &TRadioButton::SetAlignment);
        i.Bool<TRadioButton>("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked);
        return i;
    }();
    return info;
}

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner, TButtonKind::bkRadio) {
    SetBounds(0, 0, 113, 17);
    // This overrides the tab stop that the TButtonControl constructor turned on.
    SetTabStop(false);
    SetParentColor(true);
}

void TRadioButton::SetChecked(bool value) {
    SetRadioChecked<TRadioButton>(checked_, value);
}

void TRadioButton::SetAlignment(TAlignment value) {
    alignment_ = value;
    SetNativeLeftText(value == taLeftJustify);
}

void TRadioButton::WndProc(TMessage& m) {
    if (m.Msg == CN_COMMAND) {
        // A click only ever checks a radio button; it never unchecks one.
        if (HiWord(m.WParam) == BN_CLICKED)
            SetChecked(true);
        else if (HiWord(m.WParam) == BN_DOUBLECLICKED)
            DblClick();
        return;
    }
    if (m.Msg == CM_DIALOGCHAR) {
        // Same order as the check box: focus first, then the box is checked only if focus arrived.
        if (IsAccel(static_cast<char32_t>(m.WParam)) && CanFocus()) {
            SetFocus();
            if (Focused())
                SetChecked(true);
            m.Result = 1;
            return;
        }
    }
    TButtonControl::WndProc(m);
}

} // namespace nuv
