/*
 * Checks a request's shape before any job is made from it. CheckRequestShape walks the top array,
 * then the header, the condition texts and values, and for a periodic request the schedule and the
 * moved-date rules, filling a TJobRequest as it goes. Each refusal goes through Refuse, which
 * throws ERequestRefused with a message naming the element at fault, so the first wrong element
 * ends the check. Errors thrown by the schedule, panel and moved-date readers are caught and
 * turned into refusals with their own message.
 */
#include "check/RequestCheck.h"

#include "request/ConditionValue.h"
#include "request/PeriodicRequest.h"
#include "request/RequestLayout.h"
#include "request/ScheduleRules.h"
#include "platform/AsciiText.h"
#include "support/LibStrs.h"

#include <cmath>

namespace nuv {

namespace {

// Never returns, and callers rely on that: after the try around ReadPanelValue, p is read as set
// because a failed read has already thrown.
[[noreturn]] void Refuse(const std::string& why) {
    throw ERequestRefused(why);
}

// Bounds check of a one-dimensional array: low..high, high unchecked when -2.
bool IsArray1(const Variant& v, int low, int high = -2) {
    // Callers that pass no high bound compare the upper bound themselves afterwards, as the
    // condition arrays are against the header's count.
    return v.IsArray() && v.ArrayDimCount() == 1 && v.ArrayLowBound() == low &&
           (high == -2 || v.ArrayHighBound() == high);
}

std::string Where(int i) {
    return "header element " + std::to_string(i);
}

// The header's positions are read by name; the table of names gives the messages' wording.
std::string What(int i) {
    return std::string(HeaderFieldName(i));
}

const Variant& HeaderText(const Variant& h, int i, bool nonEmpty) {
    const std::string what = What(i);
    const Variant& v = h[i];
    if (!v.IsText())
        Refuse(Where(i) + " (" + what + ") must be a text, not " + v.TypeName());
    if (nonEmpty && detail::Trim(v.ToString()).empty())
        Refuse(Where(i) + " (" + what + ") is empty");
    return v;
}

int HeaderInt(const Variant& h, int i, int low, int high) {
    const std::string what = What(i);
    const Variant& v = h[i];
    // A Double counts as an integer only without a fraction and below 2e9 in size, so 3.0 gives 3
    // while 3.5 or 3e9 is refused; the bound keeps ToInt within int.
    bool whole = v.Type() == VarType::Integer ||
                 (v.Type() == VarType::Double && std::floor(v.ToDouble()) == v.ToDouble() &&
                  std::fabs(v.ToDouble()) < 2e9);
    if (!whole)
        Refuse(Where(i) + " (" + what + ") must be an integer, not " + v.TypeName() + " '" +
               v.ToString() + "'");
    int n = v.ToInt();
    if (n < low || n > high)
        Refuse(Where(i) + " (" + what + ") is " + std::to_string(n) + ", outside " +
               std::to_string(low) + ".." + std::to_string(high));
    return n;
}

double HeaderDate(const Variant& h, int i) {
    const std::string what = What(i);
    const Variant& v = h[i];
    if (v.Type() != VarType::Date)
        Refuse(Where(i) + " (" + what + ") must be a date-time, not " + v.TypeName());
    double d = v.ToDate();
    // Written negated so that a NaN, which fails both comparisons, is refused as well.
    if (!(d > 0 && d < 2958466)) // 9999-12-31
        Refuse(Where(i) + " (" + what + ") is not a usable date-time");
    return d;
}

// The element types a plain (non-panel) condition array may hold; an array or any other type
// inside it is refused as nesting.
bool IsPlain(const Variant& v) {
    switch (v.Type()) {
    case VarType::Text:
    case VarType::ByteText:
    case VarType::Integer:
    case VarType::Double:
    case VarType::Boolean:
    case VarType::Date:
    case VarType::Empty:
    case VarType::Null:
        return true;
    default:
        return false;
    }
}

void CheckConditionValue(const Variant& v, int i) {
    const std::string where = "condition data element " + std::to_string(i);
    if (v.IsEmptyOrNull())
        Refuse(where + " is " + (v.IsNull() ? "Null" : "unassigned"));
    // A text, or a check box's state as a Boolean (the report settings send their printing
    // options so).
    if (v.IsText() || v.Type() == VarType::Boolean)
        return;
    if (!v.IsArray() || v.ArrayDimCount() != 1)
        Refuse(where + " must be a text, a Boolean or a one-dimensional array, not " +
               v.TypeName());
    // A panel's value starts at 0 in a request; an array that starts elsewhere is a plain one.
    if (v.ArrayLowBound() == 0 && HasPanelMark(v)) {
        std::optional<TPanelValue> p;
        try {
            p = ReadPanelValue(v);
        } catch (const EPanelValue& e) {
            Refuse(where + " " + e.what());
        }
        if (p->IsRange() && !p->AllTexts())
            Refuse(where + " is a range but not [code 4, begin text, end text]");
        // Runs only for a list: a range was already checked to hold texts only, while every cell
        // of every list row must be a text.
        for (std::size_t k = 0; !p->IsRange() && k < p->Rows.size(); ++k)
            for (const Variant& cell : p->Rows[k])
                if (!cell.IsText())
                    Refuse(where + " is a list whose row " + std::to_string(k + 1) +
                           " holds a value that is not a text");
        return;
    }
    for (std::int64_t k = v.ArrayLowBound(); k <= v.ArrayHighBound(); ++k)
        if (!IsPlain(v[int(k)]))
            Refuse(where + " holds a nested " + v[int(k)].TypeName() + " at index " +
                   std::to_string(k));
}

void CheckDynamicList(const Variant& request, const TJobRequest& job) {
    const Variant& list = request[RequestAt::MovedDates];
    if (!IsArray1(list, 0) || list.ArrayHighBound() < 0)
        Refuse("request element 4 (the moved-date rules) must be an array [n, line 1, ..]");
    // The count must be a true Integer; a Double 2.0 is refused here, unlike in HeaderInt.
    if (list[0].Type() != VarType::Integer || list[0].ToInt() != list.ArrayHighBound())
        Refuse("request element 4 must start with its number of lines, " +
               std::to_string(list.ArrayHighBound()) + ", not '" + list[0].ToString() + "'");
    const Variant& data = request[RequestAt::ConditionData];
    for (int i = 1; i <= list.ArrayHighBound(); ++i) {
        const std::string where = "moved-date rule " + std::to_string(i);
        if (!list[i].IsText())
            Refuse(where + " is not a text");
        const std::string line = list[i].ToString();
        DynamicEntry e;
        try {
            e = DynamicEntry::FromLine(line);
        } catch (const Exception& ex) {
            Refuse(where + " cannot be read: " + ex.what());
        }
        if (e.Kind != DynamicSingleDate && e.Kind != DynamicDateRange)
            Refuse(where + " has the unknown kind '" + e.Kind + "'");
        const std::string pos = DynamicEntry::PositionFieldOf(line);
        // at stays 0 when the position field is not wholly a number (stoi throws, or "3x" leaves
        // characters unused), so the range check below refuses it and the message shows the field
        // as sent.
        int at = 0;
        try {
            std::size_t used = 0;
            at = std::stoi(pos, &used);
            if (used != pos.size())
                at = 0;
        } catch (const std::exception&) {
        }
        if (at < 1 || at > job.ConditionCount)
            Refuse(where + " points at condition '" + pos + "', not one of 1.." +
                   std::to_string(job.ConditionCount));
        const Variant& v = data[at];
        // A range rule needs its condition to be a one-dimensional array reaching at least index
        // 2; a single-date rule needs a text.
        if (e.IsRange() ? !(v.IsArray() && v.ArrayDimCount() == 1 && v.ArrayHighBound() >= 2)
                        : !v.IsText())
            Refuse(where + " is a " + (e.IsRange() ? "range" : "single date") +
                   " rule but condition " + std::to_string(at) + " is not one");
    }
}

} // namespace

TJobRequest CheckRequestShape(const Variant& request) {
    if (!request.IsArray() || request.ArrayDimCount() != 1 || request.ArrayLowBound() != 0)
        Refuse("the request must be an array [header, condition texts, condition data]");
    const int top = request.ArrayHighBound();
    // 0..2 is a plain request; 0..4 adds the schedule at 3 and the moved-date rules at 4.
    if (top != 2 && top != 4)
        Refuse("the request has elements 0.." + std::to_string(top) +
               "; it must have 0..2, or 0..4 for a periodic job");

    const Variant& h = request[RequestAt::Header];
    if (!h.IsArray() || h.ArrayDimCount() != 1 || h.ArrayLowBound() != 1)
        Refuse("the header (request element 0) must be an array with lower bound 1");
    const int size = h.ArrayHighBound();
    if (size != BaseHeaderSize && size != RunOptionsHeaderSize && size != ReportHeaderSize)
        Refuse("the header has " + std::to_string(size) + " elements; it must have 9, 12 or 14");
    // Every header element must be assigned before the typed checks, so those report only wrong
    // types and ranges.
    for (int i = 1; i <= size; ++i)
        if (h[i].IsEmptyOrNull())
            Refuse(Where(i) + " is " + (h[i].IsNull() ? "Null" : "unassigned"));

    TJobRequest job;
    // The program is trimmed and upper-cased; the user code is trimmed with its case kept; company
    // and data source are kept exactly as sent.
    job.Program = UpperAscii(detail::Trim(HeaderText(h, HeaderAt::Program, true).ToString()));
    // With low and high both equal to size, the header must state its own length: a 12-element
    // header must hold 12 there.
    HeaderInt(h, HeaderAt::HeaderSize, size, size);
    job.ConditionCount = HeaderInt(h, HeaderAt::ConditionCount, 0, 10000);
    job.Company = HeaderText(h, HeaderAt::Company, false).ToString();
    job.UserCode = std::string(detail::Trim(HeaderText(h, HeaderAt::User, true).ToString()));
    job.DataSource = HeaderText(h, HeaderAt::DataSource, false).ToString();
    // The request time is the default run time; a header with run options replaces it with its own
    // run time below.
    job.RunAt = HeaderDate(h, HeaderAt::RequestTime);
    // Only checked to be a text; its value is not kept.
    HeaderText(h, HeaderAt::ServerClass, false);
    const std::string cls = HeaderText(h, HeaderAt::RequestClass, true).ToString();
    // Exactly one ASCII letter, whose class decides below whether the job is periodic.
    if (cls.size() != 1 || !((cls[0] >= 'A' && cls[0] <= 'Z') || (cls[0] >= 'a' && cls[0] <= 'z')))
        Refuse(Where(HeaderAt::RequestClass) + " (request class) must be one letter, not '" + cls +
               "'");
    job.Periodic = IsPeriodicRequestClass(cls[0]);
    // Shorter headers leave RunMode and NotifyMode at the TJobRequest defaults.
    if (size >= RunOptionsHeaderSize) {
        job.RunMode = HeaderInt(h, HeaderAt::RunMode, 0, 2);
        job.RunAt = HeaderDate(h, HeaderAt::RunAt);
        job.NotifyMode = HeaderInt(h, HeaderAt::Notify, 1, 4);
    }
    if (size >= ReportHeaderSize) {
        // Checked for range and type only; neither value is stored in the job.
        HeaderInt(h, HeaderAt::Outputs, 1, 7);
        HeaderText(h, HeaderAt::HeaderText, false);
    }

    const int n = job.ConditionCount;
    const Variant& texts = request[RequestAt::ConditionTexts];
    const Variant& data = request[RequestAt::ConditionData];
    if (!IsArray1(texts, 1))
        Refuse("the condition texts (request element 1) must be an array with lower bound 1");
    if (!IsArray1(data, 1))
        Refuse("the condition data (request element 2) must be an array with lower bound 1");
    // E.g. a header counting 3 conditions needs both arrays to run 1..3.
    if (texts.ArrayHighBound() != n || data.ArrayHighBound() != n)
        Refuse("the header counts " + std::to_string(n) + " conditions but there are " +
               std::to_string(texts.ArrayHighBound()) + " condition texts and " +
               std::to_string(data.ArrayHighBound()) + " condition values");
    for (int i = 1; i <= n; ++i) {
        const Variant& t = texts[i];
        // The pair is read from the text element's own low bound, whatever it is; the second text,
        // the component name, must not be blank.
        if (!t.IsArray() || t.ArrayCount() != 2 || !t[t.ArrayLowBound()].IsText() ||
            !t[t.ArrayLowBound() + 1].IsText() ||
            detail::Trim(t[t.ArrayLowBound() + 1].ToString()).empty())
            Refuse("condition text element " + std::to_string(i) +
                   " must be [caption, component name] with a component name");
        CheckConditionValue(data[i], i);
    }

    // Both directions are enforced: a periodic class needs elements 3 and 4, and those elements
    // need a periodic class.
    if (job.Periodic != (top == 4))
        Refuse(job.Periodic ? "a periodic request (request class '" + cls +
                                  "') needs the schedule and the moved-date rules as elements 3 "
                                  "and 4"
                            : "the request has a schedule but its class '" + cls +
                                  "' is not that of a periodic job (lower case)");
    if (job.Periodic) {
        // A periodic job needs the run options header, since only that carries a run mode, and the
        // mode must be AtTime.
        if (size < RunOptionsHeaderSize || job.RunMode != static_cast<int>(RunMode::AtTime))
            Refuse("a periodic request must have run mode 2 (at the given time)");
        try {
            job.Schedule = TSchedule::FromRecord(request[RequestAt::Schedule]);
        } catch (const ERequestRefused&) {
            throw;
        } catch (const Exception& e) {
            Refuse(e.what());
        }
        // Runs after ConditionCount is set, since each rule's condition position is checked
        // against it.
        CheckDynamicList(request, job);
        try {
            // A trial application of the rules at the schedule's start; its result is dropped and
            // it serves only to prove the rules can be applied.
            ConditionsForRun(request, job.Schedule->Start);
        } catch (const Exception& e) {
            Refuse(std::string("the moved-date rules cannot be applied: ") + e.what());
        }
    }
    return job;
}

} // namespace nuv
