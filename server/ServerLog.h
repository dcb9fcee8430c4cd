// ServerLog: the server's log.
//
// Each line goes to standard error and to the day's alert log of the server
// (Log/Alert_ReportCounterD_<YYYYMMDD>.log under the installation), so the log turns over once
// a day. It stays bounded whatever clients do:
// * a day's file takes at most MaxDayBytes; the line that would pass it is replaced by one that
//   says the file is full, and the rest of the day goes to standard error only;
// * lines of one kind that a flood can cause (a connection closed for a broken frame, say) are
//   written at most PerKindPerMinute times a minute; the next line of that kind after the
//   minute says how many were held back.
#pragma once

#include <cstdint>
#include <string>

namespace nuv {

struct TServerLogLimits {
    std::int64_t MaxDayBytes = 16 * 1024 * 1024;
    int PerKindPerMinute = 30;
};

// The limits in force; tests may change them.
TServerLogLimits& ServerLogLimits();

void ServerLog(const std::string& text);
// A line of a kind that can come in floods: held back beyond the kind's share of the minute.
void ServerLogLimited(const std::string& kind, const std::string& text);

} // namespace nuv
