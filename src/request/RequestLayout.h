// RequestLayout: where each part of a report request sits, named once for the dialogs that
// write requests and the server that reads them.
//
// A request is a Variant array [header, condition texts, condition data] with bounds 0..2,
// widened to 0..4 for a periodic job by the schedule record and the moved-date rules. The
// header and both condition arrays have lower bound 1.
//
// The header grows with the dialog's levels: the base dialog fills positions 1 to 9, the
// run-options level 10 to 12, the report settings level 13 and 14. A header has exactly 9, 12
// or 14 elements, and position 2 holds that size.
//
// Each condition text is [caption, component name]; each condition value is a text, a Boolean
// (a check box), a selection panel's value (ConditionValue.h) or a small array of plain values. A
// report's settings travel as five fixed condition entries just before the last one (the print
// date's): ReportSettingEntries.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace nuv {

// The elements of the request array.
namespace RequestAt {
inline constexpr int Header = 0;
inline constexpr int ConditionTexts = 1;
inline constexpr int ConditionData = 2;
inline constexpr int Schedule = 3;   // periodic jobs only: the schedule record
inline constexpr int MovedDates = 4; // periodic jobs only: [n, rule line 1, .., rule line n]
} // namespace RequestAt

// The header's positions.
namespace HeaderAt {
inline constexpr int Program = 1;        // program code, upper case
inline constexpr int HeaderSize = 2;     // 9, 12 or 14
inline constexpr int ConditionCount = 3; // the number of condition texts and values
inline constexpr int Company = 4;
inline constexpr int User = 5;
inline constexpr int DataSource = 6;
inline constexpr int RequestTime = 7;  // date-time the request was made
inline constexpr int ServerClass = 8;  // the server object's class name
inline constexpr int RequestClass = 9; // one letter; lower case for a periodic job
inline constexpr int RunMode = 10;     // RunMode below
inline constexpr int RunAt = 11;       // date-time to run
inline constexpr int Notify = 12;      // NotifyCode below
inline constexpr int Outputs = 13;     // sum of the Output* bits below
inline constexpr int HeaderText = 14;  // text printed at the head of the report (may be empty)
} // namespace HeaderAt

// Header sizes: the base dialog's, with the run options, with the report settings.
inline constexpr int BaseHeaderSize = 9;
inline constexpr int RunOptionsHeaderSize = 12;
inline constexpr int ReportHeaderSize = 14;

// What a header position holds, for messages and tables: its position, a name for people and
// the kind of value it takes.
enum class HeaderValueKind { Text, Integer, DateTime };
struct THeaderField {
    int Position;
    std::string_view Name;
    HeaderValueKind Kind;
};
// Every position of a report header, in order.
std::span<const THeaderField> HeaderFields();
// The name of a position ("run mode"); empty for a position that does not exist.
std::string_view HeaderFieldName(int position);

// Run modes (position 10).
enum class RunMode : int { Queue = 0, AtOnce = 1, AtTime = 2 };

// Notification (position 12): 1 none, 2 a message, 3 the pager, 4 both.
int NotifyCode(bool message, bool pager);
bool NotifiesByMessage(int code);
bool NotifiesByPager(int code);

// Output kinds (position 13), summed.
inline constexpr std::uint8_t OutputReportFile = 1;
inline constexpr std::uint8_t OutputWebPage = 2;
inline constexpr std::uint8_t OutputDirectPrint = 4;

// Request classes: upper case for a single job, its lower case for a periodic one.
std::string PeriodicRequestClass(std::string_view requestClass);
bool IsPeriodicRequestClass(char requestClass);

// The report settings' fixed condition entries, counted back from the last condition n: the
// entry sits at n - FromEnd and names the component ComponentName.
struct TSettingEntry {
    int FromEnd;
    std::string_view ComponentName;
};
namespace ReportSetting {
inline constexpr TSettingEntry SignOff{5, "grpSignIn"}; // [caption, every page, code, 3 lines]
inline constexpr TSettingEntry Note{4, "grpNote"};      // [caption, every page, code, 3 lines]
inline constexpr TSettingEntry DateLayout{3, "cboDateType"}; // [ordinal from 1, text]
inline constexpr TSettingEntry PrintConditions{2, "chkPrintOption"}; // Boolean
inline constexpr TSettingEntry PrintMaker{1, "chkPrintUser"};        // Boolean
} // namespace ReportSetting
// The five in the order they sit in the request.
std::span<const TSettingEntry> ReportSettingEntries();
// The number of condition entries the report settings level adds: its five and the print
// date's.
inline constexpr int ReportBaseEntryCount = 6;
// Where an entry sits among n conditions (1-based).
inline constexpr int SettingPosition(const TSettingEntry& e, int conditionCount) {
    return conditionCount - e.FromEnd;
}

} // namespace nuv
