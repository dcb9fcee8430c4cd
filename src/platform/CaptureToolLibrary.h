// The layout capture tool as a library (include/nuv/CaptureTool.h): opened with dlopen on first
// use and kept open for the life of the process, one handle per library path, so that a tool is
// loaded once however many dialogs hand it their layout.
//
// A library that cannot be opened, that lacks either export, or that was built for another
// version of the interface raises Exception with a message naming the library and the fault;
// nothing is kept of a library that could not be opened, so a tool installed afterwards is
// found on the next call. The tool's own answer, success or failure, comes back as a value;
// an exception that escapes the tool counts as its failure.
#pragma once

#include <string>

namespace nuv {

struct TCaptureToolAnswer {
    bool Succeeded = false;
    std::string Text; // the tool's answer (UTF-8; ill-formed bytes read as U+FFFD)
};

// Hands one capture to the tool of the library. configFile is the configuration file that
// named it, layoutJson the layout, png the dialog's image.
TCaptureToolAnswer CallCaptureTool(const std::string& library, const std::string& configFile,
                                   const std::string& layoutJson, const std::string& png);

} // namespace nuv
