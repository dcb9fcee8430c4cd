/*
 * Builds a periodic request's moved-date rules and applies them through ApplyDynamicDates to the
 * condition data. AddSchedule applies them once, at the first run date, when it widens the
 * request. ConditionsForRun applies them again to the stored data for each run date. Both pass the
 * same three-part block from RuleBlock, so each rule line must end with the condition position
 * that MovedDateRules appends.
 */
#include "request/PeriodicRequest.h"

#include "request/RequestLayout.h"
#include "request/ScheduleRules.h"

#include <nuv/Exception.h>

#include <cstdint>

namespace nuv {

namespace {

// The block the date rules work on: [condition data, schedule record, rules], bounds 1..3.
Variant RuleBlock(const Variant& data, const Variant& record, const Variant& rules) {
    Variant block = Variant::CreateArray({ArrayBounds{1, 3}});
    block[1] = data;
    block[2] = record;
    block[3] = rules;
    return block;
}

} // namespace

Variant MovedDateRules(const Variant& conditionTexts, const std::vector<std::string>& ruleLines) {
    std::vector<std::string> lines;
    for (const std::string& line : ruleLines) {
        const std::string name = DynamicEntry::ComponentOf(line);
        // The break keeps only the first matching condition, so a component named twice gets the
        // position of its first text. A rule line that matches no text is dropped.
        for (std::int64_t j = conditionTexts.ArrayLowBound(); j <= conditionTexts.ArrayHighBound();
             ++j) {
            const Variant& t = conditionTexts[static_cast<int>(j)];
            if (t.IsArray() && t[1].ToString() == name) {
                lines.push_back(line + std::string(DynamicFieldSeparator) + std::to_string(j));
                break;
            }
        }
    }
    Variant list = Variant::CreateArray({ArrayBounds{0, static_cast<int>(lines.size())}});
    list[0] = static_cast<int>(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        list[static_cast<int>(i) + 1] = lines[i];
    return list;
}

void AddSchedule(Variant& request, const Variant& scheduleRecord, const Variant& movedDateRules,
                 const std::string& firstRunDate) {
    // The moved data is computed and checked before the request is touched, so a throw leaves the
    // request as it was.
    const Variant moved = ApplyDynamicDates(
        RuleBlock(request[RequestAt::ConditionData], scheduleRecord, movedDateRules),
        firstRunDate);
    if (!moved.IsArray())
        throw Exception("The dates of the conditions cannot be moved to the first run " +
                        firstRunDate);
    request[RequestAt::ConditionData] = moved;
    // The array is widened to 0..4 before elements 3 and 4 are written.
    request.ArrayRedim(RequestAt::MovedDates);
    request[RequestAt::Schedule] = scheduleRecord;
    request[RequestAt::MovedDates] = movedDateRules;
}

Variant ConditionsForRun(const Variant& request, const std::string& runDate) {
    // A request whose high bound is below 4 is not periodic, so its data is returned unchanged.
    if (request.ArrayHighBound() < RequestAt::MovedDates)
        return request[RequestAt::ConditionData];
    Variant moved = ApplyDynamicDates(RuleBlock(request[RequestAt::ConditionData],
                                                request[RequestAt::Schedule],
                                                request[RequestAt::MovedDates]),
                                      runDate);
    if (!moved.IsArray())
        throw Exception("a rule does not fit the condition it points at");
    return moved;
}

} // namespace nuv
