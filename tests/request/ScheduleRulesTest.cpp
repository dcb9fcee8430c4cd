/*
 * Tests the rules behind periodic requests: how cycle specs, ranges and schedule records are
 * stored, how dynamic date entries are written to and read from separator-joined lines, how the
 * first run of each cycle is found, how dates shift by week and month rules, and how dynamic lines
 * rewrite a request's condition data. Most cases are traced from Monday 2026-12-07. Failures are
 * reported differently by each function. ComputeFirstRun returns "" for malformed input.
 * ShiftByRule, WeekBoundary and DynamicEntry::FromLine raise Exception for unreadable numbers.
 * ApplyDynamicDates returns an empty text for any unusable line.
 */
#include "request/ScheduleRules.h"

#include <nuv/Exception.h>
#include <nuv/RequestMarkers.h>

#include <gtest/gtest.h>

#include <string>

using namespace nuv;

namespace {

// Weekday indexes as the periodic page stores them.
enum Weekday { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// Held as a std::string so it can be concatenated directly with the field strings.
const std::string Sep(DynamicFieldSeparator);

// Joins fields with the entry separator.
std::string Fields(std::initializer_list<std::string> fields) {
    // The separator goes before every field except the first, which is found by comparing the
    // element's address with fields.begin(). So {"a","b"} gives "a"+Sep+"b", and an empty list
    // gives "".
    std::string line;
    for (const auto& f : fields)
        line += (&f == fields.begin() ? "" : Sep) + f;
    return line;
}

} // namespace

// --- records -----------------------------------------------------------------------------------

TEST(ScheduleRecords, CycleSpecsHaveTheStoredLayout) {
    // The first element is the mode code: 0 days, 1 weeks, 2 monthly, 3 hour/minute. Counts stay
    // text while weekdays are stored as ints, so Friday is 5.
    EXPECT_TRUE(CycleSpecEveryNDays("3").SameAs(Variant::ArrayOf({0, "3"})));
    EXPECT_TRUE(CycleSpecEveryNWeeks("2", Friday)
                    .SameAs(Variant::ArrayOf({1, Variant::ArrayOf({"2", 5})})));
    EXPECT_TRUE(CycleSpecMonthlyOnDay("1", "15").SameAs(
        Variant::ArrayOf({2, Variant::ArrayOf({0, "1", "15"})})));
    // The monthly params carry their own kind. Kind 0 holds the count and the day; kind 1 holds
    // the count, the ordinal and the weekday. LastWeekdayOfMonth is stored as ordinal 4.
    EXPECT_TRUE(CycleSpecMonthlyOnWeekday("2", LastWeekdayOfMonth, Friday)
                    .SameAs(Variant::ArrayOf({2, Variant::ArrayOf({1, "2", 4, 5})})));
    // Hours and minutes are zero-padded into four digits, so 1 h 5 min becomes "0105" and 0 h 30
    // min becomes "0030".
    EXPECT_TRUE(CycleSpecHourMinute(1, 5).SameAs(Variant::ArrayOf({3, "0105"})));
    EXPECT_TRUE(CycleSpecHourMinute(0, 30).SameAs(Variant::ArrayOf({3, "0030"})));
}

TEST(ScheduleRecords, ScheduleRecordCarriesTimeSpecAndRange) {
    Variant spec = CycleSpecEveryNDays("1");
    // The record is laid out as ["Y", "HH:MM", spec, range]. The int in the range picks the end: 0
    // means no end, 1 a repetition count, 2 an until-date.
    Variant rec = MakeScheduleRecord(8, 5, spec, CycleRangeUntil("20261207", "20270131"));
    EXPECT_TRUE(rec.SameAs(
        Variant::ArrayOf({"Y", "08:05", spec, Variant::ArrayOf({"20261207", 2, "20270131"})})));
    EXPECT_TRUE(CycleRangeNoEnd("20261207").SameAs(Variant::ArrayOf({"20261207", 0})));
    EXPECT_TRUE(CycleRangeRepetitions("", "10").SameAs(Variant::ArrayOf({"", 1, "10"})));
}

TEST(ScheduleRecords, DynamicEntryLinesRoundTrip) {
    // A single date two months back, on the last day of that month.
    DynamicEntry single;
    single.Kind = "1";
    single.Component = "me01";
    // Each side is written as Y or N followed by its four values, so a single entry is eight
    // fields. A range appends its End side, making thirteen.
    single.Begin = {true, "-2", 1, 2, "0"};
    single.DateType = "D";
    EXPECT_EQ(single.Line(), Fields({"1", "me01", "Y", "-2", "1", "2", "0", "D"}));

    DynamicEntry range;
    range.Kind = "0";
    range.Component = "sp03";
    range.Begin = {false, "0", 0, 0, "0"};
    range.End = {true, "1", 0, 2, "0"};
    range.DateType = "M";
    std::string line = range.Line();
    EXPECT_EQ(line, Fields({"0", "sp03", "N", "0", "0", "0", "0", "Y", "1", "0", "2", "0", "M"}));

    // A position field appended by the request is ignored.
    DynamicEntry back = DynamicEntry::FromLine(line + Sep + "3");
    // FromLine reads only the known fields, so writing the entry back drops the trailing "3".
    EXPECT_EQ(back.Line(), line);
    // In these tests Kind "0" is the range form and Kind "1" the single date.
    EXPECT_TRUE(back.IsRange());
    EXPECT_EQ(DynamicEntry::FromLine(single.Line()).Line(), single.Line());
}

TEST(ScheduleRecords, DynamicEntryWithUnreadableIndexesIsRefused) {
    // Both a non-numeric index ("x" in place of the 1) and a line cut off after the begin flag are
    // refused with an Exception, not read as defaults.
    EXPECT_THROW(DynamicEntry::FromLine(Fields({"1", "me01", "Y", "-2", "x", "2", "0", "D"})),
                 Exception);
    EXPECT_THROW(DynamicEntry::FromLine(Fields({"1", "me01", "Y"})), Exception);
}

// --- ComputeFirstRun ---------------------------------------------------------------------------

struct FirstRunCase {
    // start is a YYYYMMDD text; an expected value of "" means the cycle has no first run. The name
    // becomes the parameter's test suffix.
    const char* name;
    const char* start;
    Variant spec;
    const char* expected;
};

// The fixture exists only to carry the FirstRunCase parameter type.
class ComputeFirstRunTable : public testing::TestWithParam<FirstRunCase> {};

TEST_P(ComputeFirstRunTable, FindsTheFirstRun) {
    const FirstRunCase& c = GetParam();
    // Each result is a YYYYMMDD date on or after start, or "". For example, weekly on Sunday from
    // Monday the 7th gives the 13th. Every 2 weeks gives the 20th instead, and Friday gives the
    // 18th instead of the 11th. A monthly day the month lacks is clamped to the month's last day:
    // 31 in November gives the 30th, and 100 in December gives the 31st.
    EXPECT_EQ(ComputeFirstRun(c.start, c.spec), c.expected);
}

// 2026-12-07 is a Monday; December 2026 begins on a Tuesday and ends on a Thursday.
INSTANTIATE_TEST_SUITE_P(
    Cycles, ComputeFirstRunTable,
    testing::Values(
        FirstRunCase{"DailyIsStart", "20261207", CycleSpecEveryNDays("3"), "20261207"},
        FirstRunCase{"WeeklyLaterThisWeek", "20261207", CycleSpecEveryNWeeks("1", Friday),
                     "20261211"},
        FirstRunCase{"WeeklySameWeekday", "20261207", CycleSpecEveryNWeeks("1", Monday),
                     "20261207"},
        FirstRunCase{"WeeklyPastWeekday", "20261207", CycleSpecEveryNWeeks("1", Sunday),
                     "20261213"},
        FirstRunCase{"WeeklySaturday", "20261207", CycleSpecEveryNWeeks("1", Saturday), "20261212"},
        FirstRunCase{"EveryTwoWeeks", "20261207", CycleSpecEveryNWeeks("2", Friday), "20261218"},
        FirstRunCase{"EveryTwoWeeksPast", "20261207", CycleSpecEveryNWeeks("2", Sunday),
                     "20261220"},
        FirstRunCase{"WeeklyAcrossYear", "20261230", CycleSpecEveryNWeeks("1", Monday), "20270104"},
        FirstRunCase{"MonthlyDayAhead", "20261207", CycleSpecMonthlyOnDay("1", "15"), "20261215"},
        FirstRunCase{"MonthlyDayIsStart", "20261207", CycleSpecMonthlyOnDay("1", "7"), "20261207"},
        FirstRunCase{"MonthlyDayPast", "20261207", CycleSpecMonthlyOnDay("1", "5"), "20270105"},
        FirstRunCase{"Every3MonthsDay31", "20261207", CycleSpecMonthlyOnDay("3", "31"), "20270228"},
        FirstRunCase{"Day31InShortStartMonth", "20261107", CycleSpecMonthlyOnDay("1", "31"),
                     "20261130"},
        FirstRunCase{"Day30InLeapFebruary", "20240201", CycleSpecMonthlyOnDay("1", "30"),
                     "20240229"},
        FirstRunCase{"Day30AfterJanuary31", "20240131", CycleSpecMonthlyOnDay("1", "30"),
                     "20240229"},
        FirstRunCase{"DayBeyondAnyMonth", "20261207", CycleSpecMonthlyOnDay("1", "100"),
                     "20261231"},
        FirstRunCase{"FirstMondayIsStart", "20261207", CycleSpecMonthlyOnWeekday("1", 0, Monday),
                     "20261207"},
        FirstRunCase{"FirstFridayPast", "20261207", CycleSpecMonthlyOnWeekday("1", 0, Friday),
                     "20270101"},
        FirstRunCase{"FirstTuesday", "20261201", CycleSpecMonthlyOnWeekday("1", 0, Tuesday),
                     "20261201"},
        FirstRunCase{"SecondTuesday", "20261207", CycleSpecMonthlyOnWeekday("1", 1, Tuesday),
                     "20261208"},
        FirstRunCase{"FourthSunday", "20261207", CycleSpecMonthlyOnWeekday("1", 3, Sunday),
                     "20261227"},
        FirstRunCase{"LastMonday", "20261207", CycleSpecMonthlyOnWeekday("1", 4, Monday),
                     "20261228"},
        FirstRunCase{"LastThursdayIsMonthEnd", "20261207",
                     CycleSpecMonthlyOnWeekday("1", 4, Thursday), "20261231"},
        FirstRunCase{"Every2MonthsLastFriday", "20261207",
                     CycleSpecMonthlyOnWeekday("2", 4, Friday), "20270129"},
        FirstRunCase{"Every3MonthsFirstFriday", "20261207",
                     CycleSpecMonthlyOnWeekday("3", 0, Friday), "20270205"},
        FirstRunCase{"HourMinuteHasNone", "20261207", CycleSpecHourMinute(0, 30), ""},
        FirstRunCase{"UnknownMode", "20261207", Variant::ArrayOf({9, "1"}), ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Every one of these yields "" rather than raising. The causes are an empty or impossible start
// date, a spec that is not an array or is unassigned, a zero or non-numeric count, a weekday
// outside 0..6, an ordinal above 4, an unknown monthly kind, or monthly params that are too short.
INSTANTIATE_TEST_SUITE_P(
    Malformed, ComputeFirstRunTable,
    testing::Values(
        FirstRunCase{"EmptyStartDaily", "", CycleSpecEveryNDays("1"), ""},
        FirstRunCase{"BadStartWeekly", "20261232", CycleSpecEveryNWeeks("1", Friday), ""},
        FirstRunCase{"BadStartMonthly", "2026120", CycleSpecMonthlyOnDay("1", "15"), ""},
        FirstRunCase{"BadStartWeekday", "abcdefgh", CycleSpecMonthlyOnWeekday("1", 0, Friday), ""},
        FirstRunCase{"SpecNotAnArray", "20261207", Variant("1"), ""},
        FirstRunCase{"SpecUnassigned", "20261207", Variant(), ""},
        FirstRunCase{"WeeksNotANumber", "20261207", CycleSpecEveryNWeeks("x", Friday), ""},
        FirstRunCase{"WeeksZero", "20261207", CycleSpecEveryNWeeks("0", Friday), ""},
        FirstRunCase{"WeekdayOutOfRange", "20261207", CycleSpecEveryNWeeks("1", 7), ""},
        FirstRunCase{"NoWeekdaySelected", "20261207", CycleSpecEveryNWeeks("1", -1), ""},
        FirstRunCase{"WeeklyWithoutParams", "20261207", Variant::ArrayOf({1, "1"}), ""},
        FirstRunCase{"MonthsZero", "20261207", CycleSpecMonthlyOnDay("0", "15"), ""},
        FirstRunCase{"MonthlyDayNotANumber", "20261207", CycleSpecMonthlyOnDay("1", ""), ""},
        FirstRunCase{"MonthlyKindUnknown", "20261207",
                     Variant::ArrayOf({2, Variant::ArrayOf({3, "1", "15"})}), ""},
        FirstRunCase{"WeekdayMonthsZero", "20261207", CycleSpecMonthlyOnWeekday("0", 0, Friday),
                     ""},
        FirstRunCase{"OrdinalOutOfRange", "20261207", CycleSpecMonthlyOnWeekday("1", 5, Friday),
                     ""},
        FirstRunCase{"MonthlyTooShort", "20261207",
                     Variant::ArrayOf({2, Variant::ArrayOf({1, "1"})}), ""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- ShiftByRule and WeekBoundary ----------------------------------------------------------------

struct RuleCase {
    // base may be YYYYMMDD or YYYYMM. count and days are signed decimal texts, and an expected
    // value of "" means no date results.
    const char* base;
    const char* count;
    const char* unit; // "0" week, "1" month
    const char* days;
    const char* mode; // "0" plus/minus, "1" first day, "2" last day
    const char* expected;
};

// Traced from Monday 07: count 2 weeks lands on the 21st, then +3 days gives the 24th. Mode 1 with
// the week unit gives that week's Sunday (the 6th). Mode 2 after +1 week gives Saturday the 19th.
// With the month unit, days apply after the month move, so +1 month +5 days gives 2027-01-12. From
// 2024-01-31, +1 month clamps to 29 Feb in both mode 0 and mode 2.
TEST(ShiftByRule, MovesByWeeksAndMonths) {
    const RuleCase cases[] = {
        // Run date 2026-12-07, a Monday.
        {"20261207", "0", "0", "-1", "0", "20261206"},
        {"20261207", "2", "0", "3", "0", "20261224"},
        {"20261207", "-1", "0", "0", "0", "20261130"},
        {"20261207", "0", "0", "0", "1", "20261206"},
        {"20261207", "1", "0", "0", "2", "20261219"},
        {"20261207", "0", "0", "0", "7", "20261212"}, // any mode but 1 is the Saturday
        {"20261207", "-1", "1", "0", "1", "20261101"},
        {"20261207", "-1", "1", "0", "2", "20261130"},
        {"20261207", "1", "1", "5", "0", "20270112"},
        {"20261207", "0", "1", "-7", "0", "20261130"},
        {"20240131", "1", "1", "0", "2", "20240229"},
        {"20240131", "1", "1", "0", "0", "20240229"},
        {"20230131", "13", "1", "0", "2", "20240229"},
        {"20261207", "-12", "1", "0", "1", "20251201"},
        // Year-month values move by months only.
        {"202612", "-1", "0", "9", "1", "202611"},
        {"202612", "1", "1", "0", "2", "202701"},
        {"202403", "-13", "1", "0", "0", "202302"},
        // Unusable bases give no date.
        {"", "1", "1", "0", "0", ""},
        {"20261232", "1", "1", "0", "1", ""},
        {"20261232", "1", "1", "0", "2", ""},
        {"20261232", "0", "0", "0", "1", ""},
        {"20261232", "0", "0", "1", "0", ""},
        {"99991201", "1", "1", "0", "1", ""},
        {"99991231", "1", "0", "0", "0", ""},
    };
    // The streamed arguments identify which row failed, since the loop runs them all in one test.
    for (const auto& c : cases)
        EXPECT_EQ(ShiftByRule(c.base, c.count, c.unit, c.days, c.mode), c.expected)
            << c.base << " count " << c.count << " unit " << c.unit << " days " << c.days
            << " mode " << c.mode;
}

// Unreadable counts and days raise instead of returning "", unlike an unusable base. This covers
// non-numeric, empty, fractional and bare "-" texts, plus the out-of-range mode 3.
TEST(ShiftByRule, UnreadableRulesRaise) {
    const RuleCase cases[] = {
        {"20261207", "x", "1", "0", "1", ""},
        {"20261207", "", "0", "0", "0", ""},
        {"20261207", "0", "0", "", "0", ""},
        {"20261207", "1", "1", "1.5", "0", ""},
        {"20261207", "1", "1", "0", "3", ""},
        {"202612", "-", "1", "0", "0", ""},
        // Too long to be a number: refused before the digits could overflow.
        {"20261207", "99999999999999999999999", "1", "0", "0", ""},
        {"20261207", "1", "1", "-123456789012345678901234567890", "0", ""},
    };
    for (const auto& c : cases)
        EXPECT_THROW(ShiftByRule(c.base, c.count, c.unit, c.days, c.mode), Exception)
            << "count '" << c.count << "' days '" << c.days << "' mode " << c.mode;
}

// The arguments are a base date, a week count and a mode: 1 for the Sunday that starts the week, 2
// for the Saturday that ends it. From Monday 07, one week back gives Sunday 06 minus 7, which is
// 2026-11-29. From Thursday 2026-12-31 the week ends on Saturday 2027-01-02.
TEST(WeekBoundary, FindsSundayOrSaturday) {
    EXPECT_EQ(WeekBoundary("20261207", "0", "1"), "20261206");
    EXPECT_EQ(WeekBoundary("20261207", "0", "2"), "20261212");
    EXPECT_EQ(WeekBoundary("20261207", "-1", "1"), "20261129");
    EXPECT_EQ(WeekBoundary("20261206", "0", "1"), "20261206"); // a Sunday is its own start
    EXPECT_EQ(WeekBoundary("20261212", "0", "2"), "20261212"); // a Saturday its own end
    EXPECT_EQ(WeekBoundary("20261231", "0", "2"), "20270102");
    EXPECT_EQ(WeekBoundary("", "0", "1"), "");
    EXPECT_THROW(WeekBoundary("20261207", "one", "1"), Exception);
}

// --- ApplyDynamicDates -------------------------------------------------------------------------

namespace {

// Condition data of a request (bounds 1..5): a single date, a range panel, a plain text, a
// year-month value and a panel holding a list of single dates.
Variant ConditionData() {
    // The bounds 1..5 let each line's position field index the data directly, so positions 0 and 6
    // fall outside it.
    Variant data = Variant::CreateArray({ArrayBounds{1, 5}});
    data[1] = "20260101";
    // A range panel holds the marker, the start and the end, written with slashes. The expected
    // results show a moved side written as YYYYMMDD, while an unmoved side keeps its slashes.
    data[2] = Variant::ArrayOf({RangeMarker, "2026/01/01", "2026/01/31"});
    data[3] = "ABC";
    data[4] = "202601";
    // A ListMarker panel holds a list of dates, which ApplyDynamicDates leaves unchanged even
    // under a range line.
    data[5] = Variant::ArrayOf({ListMarker, Variant::ArrayOf({"2026/01/05"})});
    return data;
}

// The block that a periodic request hands over: [data, schedule record, [n, lines...]].
Variant Block(const Variant& data, std::initializer_list<std::string> lines) {
    // Index 0 holds the line count n and the lines occupy 1..n. With no lines the bounds are 0..0
    // and the count is 0.
    Variant list = Variant::CreateArray({ArrayBounds{0, static_cast<int>(lines.size())}});
    list[0] = static_cast<int>(lines.size());
    int i = 1;
    for (const auto& l : lines)
        list[i++] = l;
    Variant block = Variant::CreateArray({ArrayBounds{1, 3}});
    block[1] = data;
    // The record is a fixed daily schedule; the run date used for shifting comes from
    // ApplyDynamicDates' second argument.
    block[2] = MakeScheduleRecord(8, 0, CycleSpecEveryNDays("1"), CycleRangeNoEnd("20261207"));
    block[3] = list;
    return block;
}

// Builds a Kind "1" line with only the Begin side, then appends the position into the condition
// data.
std::string Single(const char* name, DateMoveRule rule, const char* type, int position) {
    DynamicEntry e;
    e.Kind = "1";
    e.Component = name;
    e.Begin = rule;
    e.DateType = type;
    return e.Line() + Sep + std::to_string(position);
}

// Builds the Kind "0" form, with Begin and End each written after the component name.
std::string Range(const char* name, DateMoveRule begin, DateMoveRule end, const char* type,
                  int position) {
    DynamicEntry e;
    e.Kind = "0";
    e.Component = name;
    e.Begin = begin;
    e.End = end;
    e.DateType = type;
    return e.Line() + Sep + std::to_string(position);
}

// The checked flag is false, so the values that follow are not applied and the entry keeps its
// stored date.
const DateMoveRule Unchecked{false, "-1", 1, 1, "0"};
// A zero shift in every field gives the run date itself: 20261207, or 202612 for a year-month
// entry.
const DateMoveRule RunDateItself{true, "0", 0, 0, "0"};
// From 2026-12-07, two months back reaches October and the last-day mode gives 20261031.
// LastMonthFirstDay gives 20261101, and ThisWeekSaturday gives 20261212.
const DateMoveRule TwoMonthsBackLastDay{true, "-2", 1, 2, "0"};
const DateMoveRule LastMonthFirstDay{true, "-1", 1, 1, "0"};
const DateMoveRule ThisWeekSaturday{true, "0", 0, 2, "0"};

} // namespace

TEST(ApplyDynamicDates, MovesCheckedSidesOnly) {
    const char* runDate = "20261207";
    struct Case {
        const char* name;
        std::string line;
        int position;
        Variant expected;
    } cases[] = {
        {"single moved", Single("me01", TwoMonthsBackLastDay, "D", 1), 1, "20261031"},
        {"single unchecked keeps entry", Single("me01", Unchecked, "D", 1), 1, "20260101"},
        {"single all zeros is run date", Single("me01", RunDateItself, "D", 1), 1, "20261207"},
        {"range start only", Range("sp02", LastMonthFirstDay, Unchecked, "D", 2), 2,
         Variant::ArrayOf({RangeMarker, "20261101", "2026/01/31"})},
        {"range end only", Range("sp02", Unchecked, ThisWeekSaturday, "D", 2), 2,
         Variant::ArrayOf({RangeMarker, "2026/01/01", "20261212"})},
        {"range both", Range("sp02", LastMonthFirstDay, RunDateItself, "D", 2), 2,
         Variant::ArrayOf({RangeMarker, "20261101", "20261207"})},
        {"year-month moved", Single("me04", LastMonthFirstDay, "M", 4), 4, "202611"},
        {"year-month all zeros", Single("me04", RunDateItself, "M", 4), 4, "202612"},
        // A panel switched to its list keeps its rows: they are not a range to move.
        {"list left alone", Range("sp05", LastMonthFirstDay, RunDateItself, "D", 5), 5,
         ConditionData()[5]},
        // A request completed twice carries two position fields; the first counts.
        {"second position ignored", Single("me01", RunDateItself, "D", 1) + Sep + "3", 1,
         "20261207"},
    };
    for (const auto& c : cases) {
        // Fresh condition data is built for every case, so no earlier case can affect this one.
        Variant result = ApplyDynamicDates(Block(ConditionData(), {c.line}), runDate);
        ASSERT_TRUE(result.IsArray()) << c.name;
        Variant expected = ConditionData();
        // The expected value differs from fresh data only at the case's own position.
        expected[c.position] = c.expected;
        EXPECT_TRUE(result.SameAs(expected)) << c.name;
    }
}

TEST(ApplyDynamicDates, AppliesEveryLineInTurn) {
    // The lines are applied in order, each to its own position, and none of them touches another's
    // slot.
    Variant block = Block(ConditionData(), {Single("me01", TwoMonthsBackLastDay, "D", 1),
                                            Range("sp02", RunDateItself, ThisWeekSaturday, "D", 2),
                                            Single("me04", LastMonthFirstDay, "M", 4)});
    Variant result = ApplyDynamicDates(block, "20261207");
    Variant expected = ConditionData();
    expected[1] = "20261031";
    expected[2] = Variant::ArrayOf({RangeMarker, "20261207", "20261212"});
    expected[4] = "202611";
    EXPECT_TRUE(result.SameAs(expected));
    // The result is a separate array, so the caller's block keeps its original data.
    EXPECT_TRUE(block[1].SameAs(ConditionData())) << "the block itself is not changed";
    // A block with no lines returns the condition data unchanged.
    EXPECT_TRUE(ApplyDynamicDates(Block(ConditionData(), {}), "20261207").SameAs(ConditionData()));
}

TEST(ApplyDynamicDates, AnyUnusableLineGivesEmptyText) {
    const std::string moved = Single("me01", RunDateItself, "D", 1);
    // Cutting at the last separator removes the appended position field and leaves a bare entry
    // line.
    const std::string noPosition = moved.substr(0, moved.rfind(Sep));
    struct Case {
        const char* name;
        Variant block;
    } cases[] = {
        {"no position field", Block(ConditionData(), {noPosition})},
        {"position not a number", Block(ConditionData(), {noPosition + Sep + "x"})},
        {"position below the data", Block(ConditionData(), {Single("me01", Unchecked, "D", 0)})},
        {"position beyond the data", Block(ConditionData(), {Single("me01", Unchecked, "D", 6)})},
        {"range on a plain text",
         Block(ConditionData(), {Range("me01", RunDateItself, Unchecked, "D", 3)})},
        {"count not a number",
         Block(ConditionData(), {Single("me01", {true, "x", 1, 1, "0"}, "D", 1)})},
        {"unknown month mode",
         Block(ConditionData(), {Single("me01", {true, "1", 1, 5, "0"}, "D", 1)})},
        {"fewer lines than counted",
         [] {
             Variant b = Block(ConditionData(), {Single("me01", RunDateItself, "D", 1)});
             // The count now claims 2 lines while only index 1 holds one.
             b[3][0] = 2;
             return b;
         }()},
        {"block with bounds 0..2", Variant::ArrayOf({ConditionData(), Variant(), Variant()})},
        {"block not an array", Variant("x")},
    };
    // Every case is expected to return Variant("") rather than throwing, unlike ShiftByRule, which
    // raises on unreadable rules.
    for (const auto& c : cases) {
        Variant result = ApplyDynamicDates(c.block, "20261207");
        EXPECT_TRUE(result.SameAs(Variant(""))) << c.name;
    }
}
