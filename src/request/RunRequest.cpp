/*
 * Reads a stored request into TRunRequest. Read checks only that the request is a one-dimensional
 * array that reaches the condition data. Everything else goes through At, which gives an empty
 * Variant for a missing or out-of-range element, so a short header yields empty texts rather than
 * errors. The header's element count decides what is read: run mode and notification from 12
 * elements, report settings from 14. ConditionsFor moves the data to each run date and pairs each
 * value with the text at the same position.
 */
#include "request/RunRequest.h"

#include "request/ConditionValue.h"
#include "request/PeriodicRequest.h"

#include <nuv/Exception.h>

namespace nuv {

namespace {

const Variant& At(const Variant& a, int i) {
    // A static value gives a reference that outlives the call whenever the element is missing.
    static const Variant none;
    if (!a.IsArray() || a.ArrayDimCount() != 1 || i < a.ArrayLowBound() || i > a.ArrayHighBound())
        return none;
    return a[i];
}

std::string TextAt(const Variant& a, int i) {
    return At(a, i).ToString();
}

TTextBlock ReadTextBlock(const Variant& v) {
    TTextBlock b;
    if (!v.IsArray())
        return b;
    // Every offset is counted from the block's own lower bound, so a block that starts at 0 or at
    // 1 reads the same, and a non-array gives the defaults.
    const int low = v.ArrayLowBound();
    b.Caption = TextAt(v, low);
    b.EveryPage = At(v, low + 1).ToBoolDef(false);
    b.Code = TextAt(v, low + 2);
    for (int k = 0; k < 3; ++k)
        b.Lines[static_cast<std::size_t>(k)] = TextAt(v, low + 3 + k);
    return b;
}

const Variant* Entry(const Variant& texts, const Variant& data, const TSettingEntry& e) {
    // The position is counted back from the data's high bound: with 20 conditions, SignOff
    // (FromEnd 5) sits at 15. The entry is used only when the text at that position names the
    // expected component; otherwise nullptr leaves the default.
    const int at = SettingPosition(e, data.ArrayHighBound());
    const Variant& t = At(texts, at);
    if (!t.IsArray() || TextAt(t, t.ArrayLowBound() + 1) != e.ComponentName)
        return nullptr;
    return &data[at];
}

} // namespace

TRunRequest TRunRequest::Read(const Variant& request) {
    if (!request.IsArray() || request.ArrayDimCount() != 1 ||
        request.ArrayHighBound() < RequestAt::ConditionData)
        throw Exception("the stored request is not a request array");
    TRunRequest r;
    r.request_ = request;
    const Variant& h = request[RequestAt::Header];
    r.Program = TextAt(h, HeaderAt::Program);
    r.Company = TextAt(h, HeaderAt::Company);
    r.User = TextAt(h, HeaderAt::User);
    r.DataSource = TextAt(h, HeaderAt::DataSource);
    const std::string cls = TextAt(h, HeaderAt::RequestClass);
    // The class must be exactly one character, and a lower-case letter marks a periodic job.
    r.Periodic = cls.size() == 1 && IsPeriodicRequestClass(cls[0]);
    // The size comes from the header's high bound (its lower bound is 1), not from position 2.
    const int size = h.IsArray() ? h.ArrayHighBound() : 0;
    if (size >= RunOptionsHeaderSize) {
        r.Mode = static_cast<RunMode>(At(h, HeaderAt::RunMode).ToInt());
        r.Notify = At(h, HeaderAt::Notify).ToInt();
    }
    const Variant& texts = request[RequestAt::ConditionTexts];
    const Variant& data = request[RequestAt::ConditionData];
    if (size >= ReportHeaderSize) {
        TReportSettings& s = r.settings_;
        s.Present = true;
        s.Outputs = At(h, HeaderAt::Outputs).ToInt();
        s.HeaderText = TextAt(h, HeaderAt::HeaderText);
        if (const Variant* v = Entry(texts, data, ReportSetting::SignOff))
            s.SignOff = ReadTextBlock(*v);
        if (const Variant* v = Entry(texts, data, ReportSetting::Note))
            s.Note = ReadTextBlock(*v);
        // The date layout is read only when the entry is an array: [ordinal, text].
        if (const Variant* v = Entry(texts, data, ReportSetting::DateLayout); v && v->IsArray()) {
            s.DateLayout = At(*v, v->ArrayLowBound()).ToInt();
            s.DateLayoutText = TextAt(*v, v->ArrayLowBound() + 1);
        }
        if (const Variant* v = Entry(texts, data, ReportSetting::PrintConditions))
            s.PrintConditions = v->ToBoolDef(false);
        if (const Variant* v = Entry(texts, data, ReportSetting::PrintMaker))
            s.PrintMaker = v->ToBoolDef(false);
    }
    // FromRecord raises Exception on a bad record, so Read throws for a periodic request whose
    // schedule does not parse.
    if (request.ArrayHighBound() >= RequestAt::MovedDates)
        r.schedule_ = TSchedule::FromRecord(request[RequestAt::Schedule]);
    return r;
}

std::vector<TRunCondition> TRunRequest::ConditionsFor(const std::string& runDate) const {
    const Variant data = ConditionsForRun(request_, runDate);
    const Variant& texts = request_[RequestAt::ConditionTexts];
    std::vector<TRunCondition> out;
    // Each i is both the data position and the text position; a missing or non-array text leaves
    // Caption and Component empty.
    for (std::int64_t i = 1; i <= data.ArrayHighBound(); ++i) {
        const Variant& t = At(texts, static_cast<int>(i));
        TRunCondition c;
        if (t.IsArray()) {
            c.Caption = TextAt(t, t.ArrayLowBound());
            c.Component = TextAt(t, t.ArrayLowBound() + 1);
        }
        c.Value = data[static_cast<int>(i)];
        out.push_back(std::move(c));
    }
    return out;
}

const TRunCondition* FindCondition(const std::vector<TRunCondition>& conditions,
                                   std::string_view component) {
    // The first condition with that component wins.
    for (const TRunCondition& c : conditions)
        if (c.Component == component)
            return &c;
    return nullptr;
}

} // namespace nuv
