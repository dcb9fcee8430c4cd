// The configuration of the layout capture tool (include/nuv/CaptureTool.h): the file
// NuvCapture.ini of the client installation, beside TarvelC.ini.
//
// The file is $NUV_CAPTURE_INI when that is set and not empty; else NuvCapture.ini in the
// user's profile folder (<ClientPath>/Profile/<user>/, where the registry's ProfileType is not
// 0) when it is there, else in the installation folder named by the registry's ClientPath.
// Its section [Capture]:
//
//     Enabled=1                     1/0, Y/N, Yes/No, True/False (without case)
//     Library=NuvJsonCapture.so     the tool's library; a relative path is taken from the
//                                   folder of this file
//
// The tool may keep settings of its own in the same file. The file is read anew each time it
// is asked for (each dialog's creation), so that a tool installed, changed or disabled while
// the host runs takes effect on the next dialog.
#pragma once

#include <string>

namespace nuv {

struct TCaptureConfig {
    enum class TState {
        Absent,   // no file, an unreadable one, or no installation to look in
        Disabled, // Enabled is off
        Enabled,  // Enabled is on and a library is named
        Invalid,  // the file is there but does not say what it means: see Problem
    };
    TState State = TState::Absent;
    std::string FileName; // the file looked for (empty when there is no place to look)
    std::string Library;  // the tool's library, a full path (Enabled only)
    std::string Problem;  // what is wrong with the file (Invalid only)
};

// Name of the configuration file.
inline constexpr const char* CaptureConfigFileName = "NuvCapture.ini";

// Reads the configuration now (see the top of this file). Never raises.
TCaptureConfig ReadCaptureConfig();

// Reads the configuration from the file fileName.
TCaptureConfig ReadCaptureConfigFile(const std::string& fileName);

} // namespace nuv
