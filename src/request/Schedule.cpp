/*
 * Parses a schedule record into TSchedule and computes run times as fixed-width "YYYY-MM-DD
 * hh:mm:ss" texts, so runs are ordered by plain text comparison. FromRecord checks every part and
 * reports each fault through Bad. FirstRun finds the first run not before a given time. NextRun
 * steps on from a run through Candidate, and Ended stops the chain. UpcomingRuns chains the two.
 * Modes 0 to 2 step by calendar date and put the fixed Hour:Minute back on each date; mode 3 adds
 * minutes to the previous time.
 */
#include "request/Schedule.h"

#include "request/ScheduleRules.h"
#include "platform/DateTime.h"
#include "support/LibStrs.h"
#include <nuv/Exception.h>

#include <cmath>
#include <cstdio>

namespace nuv {

namespace {

const char* const WeekdayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                    "Thursday", "Friday", "Saturday"};
const char* const OrdinalNames[] = {"first", "second", "third", "fourth", "last"};

// Every reading fault carries the same prefix, followed by the part that failed.
[[noreturn]] void Bad(const std::string& what) {
    throw Exception("The schedule cannot be read: " + what);
}

// Accepts a text or an integer Variant. A text must be a whole number once trimmed: " 12 " gives
// 12 but "12a" is refused because not every character was used. The range is checked after
// conversion, so weekday 7 is reported as outside 0..6.
int WholeNumber(const Variant& v, const char* what, int low, int high) {
    int n = 0;
    try {
        if (v.IsText()) {
            std::string s(detail::Trim(v.ToString()));
            std::size_t used = 0;
            n = std::stoi(s, &used);
            if (used != s.size())
                throw Exception("");
        } else if (v.Type() == VarType::Integer) {
            n = v.ToInt();
        } else {
            throw Exception("");
        }
    } catch (const std::exception&) {
        Bad(std::string(what) + " is '" + v.ToString() + "', not a whole number");
    }
    if (n < low || n > high)
        Bad(std::string(what) + " " + std::to_string(n) + " is outside " + std::to_string(low) +
            ".." + std::to_string(high));
    return n;
}

const Variant& Part(const Variant& a, int i, const char* what) {
    // The index is absolute, not counted from the array's lower bound; a non-array or an index out
    // of bounds reports the part as missing.
    if (!a.IsArray() || a.ArrayDimCount() != 1 || i < a.ArrayLowBound() || i > a.ArrayHighBound())
        Bad(std::string(what) + " is missing");
    return a[i];
}

std::string DateText8(const Variant& v, const char* what) {
    std::string s = v.ToString();
    // A text of any length other than 8 is refused, and so is one for which DateFromYYYYMMDD
    // returns 0.
    if (s.size() != 8 || DateFromYYYYMMDD(s) == 0)
        Bad(std::string(what) + " '" + s + "' is not a date YYYYMMDD");
    return s;
}

// A date YYYYMMDD with hour 7 and minute 30 gives "YYYY-MM-DD 07:30:00". A date of the wrong
// length, such as an empty one, gives an empty text, which the callers take as no run.
std::string Join(const std::string& date8, int hour, int minute) {
    if (date8.size() != 8)
        return {};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4s-%.2s-%.2s %02d:%02d:00", date8.c_str(), date8.c_str() + 4,
                  date8.c_str() + 6, hour, minute);
    return buf;
}

std::string Slashed(const std::string& date8) {
    // Turns YYYYMMDD into YYYY/MM/DD for Describe.
    return date8.substr(0, 4) + "/" + date8.substr(4, 2) + "/" + date8.substr(6, 2);
}

} // namespace

std::string TimeText(double dateTime) {
    DateTimeParts p = DecodeDateTime(dateTime);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second);
    return buf;
}

// Any text that does not give six numbers, or that EncodeDateTime rejects, gives 0; SkipAhead
// takes 0 as an unreadable run.
double TimeValue(const std::string& t) {
    DateTimeParts p;
    if (std::sscanf(t.c_str(), "%d-%d-%d %d:%d:%d", &p.year, &p.month, &p.day, &p.hour, &p.minute,
                    &p.second) != 6)
        return 0;
    try {
        return EncodeDateTime(p);
    } catch (const Exception&) {
        return 0;
    }
}

std::string RunDateOf(const std::string& t) {
    // Takes characters 0-3, 5-6 and 8-9 of "YYYY-MM-DD ...", which gives YYYYMMDD; a text shorter
    // than 10 gives an empty one.
    return t.size() >= 10 ? t.substr(0, 4) + t.substr(5, 2) + t.substr(8, 2) : std::string();
}

std::string NowText() {
    return TimeText(Now());
}

TSchedule TSchedule::FromRecord(const Variant& record) {
    // The record is [flag, time, cycle, range] with bounds exactly 0..3.
    if (!record.IsArray() || record.ArrayDimCount() != 1 || record.ArrayLowBound() != 0 ||
        record.ArrayHighBound() != 3)
        Bad("the schedule record must be an array 0..3");
    TSchedule s;
    if (record[0].ToString() != "Y")
        Bad("element 0 of the schedule record must be \"Y\"");
    const std::string time = record[1].ToString();
    int h = -1, m = -1;
    char tail = 0;
    // The %c must find nothing: "07:30" gives 7 and 30, but "7:300" has length 5 and scans a tail,
    // so three fields come back and it is refused.
    if (time.size() != 5 || std::sscanf(time.c_str(), "%2d:%2d%c", &h, &m, &tail) != 2 || h < 0 ||
        h > 23 || m < 0 || m > 59)
        Bad("the execution time '" + time + "' is not hh:mm");
    s.Hour = h;
    s.Minute = m;

    // The cycle is kept as sent, because ComputeFirstRun takes it in that form.
    s.CycleSpec = record[2];
    const Variant& spec = s.CycleSpec;
    if (!spec.IsArray() || spec.ArrayDimCount() != 1 || spec.ArrayLowBound() != 0 ||
        spec.ArrayHighBound() != 1)
        Bad("the cycle must be an array [mode, parameters]");
    // Parameter shapes: mode 0 a day count; 1 [weeks, weekday]; 2 [kind, months, day] or [kind,
    // months, ordinal, weekday]; 3 an HHMM text.
    s.Mode = WholeNumber(spec[0], "the cycle mode", 0, 3);
    switch (s.Mode) {
    case 0:
        s.Every = WholeNumber(spec[1], "the number of days", 1, 3660);
        break;
    case 1:
        s.Every =
            WholeNumber(Part(spec[1], 0, "the number of weeks"), "the number of weeks", 1, 520);
        s.Weekday = WholeNumber(Part(spec[1], 1, "the weekday"), "the weekday", 0, 6);
        break;
    case 2:
        s.MonthlyKind = WholeNumber(Part(spec[1], 0, "the monthly kind"), "the monthly kind", 0, 1);
        s.Every =
            WholeNumber(Part(spec[1], 1, "the number of months"), "the number of months", 1, 120);
        if (s.MonthlyKind == 0) {
            s.Day = WholeNumber(Part(spec[1], 2, "the day of the month"), "the day of the month", 1,
                                31);
        } else {
            s.Ordinal = WholeNumber(Part(spec[1], 2, "the week of the month"),
                                    "the week of the month", 0, 4);
            s.Weekday = WholeNumber(Part(spec[1], 3, "the weekday"), "the weekday", 0, 6);
        }
        break;
    case 3: {
        const std::string hm = spec[1].ToString();
        if (hm.size() != 4 || hm.find_first_not_of("0123456789") != std::string::npos)
            Bad("the interval '" + hm + "' is not four digits HHMM");
        // "0130" gives 90 minutes and "0000" is refused; the largest value is "9999", 99 * 60 + 99
        // = 6039.
        s.Every = std::stoi(hm.substr(0, 2)) * 60 + std::stoi(hm.substr(2, 2));
        if (s.Every <= 0)
            Bad("the interval of hours and minutes is zero");
        break;
    }
    }

    // The range is [start, end rule, runs or end date]; end rule 0 has no third element.
    const Variant& range = record[3];
    s.Start = DateText8(Part(range, 0, "the start date"), "the start date");
    s.RangeKind = WholeNumber(Part(range, 1, "the end rule"), "the end rule", 0, 2);
    if (s.RangeKind == 1)
        s.Repetitions =
            WholeNumber(Part(range, 2, "the number of runs"), "the number of runs", 1, 100000);
    if (s.RangeKind == 2) {
        s.End = DateText8(Part(range, 2, "the end date"), "the end date");
        // A text comparison orders two YYYYMMDD dates correctly.
        if (s.End < s.Start)
            Bad("the end date " + s.End + " is before the start date " + s.Start);
    }
    // Mode 3 starts at Start itself, so only the calendar modes need a computed first occurrence.
    if (s.Mode != 3 && ComputeFirstRun(s.Start, s.CycleSpec).empty())
        Bad("no first run can be computed from the start date " + s.Start);
    return s;
}

std::string TSchedule::Candidate(const std::string& last) const {
    // The calendar modes use only the date part and put Hour:Minute back on it.
    const std::string date = RunDateOf(last);
    switch (Mode) {
    case 0:
        return Join(ShiftDate(Variant(date), "D", Every), Hour, Minute);
    case 1:
        return Join(ShiftDate(Variant(date), "D", 7 * Every), Hour, Minute);
    case 2: {
        // Monthly: from the first of last's month, shift Every months, then find that month's day
        // or weekday with a one-month cycle.
        const std::string month = ShiftDate(Variant(date.substr(0, 6) + "01"), "M", Every);
        Variant spec = MonthlyKind == 0 ? CycleSpecMonthlyOnDay("1", std::to_string(Day))
                                        : CycleSpecMonthlyOnWeekday("1", Ordinal, Weekday);
        return Join(ComputeFirstRun(month, spec), Hour, Minute);
    }
    default:
        // Only mode 3 reaches here, since FromRecord limits Mode to 0..3; 90 minutes add 90 / 1440
        // of a day.
        return TimeText(TimeValue(last) + Every / 1440.0);
    }
}

bool TSchedule::Ended(const std::string& run, int runsDone) const {
    // runsDone counts the runs already made: with Repetitions 3, runsDone 3 ends the schedule.
    if (RangeKind == 1 && runsDone >= Repetitions)
        return true;
    // Only the date is compared, so any run on the End date still counts.
    if (RangeKind == 2 && RunDateOf(run) > End)
        return true;
    return false;
}

std::string TSchedule::SkipAhead(const std::string& run, const std::string& notBefore) const {
    // Minutes from one run to the next, for the cycles of a fixed length.
    long long step = 0;
    switch (Mode) {
    case 0:
        // Mode 0 with Every 2 steps 2880 minutes; with 14400 minutes to go that is 5 cycles, less
        // one leaves 4, so the skip covers 8 days and Candidate makes the last step to exactly
        // notBefore.
        step = 1440LL * Every;
        break;
    case 1:
        step = 7 * 1440LL * Every;
        break;
    case 3:
        step = Every;
        break;
    default:
        return run; // months differ in length: the caller steps through them
    }
    const double from = TimeValue(run), to = TimeValue(notBefore);
    // A 0 means the run text could not be read; when notBefore is not after the run there is
    // nothing to skip.
    if (from == 0 || to <= from)
        return run;
    // Whole minutes between the two, less one cycle, so the caller's steps land exactly.
    const long long minutes = std::llround((to - from) * 1440.0);
    const long long cycles = minutes / step - 1;
    if (cycles <= 0)
        return run;
    // Runs sit on whole minutes; the sum is exact to far below the millisecond TimeText rounds to.
    return TimeText(from + double(cycles * step) / 1440.0);
}

std::string TSchedule::FirstRun(const std::string& notBefore) const {
    // Mode 3 begins on Start at Hour:Minute; the other modes begin on the first cycle day from
    // Start.
    std::string run = Mode == 3 ? Join(Start, Hour, Minute)
                                : Join(ComputeFirstRun(Start, CycleSpec), Hour, Minute);
    // Occurrences before the job was accepted cannot run any more: the schedule starts with
    // the first one still ahead. A start long past is not walked through run by run.
    try {
        if (!run.empty() && run < notBefore)
            run = SkipAhead(run, notBefore);
        // The guard stops after a million steps; if it is hit, the run is still before notBefore
        // and the result below is empty.
        for (int guard = 0; !run.empty() && run < notBefore && guard < 1000000; ++guard)
            run = Candidate(run);
    } catch (const Exception&) {
        run.clear(); // the cycle left the calendar
    }
    // Ended with 0 runs done only rejects a first run past the end date, since Repetitions is at
    // least 1.
    return run.empty() || run < notBefore || Ended(run, 0) ? std::string() : run;
}

std::string TSchedule::NextRun(const std::string& last, int runsDone) const {
    std::string next;
    try {
        next = Candidate(last);
    } catch (const Exception&) {
        // The cycle left the calendar (beyond the year 9999): nothing comes after last.
    }
    return next.empty() || Ended(next, runsDone) ? std::string() : next;
}

std::vector<std::string> TSchedule::UpcomingRuns(const std::string& notBefore, int max) const {
    std::vector<std::string> runs;
    // runs.size() after the push counts last as done, so Repetitions 2 yields two runs before
    // NextRun returns empty. A max of 0 or less gives an empty list, though FirstRun is still
    // computed.
    for (std::string run = FirstRun(notBefore); !run.empty() && static_cast<int>(runs.size()) < max;
         run = NextRun(run, static_cast<int>(runs.size())))
        runs.push_back(run);
    return runs;
}

// Mode 1, Every 2, Weekday 1 at 09:00 gives "every 2 weeks on Monday at 09:00, from YYYY/MM/DD";
// mode 3 with 90 gives "every 1 h 30 min from 09:00".
std::string TSchedule::Describe() const {
    char at[16];
    std::snprintf(at, sizeof at, "%02d:%02d", Hour, Minute);
    std::string d;
    switch (Mode) {
    case 0:
        d = Every == 1 ? "every day" : "every " + std::to_string(Every) + " days";
        d += std::string(" at ") + at;
        break;
    case 1:
        d = (Every == 1 ? std::string("every week") : "every " + std::to_string(Every) + " weeks") +
            " on " + WeekdayNames[Weekday] + " at " + at;
        break;
    case 2:
        d = Every == 1 ? "every month" : "every " + std::to_string(Every) + " months";
        // The name tables are indexed by values FromRecord has already checked; Ordinal 4 reads as
        // "last".
        d += MonthlyKind == 0
                 ? " on day " + std::to_string(Day)
                 : std::string(" on the ") + OrdinalNames[Ordinal] + " " + WeekdayNames[Weekday];
        d += std::string(" at ") + at;
        break;
    default:
        d = "every";
        if (Every >= 60)
            d += " " + std::to_string(Every / 60) + " h";
        if (Every % 60)
            d += " " + std::to_string(Every % 60) + " min";
        d += std::string(" from ") + at;
    }
    d += ", from " + Slashed(Start);
    if (RangeKind == 1)
        d +=
            ", ending after " + std::to_string(Repetitions) + (Repetitions == 1 ? " run" : " runs");
    else if (RangeKind == 2)
        d += ", ending on " + Slashed(End);
    return d;
}

} // namespace nuv
