/*
 * The interface of a layout capture tool: a shared library that the dialogs hand their layout
 * to when the user presses the capture button (glyph 80, bottom right of every dialog).
 *
 * The plug-in finds the tool through its configuration file, NuvCapture.ini in the client
 * installation (see docs/capture.md):
 *
 *     [Capture]
 *     Enabled=1
 *     Library=/opt/nuv/capture/NuvJsonCapture.so
 *
 * and opens the library with dlopen on the first press (once per process). The library needs
 * no C++ ABI and nothing of the plug-in's Qt: it exports two functions with C linkage.
 *
 *   uint32_t NuvCaptureToolVersion(void);
 *       The version of this interface the tool was built for (NUV_CAPTURE_TOOL_VERSION). A tool
 *       of another version is refused before it is called, with a message naming both
 *       versions.
 *
 *   int NuvCaptureDialog(const NuvCaptureRequest* request, char* answer, size_t answerSize);
 *       Takes one capture. Returns 0 on success and any other value on failure. Either way it
 *       may write a UTF-8 text of at most answerSize - 1 bytes and a terminating NUL into
 *       `answer` (answerSize >= 1; the buffer starts as the empty text): on success what the
 *       user is told ("Saved to ..."), on failure why it failed. The plug-in shows that text.
 *       Every pointer of the request is valid only during the call: copy what you keep.
 *       The call must not unwind into the plug-in; should a C++ tool let an exception escape
 *       anyway, the plug-in reports it as a failure.
 *
 * The layout is a UTF-8 JSON object:
 *
 *   {
 *     "format": 1,                    the version of this interface
 *     "form": {
 *       "class": "TfrmKelt58",        the form's class
 *       "name": "frmKelt58",          its component name (may be empty)
 *       "caption": "...",             its caption as shown
 *       "codePage": "950",            the interface code page the form is shown in
 *       "width": 579, "height": 450,  the size of its client area, in pixels
 *     },
 *     "controls": [                   every control of the form, parents before children,
 *       {                             siblings in the order of their parent's control list
 *         "name": "me01",             the component name ("" for an unnamed control)
 *         "owner": "sp04",            present when the control belongs to another component
 *                                     than the form (the parts of a selection panel: their
 *                                     names are unique within that owner only)
 *         "class": "TMaskEdit",
 *         "parent": "tsOption1",      the parent's component name, qualified as "sp04.pnlRange"
 *                                     when another component than the form owns it ("" for
 *                                     the form itself)
 *         "page": "tsOption1",        the tab sheet that holds it ("" when on no page)
 *         "caption": "...",           present when the control has a Caption
 *         "text": "...",              present when the control has a Text
 *         "value": ...,               present when the control holds a value of its own:
 *                                     Checked or Down (true/false), ItemIndex or Value/Position
 *                                     (a number)
 *         "left": 10, "top": 20,      the bounds within the parent's client area
 *         "width": 100, "height": 20,
 *         "x": 14, "y": 48,           the top left corner within the form's client area
 *         "enabled": true, "visible": true,  the control's own properties (a control on a page
 *                                     that is not active keeps "visible": true)
 *         "showing": true,            whether it is on the screen: visible, and so are its
 *                                     parents, on the active page
 *         "readOnly": false,          present when the control has ReadOnly
 *         "tabOrder": 3,              windowed controls only; -1 when not in its parent's order
 *         "tabStop": true             windowed controls only
 *       }, ...
 *     ]
 *   }
 *
 * The capture button itself is not listed. Readers ignore members they do not know, so that a
 * later plug-in may add members without a new version; the version changes when a member
 * changes its meaning or the functions change.
 *
 * The image is the dialog as it is shown, with a drawn window frame and caption bar, as PNG
 * bytes.
 */
#ifndef NUV_CAPTURE_TOOL_H
#define NUV_CAPTURE_TOOL_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define NUV_CAPTURE_EXPORT __attribute__((visibility("default")))
#else
#define NUV_CAPTURE_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The version of this interface. */
#define NUV_CAPTURE_TOOL_VERSION 1u

/* What the plug-in hands over. All texts are UTF-8; the lengths count bytes without a NUL,
 * though every text is NUL-terminated too. */
typedef struct NuvCaptureRequest {
    uint32_t version;          /* NUV_CAPTURE_TOOL_VERSION of the plug-in */
    const char* layoutJson;    /* the layout, described above */
    size_t layoutJsonSize;
    const unsigned char* png;  /* the image of the dialog as shown */
    size_t pngSize;
    const char* configFile;    /* the configuration file that named the tool: a tool may keep
                                  its own settings in it */
} NuvCaptureRequest;

NUV_CAPTURE_EXPORT uint32_t NuvCaptureToolVersion(void);
NUV_CAPTURE_EXPORT int NuvCaptureDialog(const NuvCaptureRequest* request, char* answer,
                                        size_t answerSize);

/* For callers that look the functions up with dlsym. */
typedef uint32_t (*NuvCaptureToolVersionFn)(void);
typedef int (*NuvCaptureDialogFn)(const NuvCaptureRequest* request, char* answer,
                                  size_t answerSize);
#define NUV_CAPTURE_VERSION_SYMBOL "NuvCaptureToolVersion"
#define NUV_CAPTURE_ENTRY_SYMBOL "NuvCaptureDialog"

#ifdef __cplusplus
}
#endif

#endif /* NUV_CAPTURE_TOOL_H */
