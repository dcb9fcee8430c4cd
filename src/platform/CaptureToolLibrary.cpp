/*
 * Loads capture-tool libraries on demand and caches their two entry points by path. It passes one
 * capture request to the tool and turns its return code, its answer buffer and any escaping
 * exception into a TCaptureToolAnswer.
 */
#include "platform/CaptureToolLibrary.h"

#include "platform/UnicodeText.h"
#include <nuv/CaptureTool.h>
#include <nuv/Exception.h>

#include <dlfcn.h>

#include <exception>
#include <map>
#include <vector>

namespace nuv {

namespace {

struct LoadedTool {
    void* handle = nullptr;
    NuvCaptureToolVersionFn version = nullptr;
    NuvCaptureDialogFn capture = nullptr;
};

// The libraries opened so far, by path. A handle stays open: the tool's code may still be in
// use by what it started (a Qt-based tool registers with the application), and unloading it
// while the host runs is not worth the risk.
std::map<std::string, LoadedTool>& Tools() {
    static std::map<std::string, LoadedTool> tools;
    return tools;
}

// The cache is checked first, so a path already loaded never reaches dlopen again; only successful
// loads are stored.
const LoadedTool& Open(const std::string& library) {
    if (auto it = Tools().find(library); it != Tools().end())
        return it->second;
    if (library.empty())
        throw Exception("The capture tool's configuration names no library");
    // Clears any stale error so that the dlerror text read on failure belongs to this dlopen.
    dlerror();
    // RTLD_NOW resolves every undefined symbol at load time, so a missing dependency fails here
    // instead of during a call. RTLD_LOCAL keeps the tool's symbols out of the global namespace.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        throw Exception("Cannot load the capture tool " + library + ": " +
                        (why != nullptr ? why : "unknown error"));
    }
    LoadedTool tool;
    tool.handle = handle;
    tool.version =
        reinterpret_cast<NuvCaptureToolVersionFn>(dlsym(handle, NUV_CAPTURE_VERSION_SYMBOL));
    tool.capture = reinterpret_cast<NuvCaptureDialogFn>(dlsym(handle, NUV_CAPTURE_ENTRY_SYMBOL));
    if (tool.version == nullptr || tool.capture == nullptr) {
        // Nothing is cached for this path, so the handle is closed before raising.
        dlclose(handle);
        throw Exception("The library " + library + " is no capture tool: it does not export " +
                        (tool.version == nullptr ? NUV_CAPTURE_VERSION_SYMBOL
                                                 : NUV_CAPTURE_ENTRY_SYMBOL));
    }
    // std::map nodes do not move on later inserts, so the returned reference stays valid.
    return Tools().emplace(library, tool).first->second;
}

} // namespace

TCaptureToolAnswer CallCaptureTool(const std::string& library, const std::string& configFile,
                                   const std::string& layoutJson, const std::string& png) {
    const LoadedTool& tool = Open(library);
    // The version is asked on each call, not only when the library is first opened.
    const std::uint32_t version = tool.version();
    if (version != NUV_CAPTURE_TOOL_VERSION)
        throw Exception("The capture tool " + library + " was built for version " +
                        std::to_string(version) + " of the capture interface; this program " +
                        "speaks version " + std::to_string(NUV_CAPTURE_TOOL_VERSION));

    // Value-initialised, so any field not set below is zero.
    NuvCaptureRequest request{};
    request.version = NUV_CAPTURE_TOOL_VERSION;
    // These point into the caller's strings and stay valid only for the duration of the call.
    request.layoutJson = layoutJson.c_str();
    request.layoutJsonSize = layoutJson.size();
    request.png = reinterpret_cast<const unsigned char*>(png.data());
    request.pngSize = png.size();
    request.configFile = configFile.c_str();

    std::vector<char> answer(4096, '\0');
    TCaptureToolAnswer result;
    try {
        result.Succeeded = tool.capture(&request, answer.data(), answer.size()) == 0;
    } catch (const std::exception& e) {
        return {false, "The capture tool " + library + " failed: " + Utf32ToUtf8(Utf8ToUtf32(e.what()))};
    } catch (...) {
        return {false, "The capture tool " + library + " failed with an unknown error"};
    }
    // Forces a terminator even when the tool filled all 4096 bytes, so reading answer.data() as a
    // C string stays inside the buffer. Decoding to UTF-32 and back yields well-formed UTF-8.
    answer.back() = '\0';
    result.Text = Utf32ToUtf8(Utf8ToUtf32(answer.data()));
    // A successful call with an empty answer keeps the empty text; only a failure that gives no
    // text gets this message.
    if (result.Text.empty() && !result.Succeeded)
        result.Text = "The capture tool " + library + " failed without saying why";
    return result;
}

} // namespace nuv
