/*
 * Holds the table of header positions and the small encodings for notification, request class and
 * report settings. The table is checked in position order at compile time, which lets
 * HeaderFieldName index it directly at position - 1.
 */
#include "request/RequestLayout.h"

#include <array>

namespace nuv {

namespace {

using K = HeaderValueKind;
// The array's size is ReportHeaderSize, so a new position needs both a new entry and a larger
// constant.
constexpr std::array<THeaderField, ReportHeaderSize> Fields{{
    {HeaderAt::Program, "program", K::Text},
    {HeaderAt::HeaderSize, "header size", K::Integer},
    {HeaderAt::ConditionCount, "condition count", K::Integer},
    {HeaderAt::Company, "company", K::Text},
    {HeaderAt::User, "user", K::Text},
    {HeaderAt::DataSource, "data source", K::Text},
    {HeaderAt::RequestTime, "time of the request", K::DateTime},
    {HeaderAt::ServerClass, "server class", K::Text},
    {HeaderAt::RequestClass, "request class", K::Text},
    {HeaderAt::RunMode, "run mode", K::Integer},
    {HeaderAt::RunAt, "time to run", K::DateTime},
    {HeaderAt::Notify, "notification", K::Integer},
    {HeaderAt::Outputs, "report outputs", K::Integer},
    {HeaderAt::HeaderText, "report header text", K::Text},
}};

// This order is what ReportSettingEntries returns: FromEnd runs from 5 down to 1, which is rising
// position among the conditions.
constexpr std::array<TSettingEntry, 5> Settings{{ReportSetting::SignOff, ReportSetting::Note,
                                                 ReportSetting::DateLayout,
                                                 ReportSetting::PrintConditions,
                                                 ReportSetting::PrintMaker}};

// The table is in position order, one entry per position.
constexpr bool InOrder() {
    for (std::size_t i = 0; i < Fields.size(); ++i)
        if (Fields[i].Position != static_cast<int>(i) + 1)
            return false;
    return true;
}
// The build fails if an entry is moved or a position skipped.
static_assert(InOrder());

} // namespace

std::span<const THeaderField> HeaderFields() {
    return Fields;
}

std::string_view HeaderFieldName(int position) {
    // Position 0, a negative one or 15 gives an empty name.
    if (position < 1 || position > static_cast<int>(Fields.size()))
        return {};
    return Fields[static_cast<std::size_t>(position - 1)].Name;
}

int NotifyCode(bool message, bool pager) {
    // A message alone gives 2, the pager alone 3, both 4 and neither 1.
    return message ? (pager ? 4 : 2) : (pager ? 3 : 1);
}

// Code 1 and any unknown code notify by neither means.
bool NotifiesByMessage(int code) {
    return code == 2 || code == 4;
}

bool NotifiesByPager(int code) {
    return code == 3 || code == 4;
}

std::string PeriodicRequestClass(std::string_view requestClass) {
    std::string lower(requestClass);
    // Only ASCII A-Z are lowered, so "R" becomes "r" and other bytes stay as they are.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool IsPeriodicRequestClass(char requestClass) {
    // Only a lower-case ASCII letter marks a periodic class; an upper-case letter or a digit is a
    // single job.
    return requestClass >= 'a' && requestClass <= 'z';
}

std::span<const TSettingEntry> ReportSettingEntries() {
    return Settings;
}

} // namespace nuv
