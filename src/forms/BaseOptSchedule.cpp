// The schedule of TfrmBaseOpt's periodic page: the cycle and schedule records built from the
// page, the completion of a periodic request (schedule record, moved dates of the first run, the
// changing-date rules), and the runs the schedule will make, as the page lists them.
#include "forms/BaseOpt.h"

#include "controls/SelectPnl.h"
#include "forms/PeriodFields.h"
#include "request/PeriodicRequest.h"
#include "request/RequestLayout.h"
#include "request/Schedule.h"
#include "request/ScheduleRules.h"
#include "platform/AsciiText.h"
#include "platform/DateTime.h"
#include "runtime/FieldChecks.h"
#include "runtime/NuMsg.h"
#include "support/LibStrs.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <utility>

namespace nuv {

using namespace periodfields;

namespace {

const char* const WeekdayShortNames[] = {"日", "一", "二", "三", "四", "五", "六"};

// Reasons the next-runs list gives instead of runs.
const char* const StartDateMissing = "請輸入正確的開始日期";
const char* const EndDateMissing = "請輸入正確的結束日期";
const char* const EndBeforeStart = "結束日期早於開始日期";
const char* const CycleIncomplete = "週期設定不完整";

} // namespace

// --- the records -----------------------------------------------------------------------------

void TfrmBaseOpt::BuildCycleSpec() {
    CycleSpec = Variant::CreateArray({{0, 1}});
    try {
        if (rdoHourMin->Checked()) {
            CycleSpec[0] = static_cast<int>(CycleMode::HourMinute);
            CycleSpec = CycleSpecHourMinute(SpinNumber(meHour), SpinNumber(meMin));
        } else if (rdoEveryWeek->Checked()) {
            CycleSpec[0] = static_cast<int>(CycleMode::EveryNWeeks);
            CycleSpec = CycleSpecEveryNWeeks(SpinText(meWeek), SelectedIndex(cboDayofWeek));
        } else if (rdoEveryMonth->Checked()) {
            CycleSpec[0] = static_cast<int>(CycleMode::EveryNMonths);
            CycleSpec =
                rdomonth_2->Checked()
                    ? CycleSpecMonthlyOnWeekday(SpinText(meMonth_M2), SelectedIndex(cbo1Month_M2),
                                                SelectedIndex(cbo2Month_M2))
                    : CycleSpecMonthlyOnDay(SpinText(meMonth_M1), SpinText(meMonth_D));
        } else {
            CycleSpec[0] = static_cast<int>(CycleMode::EveryNDays);
            CycleSpec = CycleSpecEveryNDays(SpinText(meDay));
        }
    } catch (const Exception&) {
        // CycleSpec stays as far as it was built: the mode without its parameters, which gives
        // no first run and which the server refuses.
    }
}

Variant TfrmBaseOpt::BuildScheduleRecord() {
    BuildCycleSpec();
    const std::string start = DateTextToStorage(*this, meStartDate->Text());
    Variant range;
    if (rbCycleRang_2->Checked())
        range = CycleRangeRepetitions(start, SpinText(meCycleRang_2));
    else if (rbCycleRang_3->Checked())
        range = CycleRangeUntil(start, DateTextToStorage(*this, meEndDate->Text()));
    else
        range = CycleRangeNoEnd(start);
    return MakeScheduleRecord(SpinNumber(sePeriodHour), SpinNumber(sePeriodMin), CycleSpec, range);
}

std::string TfrmBaseOpt::SelectedEntryLine() const {
    const int i = cbocondition->ItemIndex();
    if (i < 0 || i >= DynamicEntries.Count())
        return {};
    return DynamicEntries.Strings(i);
}

void TfrmBaseOpt::StoreDynamicEntry() {
    const int i = cbocondition->ItemIndex();
    if (i < 0 || i >= DynamicEntries.Count())
        return;
    const std::string old = DynamicEntries.Strings(i);
    DynamicEntry e;
    e.Kind = Field(old, 1);
    e.Component = Field(old, 2);
    if (e.IsRange()) {
        e.Begin = RuleOf(spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2);
        e.End = RuleOf(spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2);
        e.DateType = Field(old, 13);
    } else {
        e.Begin = RuleOf(edChangeDate, seDay1, cboDay1, cboDay2, seDay2);
        e.DateType = Field(old, 8);
    }
    DynamicEntries.Put(i, e.Line());
    pnSp->SetVisible(e.IsRange());
    pnEdit->SetVisible(!e.IsRange());
}

// --- completing a periodic request -----------------------------------------------------------

bool TfrmBaseOpt::CompletePeriodicRequest() {
    try {
        const Variant record = BuildScheduleRecord();
        // The schedule is checked as the server checks it, so that nothing is sent that it
        // would refuse or read otherwise; the user learns what to mend.
        try {
            TSchedule::FromRecord(record);
        } catch (const Exception& e) {
            const Variant& range = record[3];
            if (range[1].ToInt() == 2 && !IsDate8(range[2].ToString())) {
                TBaseGeneState::PostMessageRef("E;000005");
            } else if (range[1].ToInt() == 2 && range[2].ToString() < range[0].ToString()) {
                TBaseGeneState::PostMessageRef("E;100082;" + rbCycleRang_3->Caption() + ";" +
                                               lblPeriod11->Caption());
            } else {
                TBaseGeneState::AddFailureText(e.what());
                ShowMessageBox(*this, e.what(), mtError, {mbOK});
            }
            return false;
        }

        // The changing-date rules of the conditions the request carries, with their positions;
        // the conditions' dates move to the first run.
        std::vector<std::string> lines;
        for (int i = 0; i < cbocondition->Items()->Count() && i < DynamicEntries.Count(); ++i)
            lines.push_back(DynamicEntries.Strings(i));
        AddSchedule(Request, record, MovedDateRules(Request[RequestAt::ConditionTexts], lines),
                    FirstRunDate);
        return true;
    } catch (const Exception& e) {
        TBaseGeneState::AddFailureText(e.what());
        ShowMessageBox(*this, e.what(), mtError, {mbOK});
        return false;
    }
}

// --- the next runs ---------------------------------------------------------------------------

std::vector<std::string> TfrmBaseOpt::NextRunLines() {
    Variant record;
    try {
        record = BuildScheduleRecord();
    } catch (const Exception&) {
        return {CycleIncomplete};
    }
    const Variant& range = record[3];
    const std::string start = range[0].ToString();
    if (!IsDate8(start))
        return {StartDateMissing};
    if (range[1].ToInt() == 2) {
        const std::string end = range[2].ToString();
        if (!IsDate8(end))
            return {EndDateMissing};
        if (end < start)
            return {EndBeforeStart};
    }
    std::vector<std::string> runs;
    try {
        runs = TSchedule::FromRecord(record).UpcomingRuns(NowText(), ShownRunCount);
    } catch (const Exception&) {
        return {CycleIncomplete};
    }
    std::vector<std::string> lines;
    for (const std::string& run : runs) {
        const double date = DateFromYYYYMMDD(RunDateOf(run));
        lines.push_back(FormatDateByLayout(static_cast<TDateType>(TBaseGeneState::GetDateLayout()),
                                           TBaseGeneState::GetDateSeparator(), date) +
                        " (" + WeekdayShortNames[DayOfWeek(date) - 1] + ") " + run.substr(11, 5));
    }
    if (static_cast<int>(runs.size()) < ShownRunCount)
        lines.emplace_back(NoFurtherRunsText);
    return lines;
}

void TfrmBaseOpt::ShowNextRuns() {
    if (lblNextRuns == nullptr)
        return;
    std::string text;
    for (const std::string& line : NextRunLines())
        text += (text.empty() ? "" : "\n") + line;
    lblNextRuns->SetCaption(text);
}

void TfrmBaseOpt::PeriodScheduleChange(TObject*) {
    ShowNextRuns();
    ShowFirstRun(true);
}

} // namespace nuv
