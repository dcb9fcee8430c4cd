/*
 * Paints radio button captions over the platform's drawing. After the base class paints,
 * CaptionRepaint fills the caption area with the control's colour, draws the text clear of the
 * mark and redraws the focus rectangle. CaptionIndent and FillCaptionRoom are shared with the
 * check box control for the same work. WndProc turns click notifications and accelerator keys into
 * checking the button.
 */
#include "controls/NuRadioButton.h"

#include "ui/Menus.h"
#include "ui/PropGroups.h"

#include <algorithm>

namespace nuv {

// Uses the first step whose upTo is at least the size. Size 9 falls in {15, 19} and gives 19, and
// any size from 1 to 8 gives 17; sizes below 1 or above 80 give 44.
int CaptionIndent(int fontSize) {
    struct Step {
        int upTo;
        int indent;
    };
    static constexpr Step steps[] = {{8, 17},  {15, 19}, {17, 20}, {23, 21}, {29, 23},
                                     {35, 25}, {41, 27}, {43, 29}, {60, 31}, {80, 39}};
    if (fontSize >= 1)
        for (const Step& s : steps)
            if (fontSize <= s.upTo)
                return s.indent;
    return 44;
}

// Widens room by 4 pixels on every side, then pins the side toward the mark. With the caption on
// the left, the fill ends PlatformMarkWidth short of the client's right edge; otherwise it never
// starts left of PlatformMarkWidth. Disabled controls get grey text for the DrawText that follows.
void FillCaptionRoom(TCanvas* c, const TControl& control, const TRect& room, bool captionLeft) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(control.Color());
    c->Pen()->SetColor(control.Color());
    TRect fill = Rect(room.Left - 4, room.Top - 4, room.Right + 4, room.Bottom + 4);
    if (captionLeft)
        fill.Right = control.ClientWidth() - PlatformMarkWidth;
    else
        fill.Left = std::max(fill.Left, PlatformMarkWidth);
    c->FillRect(fill);
    if (!control.Enabled())
        c->Font()->SetColor(clGrayText);
}

const TClassInfo& TNuRadioButton::StaticClassInfo() {
    using C = TNuRadioButton;
    // Built once, on the first call; the control's own properties and the standard ones are
    // registered interleaved, in alphabetical order.
    static const TClassInfo info = [] {
        TClassInfo i("TNuRadioButton", &TButtonControl::StaticClassInfo());
        i.Enum<C>("Alignment", "TLeftRight", {"taLeftJustify", "taRightJustify"}, &C::Alignment,
                  &C::SetAlignment);
        AddStandardProps(i, {"Caption"});
        i.Bool<C>("Checked", &C::Checked, &C::SetChecked);
        AddStandardProps(i, {"Color"});
        i.Bool<C>("Ctl3D", &C::Ctl3D, &C::SetCtl3D);
        AddStandardProps(i, {"Cursor", "DragCursor", "DragKind", "DragMode", "Enabled", "Font",
                             "Height", "Hint", "Left", "ParentColor"});
        i.Bool<C>("ParentCtl3D", &C::ParentCtl3D, &C::SetParentCtl3D);
        AddStandardProps(i, {"ParentFont",  "ParentShowHint", "PopupMenu",
                             "ShowHint",    "TabOrder",       "TabStop",
                             "Top",         "Visible",        "Width",
                             "OnClick",     "OnContextPopup", "OnDblClick",
                             "OnDragDrop",  "OnDragOver",     "OnEndDock",
                             "OnEndDrag",   "OnEnter",        "OnExit",
                             "OnKeyDown",   "OnKeyPress",     "OnKeyUp",
                             "OnMouseDown", "OnMouseMove",    "OnMouseUp",
                             "OnStartDock", "OnStartDrag"});
        return i;
    }();
    return info;
}

TNuRadioButton::TNuRadioButton(TComponent* owner)
    : TButtonControl(owner, TButtonKind::bkRadio), canvas_(std::make_unique<TControlCanvas>(this)) {
    SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks});
    // The default size is 113 by 17 pixels.
    SetBounds(0, 0, 113, 17);
    SetTabStop(false);
    SetParentColor(true);
    SetNativeChecked(0);
}

TNuRadioButton::~TNuRadioButton() = default;

void TNuRadioButton::SetAlignment(TAlignment value) {
    if (alignment_ == value)
        return;
    alignment_ = value;
    SetNativeLeftText(value == taLeftJustify);
    Invalidate();
}

void TNuRadioButton::SetCtl3D(bool value) {
    // Any explicit set detaches the control from its parent's Ctl3D, even when the value is
    // unchanged.
    parentCtl3D_ = false;
    if (ctl3D_ == value)
        return;
    ctl3D_ = value;
    Invalidate();
}

void TNuRadioButton::SetChecked(bool value) {
    SetRadioChecked<TNuRadioButton>(checked_, value);
}

void TNuRadioButton::WndProc(TMessage& m) {
    switch (m.Msg) {
    // Clicks check the button and double clicks fire DblClick; both return without calling the
    // base handler.
    case CN_COMMAND:
        if (HiWord(m.WParam) == BN_CLICKED)
            SetChecked(true);
        else if (HiWord(m.WParam) == BN_DOUBLECLICKED)
            DblClick();
        return;
    case CM_DIALOGCHAR:
        if (IsAccel(static_cast<char32_t>(m.WParam)) && CanFocus()) {
            // Focusing a radio button from the keyboard selects it, as Windows does.
            TComponentRef<TNuRadioButton> self(this);
            SetFocus();
            // self is tested before the control is touched again after SetFocus, and checking
            // happens only if focus actually arrived.
            if (self && Focused())
                SetChecked(true);
            // A result of 1 marks the character as handled.
            m.Result = 1;
            return;
        }
        break;
    case WM_PAINT:
        // The base class paints first, so the caption drawn next lies on top of its drawing.
        TButtonControl::WndProc(m);
        CaptionRepaint();
        return;
    case CM_ENABLEDCHANGED:
        TButtonControl::WndProc(m);
        Repaint();
        return;
    default:
        break;
    }
    TButtonControl::WndProc(m);
}

void TNuRadioButton::CaptionRepaint() {
    TCanvas* c = Canvas();
    if (!c->HasSurface())
        return;
    c->Font()->Assign(Font());
    const int indent = CaptionIndent(Font()->Size());
    TRect r = ClientRect();
    // With the caption on the left the mark is at the right edge; the caption keeps clear of it.
    if (alignment_ == taLeftJustify)
        r.Right -= indent;
    else
        r.Left += indent;
    // r is already moved past the mark by indent; for example, at font size 9 a right-side caption
    // starts 19 pixels in.
    FillCaptionRoom(c, *this, r, alignment_ == taLeftJustify);
    const std::string text = Caption();
    c->Brush()->SetStyle(bsClear);
    c->DrawText(text, r, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    c->Brush()->SetStyle(bsSolid);
    // The fill above covers the platform's focus mark; draw it again round the caption.
    if (Focused() && !text.empty()) {
        TRect extent = Rect(0, 0, 0, 0);
        c->DrawText(text, extent, DT_SINGLELINE | DT_CALCRECT);
        // Centres the focus box on the text: with r 17 pixels high and text 13 high, top is r.Top
        // + 2; the right side is clipped to r.Right.
        const int top = r.Top + (r.Height() - extent.Height()) / 2;
        c->DrawFocusRect(Rect(r.Left - 1, top - 1, std::min(r.Right, r.Left + extent.Width() + 1),
                              top + extent.Height() + 1));
    }
}

} // namespace nuv
