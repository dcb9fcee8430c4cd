// The capture adapter: every root form (TNuForm) hands its layout to the layout capture tool
// installed on the machine (include/nuv/CaptureTool.h).
//
// On each form's creation the root form tells its creation listener, which by default is
// CaptureFormOnCreate: it reads the capture configuration (support/CaptureConfig.h) and, when a
// tool is enabled, puts the capture button on the form. Without a configuration, with an
// unreadable one or a disabled tool nothing happens; a configuration that says nothing
// sensible raises, and the root form shows the problem and goes on.
//
// The capture button is a flat speed button with glyph 80, 22 x 22 pixels, in the bottom right
// corner of the form: on the innermost panel that holds the corner, so that it is drawn above
// it. It never takes the focus, has no tab order and no name, so that nothing that addresses
// the dialog's controls by name (host values, stored condition sets, required fields, colours)
// or walks the condition pages can reach it; it sits on no tab sheet of the conditions.
// Pressing it collects the layout (CaptureLayoutJson), grabs the form's picture, hands both to
// the tool (the library is loaded on the first press in the process) and shows the tool's
// answer in a plain message. A failure shows FormCreationErrorPrefix, the form's caption and
// the reason. Nothing of the dialog is changed either way: no control's value, focus or page.
#pragma once

#include "controls/GSpdBtn.h"

#include <string>

namespace nuv {

class TNuForm;

// The creation listener that adds the capture button (see above).
void CaptureFormOnCreate(TNuForm* Form);

// The glyph of the capture button and its hint.
inline constexpr int CaptureButtonGlyph = 80;
inline constexpr const char* CaptureButtonHint = "擷取畫面版面";
// Caption of the message that shows a tool's successful answer.
inline constexpr const char* CaptureAnswerCaption = "版面擷取";

class TCaptureButton : public TGSpeedButton {
    NUV_CLASS(TCaptureButton)
public:
    // A button of the form that calls the tool of library; configFile is the configuration
    // that named it.
    TCaptureButton(TNuForm* form, std::string library, std::string configFile);

    const std::string& Library() const { return library_; }
    // OnClick: one capture.
    void CaptureClick(TObject* Sender);

private:
    TNuForm* form_;
    std::string library_;
    std::string configFile_;
};

// The capture button of the form, or nullptr.
TCaptureButton* FindCaptureButton(TNuForm* Form);

// The layout of the form as the capture tool receives it (the JSON of CaptureTool.h); the
// control skip (the capture button) is left out.
std::string CaptureLayoutJson(TNuForm* Form, const TControl* Skip = nullptr);

} // namespace nuv
