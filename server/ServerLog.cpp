/*
 * Writes server lines to standard error and to a daily alert log. It bounds both the size of a
 * day's file and how often lines of one kind are written each minute. One mutex guards the file
 * writes, the per-kind counts and the full-file notice.
 */
#include "ServerLog.h"

#include "platform/DateTime.h"
#include "support/NUVLIB.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

namespace nuv {

namespace {

constexpr const char* LogName = "ReportCounterD";

struct TKindCount {
    TDateTime MinuteStart = 0;
    int Written = 0;
    int HeldBack = 0;
};

std::mutex logMutex;
std::map<std::string, TKindCount> kinds;

// Writes the line to the day's file unless that would pass the day's bound; the line that
// would pass it says so instead, once.
void WriteBounded(const std::string& text) {
    const std::string file = AlertLogFileName(LogName, "D");
    if (file.empty())
        return;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // A file not yet made, or one whose size cannot be read, counts as empty.
    const std::int64_t used = ec ? 0 : std::int64_t(size);
    const std::int64_t max = ServerLogLimits().MaxDayBytes;
    // Room for the time stamp and line end besides the text.
    const std::int64_t line = std::int64_t(text.size()) + 32;
    if (used + line <= max) {
        WriteAlertLog(LogName, text, "D");
        return;
    }
    // Remembers which file already got its notice, so the notice is written once. The next day's
    // file name differs, so writing resumes there.
    static std::string fullFile;
    if (fullFile == file)
        return;
    fullFile = file;
    WriteAlertLog(LogName,
                  "The log of today is full (" + std::to_string(max) +
                      " bytes); further lines go to standard error only",
                  "D");
}

} // namespace

TServerLogLimits& ServerLogLimits() {
    static TServerLogLimits limits;
    return limits;
}

void ServerLog(const std::string& text) {
    std::fprintf(stderr, "reportcounterd: %s\n", text.c_str());
    std::lock_guard lock(logMutex);
    WriteBounded(text);
}

void ServerLogLimited(const std::string& kind, const std::string& text) {
    std::string line = text;
    {
        std::lock_guard lock(logMutex);
        TKindCount& k = kinds[kind];
        const TDateTime now = Now();
        // TDateTime counts days, so 1/(24*60) is one minute. The first call finds MinuteStart 0
        // and opens a window.
        if (now - k.MinuteStart >= 1.0 / (24 * 60)) {
            if (k.HeldBack > 0)
                line += " (" + std::to_string(k.HeldBack) + " more lines like it were held back)";
            k = TKindCount{now, 0, 0};
        }
        if (k.Written >= ServerLogLimits().PerKindPerMinute) {
            ++k.HeldBack;
            return;
        }
        ++k.Written;
    }
    // Called after the lock is released, since ServerLog takes the same mutex.
    ServerLog(line);
}

} // namespace nuv
