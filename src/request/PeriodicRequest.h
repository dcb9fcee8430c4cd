// PeriodicRequest: a periodic job's two extra request elements, and the conditions each of its
// runs uses.
//
// A periodic request is [header, condition texts, condition data, schedule record, moved-date
// rules]. The rules are [n, line 1, .., line n]: each line a DynamicEntry (ScheduleRules.h) with
// the position of its condition in the request appended as a last field. The condition data
// that is sent already has its dates moved to the first run; every later run moves them again
// from there.
#pragma once

#include <nuv/Variant.h>

#include <string>
#include <vector>

namespace nuv {

// The moved-date rules for a request whose condition texts are texts: each rule line (without
// a position) whose component is named by a condition text, with that condition's position
// appended. A rule whose condition the request does not carry has nothing to move and is left
// out (it would make every run's moving fail).
Variant MovedDateRules(const Variant& conditionTexts, const std::vector<std::string>& ruleLines);

// Widens request [header, texts, data] to a periodic one: the data's dates moved to
// firstRunDate ("YYYYMMDD"), then the schedule record and the rules. Raises Exception when the
// dates cannot be moved; the request is then unchanged.
void AddSchedule(Variant& request, const Variant& scheduleRecord, const Variant& movedDateRules,
                 const std::string& firstRunDate);

// The condition data a run uses: for a periodic request the data with the dates moved to
// runDate ("YYYYMMDD"), otherwise the data as sent. Raises Exception when the rules cannot be
// applied.
Variant ConditionsForRun(const Variant& request, const std::string& runDate);

} // namespace nuv
