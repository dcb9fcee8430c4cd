// Capture tools that misbehave, one library per kind (CAPTURE_TOOL_KIND):
//   1  built for another version of the interface,
//   2  answers a failure with a text of its own,
//   3  lets a C++ exception escape.
#include <nuv/CaptureTool.h>

#include <cstring>
#include <stdexcept>

extern "C" NUV_CAPTURE_EXPORT uint32_t NuvCaptureToolVersion(void) {
    return CAPTURE_TOOL_KIND == 1 ? NUV_CAPTURE_TOOL_VERSION + 1 : NUV_CAPTURE_TOOL_VERSION;
}

extern "C" NUV_CAPTURE_EXPORT int NuvCaptureDialog(const NuvCaptureRequest*, char* answer,
                                                   size_t answerSize) {
    if (CAPTURE_TOOL_KIND == 3)
        throw std::runtime_error("the tool fell over");
    const char text[] = "磁碟已滿 (disk full)";
    std::strncpy(answer, text, answerSize - 1);
    return 2;
}
