// The periodic schedule page of TfrmBaseOpt: its components, switching it on and off, the
// execution time, the cycle mode and range, and how each date condition of the report moves
// with the runs. What the page's schedule is and makes is in BaseOptSchedule.cpp.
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

// Weekday captions in list order. cboDayofWeek and cbo2Month_M2 take them as their items, so an
// item index is the position here (0 is the first name).
const char* const WeekdayNames[] = {"星期日", "星期一", "星期二", "星期三",
                                    "星期四", "星期五", "星期六"};
// The ordinal items of cbo1Month_M2 for the second monthly mode; its item index is the position in
// this list.
const char* const OrdinalNames[] = {"第 1 個", "第 2 個", "第 3 個", "第 4 個", "最後"};
// Unit items of each changing-date group, index 0 and 1. Year-month conditions are preset to index
// 1 in PreparePeriodPage, and spChangeDate_EClick forces it for a non-"D" type.
const char* const UnitNames[] = {"週", "月"};
// Mode items of each changing-date group. EnableDateGroup enables the days field only while index
// 0 (the first item) is chosen.
const char* const MoveModeNames[] = {"加/減", "第一天", "最後一天"};

} // namespace

// --- the page's components -------------------------------------------------------------------

void TfrmBaseOpt::CreatePeriodPage() {
    // The page gets its own font rather than the form's, so the captions below are drawn with this
    // face, height and charset.
    tsPeriodOption->SetParentFont(false);
    tsPeriodOption->Font()->SetName("新細明體");
    tsPeriodOption->Font()->SetHeight(-12);
    tsPeriodOption->Font()->SetCharset(CHINESEBIG5_CHARSET);

    // The counter names the generated labels. The first call makes lblPeriod2, and after
    // lblPeriod10 it jumps to lblPeriod14. That leaves the names lblPeriod11 to 13 free for the
    // labels built by hand below.
    int labels = 1; // lblPeriod1, 11, 12 and 13 are named by the page; the others count on
    auto label = [this, &labels](TWinControl* parent, const std::string& caption, int left,
                                 int top) {
        auto* l = new TLabel(this);
        if (++labels == 11)
            labels = 14;
        l->SetName("lblPeriod" + std::to_string(labels));
        l->SetParent(parent);
        l->SetCaption(caption);
        l->SetLeft(left);
        l->SetTop(top);
        l->SetAutoSize(true);
        return l;
    };
    auto named = [](TControl* c, const char* name, TWinControl* parent, int left, int top,
                    int width, int height) {
        c->SetName(name);
        c->SetParent(parent);
        c->SetBounds(left, top, width, height);
    };
    // A generic lambda, so the same setup serves TSpinEdit and TNuSpinEdit. Every spin edit is 20
    // high; the range, length, initial value and hint come from the caller.
    auto spin = [&named]<typename T>(T* s, const char* name, TWinControl* parent, int left, int top,
                                     int width, int low, int high, int length, int value,
                                     const char* hint) {
        named(s, name, parent, left, top, width, 20);
        s->SetMinValue(low);
        s->SetMaxValue(high);
        s->SetMaxLength(length);
        s->SetValue(value);
        s->SetHint(hint);
        s->SetShowHint(true);
        return s;
    };
    // Borderless, captionless container. The cycle-mode panels and the two changing-date panels
    // are built with it.
    auto panel = [this, &named](const char* name, TWinControl* parent, int left, int top, int width,
                                int height) {
        auto* p = new TPanel(this);
        named(p, name, parent, left, top, width, height);
        p->SetCaption("");
        p->SetBevelOuter(bvNone);
        return p;
    };
    auto group = [this, &named](const char* name, const char* caption, int left, int top, int width,
                                int height) {
        auto* g = new TGroupBox(this);
        named(g, name, tsPeriodOption, left, top, width, height);
        g->SetCaption(caption);
        return g;
    };
    auto radio = [this, &named](const char* name, const char* caption, TWinControl* parent,
                                int left, int top, int width) {
        auto* r = new TNuRadioButton(this);
        named(r, name, parent, left, top, width, 18);
        r->SetCaption(caption);
        return r;
    };
    // Every combo is a drop-down list with its first item selected. An empty item list leaves it
    // with no selection to speak of.
    auto combo = [this, &named](const char* name, TWinControl* parent, int left, int top, int width,
                                std::initializer_list<const char*> items) {
        auto* c = new TComboBox(this);
        named(c, name, parent, left, top, width, 20);
        c->SetStyle(csDropDownList);
        for (const char* item : items)
            c->Items()->Add(item);
        c->SetItemIndex(0);
        return c;
    };
    // Date edits start empty and 96 wide. Their masks are not set here; PreparePeriodPage and
    // ShowFirstRun call CheckDateField before writing dates.
    auto dateEdit = [this, &named](const char* name, TWinControl* parent, int left, int top) {
        auto* e = new TMaskEdit(this);
        named(e, name, parent, left, top, 96, 20);
        e->SetHint("[F2]日期快手");
        e->SetShowHint(true);
        e->SetText("");
        return e;
    };
    // The button is placed on the edit's own parent and bound to that edit through SetF2Control,
    // so it acts on that date field.
    auto dateButton = [this, &named](const char* name, TMaskEdit* edit, int left, int top) {
        auto* b = new TF2Button(this);
        b->SetAutoAlign(false);
        named(b, name, edit->Parent(), left, top, 20, 20);
        b->SetF2Control(edit);
        b->SetGlyphIndex(9);
        b->SetHint("日期快手");
        b->SetFlat(true);
        return b;
    };

    // The execution time.
    lblPeriod1 = new TLabel(this);
    named(lblPeriod1, "lblPeriod1", tsPeriodOption, 10, 13, 52, 14);
    lblPeriod1->SetCaption("執行時間");
    sePeriodHour = spin(new TSpinEdit(this), "sePeriodHour", tsPeriodOption, 66, 10, 42, 0, 23, 2,
                        0, "時間: 時");
    label(tsPeriodOption, "時", 111, 13);
    sePeriodMin = spin(new TSpinEdit(this), "sePeriodMin", tsPeriodOption, 128, 10, 42, 0, 59, 2, 0,
                       "時間: 分");
    label(tsPeriodOption, "分", 173, 13);

    // The cycle mode: the buttons on the left, the chosen mode's panel at (76, 12).
    gbCycleStyle = group("gbCycleStyle", "循環模式", 6, 36, 424, 94);
    rdoHourMin = radio("rdoHourMin", "時分", gbCycleStyle, 10, 16, 60);
    rdoEveryday = radio("rdoEveryday", "每天", gbCycleStyle, 10, 34, 60);
    rdoEveryWeek = radio("rdoEveryWeek", "每週", gbCycleStyle, 10, 52, 60);
    rdoEveryMonth = radio("rdoEveryMonth", "每月", gbCycleStyle, 10, 70, 60);
    // Every day is the initial mode, matching the panel that stays visible below and the
    // CycleRequiredFields PreparePeriodPage sets on its first run.
    rdoEveryday->SetChecked(true);

    // All four mode panels share the bounds (76, 12, 340, 76). Only the chosen one is visible;
    // ApplyCycleMode switches them and puts the chosen one back at (76, 12).
    pnHourMin = panel("pnHourMin", gbCycleStyle, 76, 12, 340, 76);
    label(pnHourMin, "每", 4, 7);
    meHour = spin(new TSpinEdit(this), "meHour", pnHourMin, 22, 4, 42, 0, 23, 2, 0, "時間: 時");
    label(pnHourMin, "時", 68, 7);
    // The hour-minute interval starts at 0 h 30 min. meMinExit restores 30 when both end up zero.
    meMin = spin(new TSpinEdit(this), "meMin", pnHourMin, 86, 4, 42, 0, 59, 2, 30, "時間: 分");
    label(pnHourMin, "分", 132, 7);
    pnHourMin->SetVisible(false);

    pnDay = panel("pnDay", gbCycleStyle, 76, 12, 340, 76);
    label(pnDay, "每", 4, 25);
    // Every count of days, weeks and months starts at 1, with a lower bound of 1. meDayExit also
    // turns an exited 0 back into 1.
    meDay = spin(new TNuSpinEdit(this), "meDay", pnDay, 22, 22, 50, 1, 999, 3, 1, "");
    label(pnDay, "天", 76, 25);

    pnWeek = panel("pnWeek", gbCycleStyle, 76, 12, 340, 76);
    label(pnWeek, "重複於每", 4, 25);
    meWeek = spin(new TNuSpinEdit(this), "meWeek", pnWeek, 58, 22, 42, 1, 99, 2, 1, "");
    label(pnWeek, "週的", 104, 25);
    cboDayofWeek = combo("cboDayofWeek", pnWeek, 132, 22, 80,
                         {WeekdayNames[0], WeekdayNames[1], WeekdayNames[2], WeekdayNames[3],
                          WeekdayNames[4], WeekdayNames[5], WeekdayNames[6]});
    pnWeek->SetVisible(false);

    pnMonth = panel("pnMonth", gbCycleStyle, 76, 12, 340, 76);
    rdomonth_1 = radio("rdomonth_1", "每", pnMonth, 0, 12, 38);
    meMonth_M1 = spin(new TNuSpinEdit(this), "meMonth_M1", pnMonth, 40, 11, 42, 1, 99, 2, 1, "");
    label(pnMonth, "個月的", 86, 14);
    meMonth_D = spin(new TNuSpinEdit(this), "meMonth_D", pnMonth, 128, 11, 42, 1, 31, 2, 1, "");
    label(pnMonth, "日", 174, 14);
    rdomonth_2 = radio("rdomonth_2", "每", pnMonth, 0, 42, 38);
    meMonth_M2 = spin(new TNuSpinEdit(this), "meMonth_M2", pnMonth, 40, 41, 42, 1, 99, 2, 1, "");
    label(pnMonth, "個月的", 86, 44);
    cbo1Month_M2 = combo(
        "cbo1Month_M2", pnMonth, 128, 41, 74,
        {OrdinalNames[0], OrdinalNames[1], OrdinalNames[2], OrdinalNames[3], OrdinalNames[4]});
    cbo2Month_M2 = combo("cbo2Month_M2", pnMonth, 206, 41, 80,
                         {WeekdayNames[0], WeekdayNames[1], WeekdayNames[2], WeekdayNames[3],
                          WeekdayNames[4], WeekdayNames[5], WeekdayNames[6]});
    // The first monthly mode (a day number) is preselected inside the month panel.
    rdomonth_1->SetChecked(true);
    pnMonth->SetVisible(false);

    // The cycle range.
    gbCycleRang = group("gbCycleRang", "循環範圍", 6, 134, 238, 112);
    lblPeriod11 = new TLabel(this);
    named(lblPeriod11, "lblPeriod11", gbCycleRang, 10, 21, 52, 14);
    lblPeriod11->SetCaption("開始日期");
    meStartDate = dateEdit("meStartDate", gbCycleRang, 66, 18);
    btnStartDate = dateButton("btnStartDate", meStartDate, 164, 18);
    rbCycleRang_1 = radio("rbCycleRang_1", "沒有結束日期", gbCycleRang, 10, 42, 120);
    rbCycleRang_2 = radio("rbCycleRang_2", "在反覆", gbCycleRang, 10, 64, 64);
    meCycleRang_2 =
        spin(new TNuSpinEdit(this), "meCycleRang_2", gbCycleRang, 76, 63, 48, 1, 999, 3, 1, "");
    lblPeriod12 = new TLabel(this);
    named(lblPeriod12, "lblPeriod12", gbCycleRang, 128, 66, 52, 14);
    lblPeriod12->SetCaption("次後結束");
    rbCycleRang_3 = radio("rbCycleRang_3", "結束日期", gbCycleRang, 10, 87, 78);
    meEndDate = dateEdit("meEndDate", gbCycleRang, 90, 86);
    btnEndDate = dateButton("btnEndDate", meEndDate, 188, 86);
    // No end date is the initial range, so RangeRequiredFields starts with nothing to add.
    rbCycleRang_1->SetChecked(true);

    // The runs the schedule gives, beside the range that ends them.
    gbNextRuns = group("gbNextRuns", "預定執行時間", 250, 134, 180, 112);
    lblNextRuns = new TLabel(this);
    named(lblNextRuns, "lblNextRuns", gbNextRuns, 12, 18, 160, 88);
    // The label has a fixed size with word wrap, so the up to ShownRunCount lines of ShowNextRuns
    // stay inside the group box.
    lblNextRuns->SetAutoSize(false);
    lblNextRuns->SetWordWrap(true);
    lblNextRuns->SetCaption("");

    // The changing fields.
    gbDynamicFields = group("gbDynamicFields", "變動欄位", 6, 250, 424, 100);
    lblPeriod13 = new TLabel(this);
    named(lblPeriod13, "lblPeriod13", gbDynamicFields, 10, 21, 30, 14);
    lblPeriod13->SetCaption("條件:");
    // The condition combo is created empty and deselected. PreparePeriodPage fills it in the same
    // order as DynamicEntries, so an item index matches an entry line.
    cbocondition = combo("cbocondition", gbDynamicFields, 44, 18, 220, {});
    cbocondition->SetItemIndex(-1);

    auto countEdit = [&](const char* name, TWinControl* parent, int left, int top) {
        // Counts run from -99 to 99 and days from -999 to 999. Negative values move the date
        // backwards, as the hints say.
        return spin(new TSpinEdit(this), name, parent, left, top, 42, -99, 99, 3, 0, "可輸負數");
    };
    auto daysEdit = [&](const char* name, TWinControl* parent, int left, int top) {
        return spin(new TSpinEdit(this), name, parent, left, top, 48, -999, 999, 4, 0,
                    "天數:可輸負數");
    };
    // Builds one changing-date row: check box, fixed label, count, unit, mode and days, laid out
    // from left 0 to 394 at the given top. The created controls come back through the reference
    // parameters.
    auto moveGroup = [&](TWinControl* parent, int top, const char* checkName, const char* caption,
                         const char* countName, const char* unitName, const char* modeName,
                         const char* daysName, TCheckBox*& check, TSpinEdit*& count,
                         TComboBox*& unit, TComboBox*& mode, TSpinEdit*& days) {
        check = new TCheckBox(this);
        named(check, checkName, parent, 0, top + 1, 94, 18);
        check->SetCaption(caption);
        label(parent, "=預定執行日", 96, top + 3);
        count = countEdit(countName, parent, 170, top);
        unit = combo(unitName, parent, 214, top, 44, {UnitNames[0], UnitNames[1]});
        mode = combo(modeName, parent, 260, top, 80,
                     {MoveModeNames[0], MoveModeNames[1], MoveModeNames[2]});
        days = daysEdit(daysName, parent, 342, top);
        label(parent, "天", 394, top + 3);
        // The whole row starts disabled. EnableDateGroup later enables it from the check box and
        // the condition type.
        for (TControl* c : std::initializer_list<TControl*>{check, count, unit, mode, days})
            c->SetEnabled(false);
    };
    // pnSp holds two rows (start at top 0, end at top 26) for range conditions. pnEdit, at exactly
    // the same bounds, holds one row for single dates. cboconditionChange shows one and hides the
    // other.
    pnSp = panel("pnSp", gbDynamicFields, 6, 44, 412, 50);
    moveGroup(pnSp, 0, "spChangeDate_B", "變動起始日期", "seDay_B1", "cboDay_B1", "cboDay_B2",
              "seDay_B2", spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2);
    moveGroup(pnSp, 26, "spChangeDate_E", "變動截止日期", "seDay_E1", "cboDay_E1", "cboDay_E2",
              "seDay_E2", spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2);
    pnEdit = panel("pnEdit", gbDynamicFields, 6, 44, 412, 50);
    moveGroup(pnEdit, 0, "edChangeDate", "變動日期", "seDay1", "cboDay1", "cboDay2", "seDay2",
              edChangeDate, seDay1, cboDay1, cboDay2, seDay2);
    pnEdit->SetVisible(false);

    // The events, once every component exists (setting the values above raised none).
    tsPeriodOption->OnShow = TNotifyEvent(this, &TfrmBaseOpt::tsPeriodOptionShow);
    pgOption->OnChange = TNotifyEvent(this, &TfrmBaseOpt::pgOptionChange);
    // One shared handler for every plain schedule change, so the next-runs list follows each edit.
    const TNotifyEvent scheduleChange(this, &TfrmBaseOpt::PeriodScheduleChange);
    for (TSpinEdit* s : {sePeriodHour, sePeriodMin}) {
        s->OnExit = TNotifyEvent(this, &TfrmBaseOpt::sePeriodHourExit);
        s->OnChange = scheduleChange;
    }
    rdoHourMin->OnClick = TNotifyEvent(this, &TfrmBaseOpt::rdoHourMinClick);
    rdoEveryday->OnClick = TNotifyEvent(this, &TfrmBaseOpt::rdoEverydayClick);
    rdoEveryWeek->OnClick = TNotifyEvent(this, &TfrmBaseOpt::rdoEveryWeekClick);
    rdoEveryMonth->OnClick = TNotifyEvent(this, &TfrmBaseOpt::rdoEveryMonthClick);
    rdomonth_1->OnClick = TNotifyEvent(this, &TfrmBaseOpt::rdomonth_1Click);
    rdomonth_2->OnClick = TNotifyEvent(this, &TfrmBaseOpt::rdomonth_2Click);
    meHour->OnExit = TNotifyEvent(this, &TfrmBaseOpt::meHourExit);
    meMin->OnExit = TNotifyEvent(this, &TfrmBaseOpt::meMinExit);
    // Every count edit shares meDayExit, which resets an exited zero to 1 and refreshes the list.
    for (TSpinEdit* s : {meDay, meWeek, meMonth_M1, meMonth_M2, meCycleRang_2})
        s->OnExit = TNotifyEvent(this, &TfrmBaseOpt::meDayExit);
    meMonth_D->OnExit = TNotifyEvent(this, &TfrmBaseOpt::meMonth_DExit);
    for (TCustomEdit* e : std::initializer_list<TCustomEdit*>{
             meHour, meMin, meDay, meWeek, meMonth_M1, meMonth_D, meMonth_M2, meStartDate})
        e->OnChange = scheduleChange;
    for (TComboBox* c : {cboDayofWeek, cbo1Month_M2, cbo2Month_M2})
        c->OnChange = scheduleChange;
    // The start date shares the end date's exit handler. Leaving either date therefore checks that
    // the end is not before the start.
    meStartDate->OnExit = TNotifyEvent(this, &TfrmBaseOpt::meEndDateExit);
    rbCycleRang_1->OnClick = TNotifyEvent(this, &TfrmBaseOpt::rbCycleRang_1Click);
    rbCycleRang_2->OnClick = TNotifyEvent(this, &TfrmBaseOpt::rbCycleRang_2Click);
    rbCycleRang_3->OnClick = TNotifyEvent(this, &TfrmBaseOpt::rbCycleRang_3Click);
    meCycleRang_2->OnChange = TNotifyEvent(this, &TfrmBaseOpt::meCycleRang_2Change);
    meEndDate->OnChange = TNotifyEvent(this, &TfrmBaseOpt::meEndDateChange);
    meEndDate->OnExit = TNotifyEvent(this, &TfrmBaseOpt::meEndDateExit);

    cbocondition->OnChange = TNotifyEvent(this, &TfrmBaseOpt::cboconditionChange);
    edChangeDate->OnClick = TNotifyEvent(this, &TfrmBaseOpt::edChangeDateClick);
    spChangeDate_B->OnClick = TNotifyEvent(this, &TfrmBaseOpt::spChangeDate_BClick);
    spChangeDate_E->OnClick = TNotifyEvent(this, &TfrmBaseOpt::spChangeDate_EClick);
    const TNotifyEvent editEnter(this, &TfrmBaseOpt::seDay1Enter);
    const TNotifyEvent spEnter(this, &TfrmBaseOpt::seDay_B1Enter);
    const TNotifyEvent numberExit(this, &TfrmBaseOpt::seDay_B1Exit);
    for (TWinControl* c : std::initializer_list<TWinControl*>{seDay1, cboDay1, seDay2})
        c->OnEnter = editEnter;
    // Both number fields of the single-date row write back through seDay1Change. The unit combo
    // does the same on the next line.
    seDay1->OnChange = seDay2->OnChange = TNotifyEvent(this, &TfrmBaseOpt::seDay1Change);
    cboDay1->OnChange = TNotifyEvent(this, &TfrmBaseOpt::seDay1Change);
    // Entering any control of a row sets DynamicEditing. Only after that do changes write back, so
    // loading or presetting values does not rewrite entries.
    cboDay2->OnEnter = editEnter;
    cboDay2->OnChange = TNotifyEvent(this, &TfrmBaseOpt::cboDay2Change);
    for (TWinControl* c : std::initializer_list<TWinControl*>{
             seDay_B1, cboDay_B1, seDay_B2, seDay_E1, cboDay_E1, seDay_E2, cboDay_B2, cboDay_E2})
        c->OnEnter = spEnter;
    for (TSpinEdit* s : {seDay_B1, seDay_B2, seDay_E1, seDay_E2})
        s->OnChange = TNotifyEvent(this, &TfrmBaseOpt::seDay_B1Change);
    for (TComboBox* c : {cboDay_B1, cboDay_E1})
        c->OnChange = TNotifyEvent(this, &TfrmBaseOpt::seDay_B1Change);
    cboDay_B2->OnChange = TNotifyEvent(this, &TfrmBaseOpt::cboDay_B2Change);
    cboDay_E2->OnChange = TNotifyEvent(this, &TfrmBaseOpt::cboDay_E2Change);
    // On exit every changing-date number field turns a zero reading into "0", through
    // seDay_B1Exit.
    for (TSpinEdit* s : {seDay1, seDay2, seDay_B1, seDay_B2, seDay_E1, seDay_E2})
        s->OnExit = numberExit;
}

// --- switching on and off --------------------------------------------------------------------

void TfrmBaseOpt::btnPeriodClick(TObject*) {
    // The single-date row is hidden on every press. A later cboconditionChange makes the right
    // panel visible again.
    pnEdit->SetVisible(false);
    // The focus leaves the condition editor. A dialog that is not shown yet (a host presses
    // the button before it shows the dialog, or without showing it at all) cannot take the
    // focus, and trying would end the press here: the request would then leave periodic but
    // with the queue's run mode.
    if (CanFocus() && Panel1->CanFocus())
        Panel1->SetFocus();
    try {
        // The button has already toggled, so Down is the new state: pressed means the periodic job
        // is switched on.
        const bool down = btnPeriod->Down();
        tsPeriodOption->SetTabVisible(down);
        if (down) {
            // Only on the first press after InitDialog is the report's required list saved, before
            // any of the page's lists are added. Later presses keep that snapshot. This must come
            // before PreparePeriodPage, which clears PeriodDefaultsPending.
            if (PeriodDefaultsPending) {
                SavedRequiredFields = RequiredFields;
                for (TPanel* p : {pnHourMin, pnDay, pnWeek, pnMonth}) {
                    p->SetLeft(76);
                    p->SetTop(12);
                }
            }
            PreparePeriodPage();
            pgOption->SetActivePage(tsPeriodOption);
            // A periodic job always runs at a given time. The run-time group is locked on that
            // choice, and edDate takes the first run.
            grpGenTime->SetEnabled(false);
            rdoExceptTime->SetChecked(true);
            // The page's lists are installed in this order. KeepWhenNone is true below, so an
            // unfinished schedule leaves the last shown date in place.
            InstallRequiredFields({CycleRequiredFields, RangeRequiredFields, TimeRequiredFields});
            ShowFirstRun(true);
        } else {
            pgOption->SetActivePage(tsOption1);
            grpGenTime->SetEnabled(true);
            rdoQueue->SetChecked(true);
            // Switching off goes back to the queue. The click handler is called directly so that
            // edDate stops being required, even when checking did not fire it.
            rdoQueueClick(rdoQueue);
            // Only the run-time list is installed, which drops the cycle and range lists. The
            // report's own fields remain because SetRequiredFields keeps the other side's fields.
            InstallRequiredFields({TimeRequiredFields});
        }
    } catch (const Exception&) {
        // The page stays as far as it got.
    }
    // Runs even when the switch stopped halfway, so the list reflects whatever state the page
    // reached.
    ShowNextRuns();
}

void TfrmBaseOpt::PreparePeriodPage() {
    try {
        // Cleared first, so that loading the first condition below cannot write controls back into
        // entries.
        DynamicEditing = false;
        // The date fields below take the masks of the company's date layout.
        TBaseGeneState::GetDateLayout();
        TBaseGeneState::GetDateSeparator();
        // The number of condition texts that belong to the report itself. Only those, elements 1
        // to own of texts, are searched for single-date captions.
        const int own = ConditionCount - BaseEntryCount;
        Variant texts = Variant::CreateArray({{1, ConditionCount}});
        CollectConditionText(texts, own);

        // Defaults are written only on the first preparation. Later presses keep what the user
        // entered on the page.
        if (PeriodDefaultsPending) {
            cboDayofWeek->SetItemIndex(0);
            cbo2Month_M2->SetItemIndex(0);
            cbo1Month_M2->SetItemIndex(0);
            meHour->SetText("0");
            meMin->SetText("30");
            for (TSpinEdit* s : {meDay, meWeek, meMonth_M1, meMonth_D, meMonth_M2})
                s->SetText("1");
            for (TComboBox* c : {cboDay1, cboDay2, cboDay_B1, cboDay_B2, cboDay_E1, cboDay_E2})
                c->SetItemIndex(0);
        }

        // Both lists are rebuilt together, which keeps the combo items and the entry lines
        // parallel index for index.
        DynamicEntries.Clear();
        cbocondition->Items()->Clear();

        // One entry per date condition, built from the changing-date controls as they stand.
        auto addCondition = [&](const std::string& name, const char* type) {
            TComponent* c = FindComponent(name);
            // A select panel is a range condition. Its entry takes begin and end rules from the
            // two rows of pnSp, and its caption becomes the combo item.
            if (auto* panel = dynamic_cast<TSelectPanel*>(c)) {
                DynamicEntry e;
                e.Kind = DynamicDateRange;
                e.Component = name;
                e.Begin = RuleOf(spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2);
                e.End = RuleOf(spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2);
                e.DateType = type;
                cbocondition->Items()->Add(panel->Caption());
                DynamicEntries.Add(e.Line());
            } else if (dynamic_cast<TCustomEdit*>(c) != nullptr) {
                for (int k = 1; k <= own; ++k) {
                    const Variant& text = texts[k];
                    if (!text.IsArray() || text.ArrayHighBound() < 1 ||
                        !SameTextAscii(text[1].ToString(), name))
                        continue;
                    DynamicEntry e;
                    e.Kind = DynamicSingleDate;
                    e.Component = name;
                    e.Begin = RuleOf(edChangeDate, seDay1, cboDay1, cboDay2, seDay2);
                    e.DateType = type;
                    cbocondition->Items()->Add(text[0].ToString());
                    DynamicEntries.Add(e.Line());
                }
            }
        };
        // The date fields of the report come before the four of the run-options forms.
        const int reportDates = FieldCount(DateFieldList, ",") - 4;
        for (int i = 1; i <= reportDates; ++i)
            addCondition(std::string(TrimBlanks(GetDelimitedField(DateFieldList, ",", i))), "D");
        for (const std::string& name : SplitNames(YearMonthFieldList)) {
            // Year-month conditions are built with the unit preset to index 1, so their entries
            // record that unit. The combos stay at index 1 afterwards.
            cboDay_B1->SetItemIndex(1);
            cboDay1->SetItemIndex(1);
            addCondition(name, "M");
        }

        // With no date condition at all, the whole changing-fields group is disabled. Otherwise
        // the first condition is loaded into the controls.
        if (cbocondition->Items()->Count() == 0) {
            gbDynamicFields->SetEnabled(false);
        } else {
            cbocondition->SetItemIndex(0);
            cboconditionChange(cbocondition);
            gbDynamicFields->SetEnabled(true);
        }

        TBaseGeneState::CheckDateField(meStartDate, true);
        // The start date is reset to today, in the company's date layout, on every preparation,
        // including repeated presses.
        meStartDate->SetText(
            FormatDateByLayout(static_cast<TDateType>(TBaseGeneState::GetDateLayout()),
                               TBaseGeneState::GetDateSeparator(), Today()));
        // The every-day requirements are the default. On later preparations the chosen mode's
        // click below replaces them.
        CycleRequiredFields = "meDay,meStartDate";

        // On repeat preparations the selected condition is reloaded, and the chosen cycle mode is
        // applied again. This restores its panel and required fields, and for the monthly mode
        // also its sub-mode.
        if (!PeriodDefaultsPending) {
            // Prepared before: the chosen mode and the selected condition come back as they were.
            if (cbocondition->Items()->Count() > 0)
                cboconditionChange(cbocondition);
            if (rdoEveryday->Checked()) {
                rdoEverydayClick(rdoEveryday);
            } else if (rdoEveryWeek->Checked()) {
                rdoEveryWeekClick(rdoEveryWeek);
            } else if (rdoEveryMonth->Checked()) {
                rdoEveryMonthClick(rdoEveryMonth);
                if (rdomonth_1->Checked())
                    rdomonth_1Click(rdomonth_1);
                else
                    rdomonth_2Click(rdomonth_2);
            } else {
                rdoHourMinClick(rdoHourMin);
            }
        }
    } catch (const Exception&) {
        // The page stays as far as it got.
    }
    // Even after an error, the first condition is selected again. This only sets the index and
    // does not reload the controls.
    if (cbocondition->Items()->Count() > 0)
        cbocondition->SetItemIndex(0);
    // Cleared even when preparation failed, so the defaults above are never written twice.
    PeriodDefaultsPending = false;
}

void TfrmBaseOpt::tsPeriodOptionShow(TObject*) {
    // The periodic page needs at least 538 by 424. The form only ever grows here and never
    // shrinks.
    if (Width() < 538)
        SetWidth(538);
    if (Height() < 424)
        SetHeight(424);
}

void TfrmBaseOpt::pgOptionChange(TObject* Sender) {
    TfrmBaseGene::pgOptionChange(Sender);
    ShowFirstRun(false);
}

void TfrmBaseOpt::ShowFirstRun(bool KeepWhenNone) {
    // Without a periodic job, the system page's date and time belong to the user and are left
    // untouched.
    if (!btnPeriod->Down())
        return;
    try {
        std::string hour, minute;
        const std::string first = PeriodicFirstRun(hour, minute);
        // While the schedule is being edited, an empty first run keeps what is shown. On a page
        // change (KeepWhenNone false), edDate is blanked instead.
        if (first.empty() && KeepWhenNone)
            return;
        TBaseGeneState::CheckDateField(edDate, true);
        // For example, a first run of "20261207" is converted with DateFromYYYYMMDD and shown in
        // the dialog's layout and separator. An empty first run shows an empty edDate.
        edDate->SetText(
            first.empty()
                ? std::string()
                : FormatDateByLayout(static_cast<TDateType>(TBaseGeneState::GetDateLayout()),
                                     TBaseGeneState::GetDateSeparator(), DateFromYYYYMMDD(first)));
        // Hour and minute come from the execution time fields, as PeriodicFirstRun filled them,
        // not from the cycle interval.
        edHour->SetText(hour);
        edMin->SetText(minute);
    } catch (const Exception&) {
        // The system page keeps what it showed.
    }
}

// --- cycle mode and range --------------------------------------------------------------------

void TfrmBaseOpt::ApplyCycleMode(TPanel* Panel, std::string Required) {
    // A null panel keeps the visible mode panel. The month sub-modes and the range clicks use that
    // to update only the requirements.
    if (Panel != nullptr) {
        for (TPanel* p : {pnHourMin, pnDay, pnWeek, pnMonth})
            p->SetVisible(p == Panel);
        Panel->SetLeft(76);
        Panel->SetTop(12);
    }
    // Required is taken by value, so callers can pass CycleRequiredFields itself, as the range
    // handlers do, and the move still finds a complete copy.
    CycleRequiredFields = std::move(Required);
    // Unlike the install in btnPeriodClick, this one also includes the snapshot of the report's
    // required fields, ahead of the page's lists.
    InstallRequiredFields(
        {SavedRequiredFields, CycleRequiredFields, RangeRequiredFields, TimeRequiredFields});
    ShowNextRuns();
}

void TfrmBaseOpt::rdoHourMinClick(TObject*) {
    // The hour-minute interval needs both of its fields and the start date.
    ApplyCycleMode(pnHourMin, "meHour,meMin,meStartDate");
}

void TfrmBaseOpt::rdoEverydayClick(TObject*) {
    ApplyCycleMode(pnDay, "meDay,meStartDate");
}

void TfrmBaseOpt::rdoEveryWeekClick(TObject*) {
    ApplyCycleMode(pnWeek, "meWeek,meStartDate");
}

void TfrmBaseOpt::rdoEveryMonthClick(TObject*) {
    ApplyCycleMode(pnMonth, "meMonth_M1,meMonth_D,meStartDate");
}

void TfrmBaseOpt::rdomonth_1Click(TObject*) {
    // Only the fields of the chosen monthly sub-mode become required; the other sub-mode's fields
    // are released.
    ApplyCycleMode(nullptr, "meMonth_M1,meMonth_D,meStartDate");
}

void TfrmBaseOpt::rdomonth_2Click(TObject*) {
    ApplyCycleMode(nullptr, "meMonth_M2,meStartDate");
}

void TfrmBaseOpt::rbCycleRang_1Click(TObject*) {
    // No end date adds no requirement. The current cycle list is handed back unchanged, so only
    // the range part changes.
    RangeRequiredFields.clear();
    ApplyCycleMode(nullptr, CycleRequiredFields);
}

void TfrmBaseOpt::rbCycleRang_2Click(TObject*) {
    RangeRequiredFields = "meCycleRang_2";
    ApplyCycleMode(nullptr, CycleRequiredFields);
}

void TfrmBaseOpt::rbCycleRang_3Click(TObject*) {
    RangeRequiredFields = "meEndDate";
    ApplyCycleMode(nullptr, CycleRequiredFields);
}

void TfrmBaseOpt::meCycleRang_2Change(TObject*) {
    // Typing a run count selects the range option it belongs to, then the list is refreshed.
    rbCycleRang_2->SetChecked(true);
    ShowNextRuns();
}

void TfrmBaseOpt::meEndDateChange(TObject*) {
    // Typing an end date likewise selects the end-date range.
    rbCycleRang_3->SetChecked(true);
    ShowNextRuns();
}

// --- field exits -----------------------------------------------------------------------------

void TfrmBaseOpt::meDayExit(TObject* Sender) {
    // Any count field left reading zero becomes 1, so the cycle always advances by at least one.
    if (auto* edit = dynamic_cast<TCustomEdit*>(Sender); edit != nullptr)
        if (ExitNumber(edit->Text()) == 0)
            edit->SetText("1");
    ShowNextRuns();
}

void TfrmBaseOpt::meMonth_DExit(TObject*) {
    // The day of month is clamped to 1..31. For example, "45" becomes "31", and "0" becomes "1".
    const int day = ExitNumber(meMonth_D->Text());
    if (day == 0)
        meMonth_D->SetText("1");
    else if (day >= 32)
        meMonth_D->SetText("31");
    ShowNextRuns();
}

void TfrmBaseOpt::sePeriodHourExit(TObject* Sender) {
    if (auto* edit = dynamic_cast<TCustomEdit*>(Sender); edit != nullptr)
        if (ExitNumber(edit->Text()) == 0)
            edit->SetText("0");
    ShowNextRuns();
}

// Changing-date numbers may be negative, so only a zero reading is normalized to "0". There is no
// clamp here, and no next-runs refresh.
void TfrmBaseOpt::seDay_B1Exit(TObject* Sender) {
    if (auto* edit = dynamic_cast<TCustomEdit*>(Sender); edit != nullptr)
        if (ExitNumber(edit->Text()) == 0)
            edit->SetText("0");
}

void TfrmBaseOpt::meHourExit(TObject*) {
    // When both parts of the interval read zero, the hour is written as "0". meMinExit then
    // supplies the 30 minutes.
    if (ExitNumber(meHour->Text()) == 0 && ExitNumber(meMin->Text()) == 0)
        meHour->SetText("0");
    ShowNextRuns();
}

void TfrmBaseOpt::meMinExit(TObject*) {
    // An interval of no time at all is not possible.
    if (ExitNumber(meHour->Text()) == 0 && ExitNumber(meMin->Text()) == 0)
        meMin->SetText("30");
    ShowNextRuns();
}

void TfrmBaseOpt::meEndDateExit(TObject* Sender) {
    // The flag is cleared up front, so any exit that passes the check leaves no earlier failure
    // behind.
    CheckFailed = false;
    ShowNextRuns();
    // The order check applies only with an end-date range. An empty or unconvertible date skips
    // it.
    if (!rbCycleRang_3->Checked())
        return;
    const std::string start = DateTextToStorage(*this, meStartDate->Text());
    const std::string end = DateTextToStorage(*this, meEndDate->Text());
    // Both dates are compared as their storage texts. An end on the start date itself is accepted.
    if (start.empty() || end.empty() || end >= start)
        return;
    // The message is built from the two captions, the end-date option and the start-date label.
    TBaseGeneState::PostMessageRef("E;100082;" + rbCycleRang_3->Caption() + ";" +
                                   lblPeriod11->Caption());
    // The focus goes back to whichever date was left, the start or the end date, since both use
    // this handler.
    if (auto* field = dynamic_cast<TWinControl*>(Sender); field != nullptr && field->CanFocus())
        field->SetFocus();
    // Set last: the message and the focus coming back run other fields' exits, which clear it.
    CheckFailed = true;
}

// --- changing fields -------------------------------------------------------------------------

void TfrmBaseOpt::EnableDateGroup(TCheckBox* Check, TSpinEdit* Count, TComboBox* Unit,
                                  TComboBox* Mode, TSpinEdit* Days, const std::string& Type) {
    // A year-month value moves by its count of months only; the days field counts only when
    // the date moves by plus or minus.
    const bool on = Check->Checked();
    // The type letter comes from the selected entry line. "D" is a full date; any other letter is
    // treated as a year-month value.
    const bool fullDate = Type == "D";
    Count->SetEnabled(on);
    Unit->SetEnabled(on && fullDate);
    Mode->SetEnabled(on && fullDate);
    Days->SetEnabled(on && fullDate && Mode->ItemIndex() == 0);
}

void TfrmBaseOpt::cboconditionChange(TObject*) {
    try {
        DynamicEditing = false;
        // With nothing selected, nothing is loaded, and LoadingEntry stays untouched.
        const std::string line = SelectedEntryLine();
        if (line.empty())
            return;
        LoadingEntry = true;
        // The guard resets LoadingEntry on every exit, including an exception raised while the
        // controls are loaded.
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{LoadingEntry};
        // Field 1 is the entry kind. A single date stores its rule in fields 3 to 7 and its type
        // in field 8. A range stores begin in 3 to 7, end in 8 to 12 and its type in 13.
        if (Field(line, 1) != DynamicDateRange) {
            pnSp->SetVisible(false);
            edChangeDate->SetEnabled(true);
            edChangeDate->SetChecked(Field(line, 3) == "Y");
            // Called with cbocondition as Sender, so the click handler only enables the row and
            // does not store.
            edChangeDateClick(cbocondition);
            seDay1->SetText(Field(line, 4));
            cboDay1->SetItemIndex(FieldIndex(line, 5));
            cboDay2->SetItemIndex(FieldIndex(line, 6));
            seDay2->SetText(Field(line, 7));
            // Re-evaluates whether the days field is enabled for the loaded mode. DynamicEditing
            // was cleared above, so nothing is stored.
            cboDay2Change(cbocondition);
        } else {
            pnSp->SetVisible(true);
            spChangeDate_B->SetEnabled(true);
            spChangeDate_E->SetEnabled(true);
            spChangeDate_B->SetChecked(Field(line, 3) == "Y");
            spChangeDate_BClick(cbocondition);
            seDay_B1->SetText(Field(line, 4));
            cboDay_B1->SetItemIndex(FieldIndex(line, 5));
            cboDay_B2->SetItemIndex(FieldIndex(line, 6));
            seDay_B2->SetText(Field(line, 7));
            cboDay_B2Change(cbocondition);
            spChangeDate_E->SetChecked(Field(line, 8) == "Y");
            spChangeDate_EClick(cbocondition);
            seDay_E1->SetText(Field(line, 9));
            cboDay_E1->SetItemIndex(FieldIndex(line, 10));
            cboDay_E2->SetItemIndex(FieldIndex(line, 11));
            seDay_E2->SetText(Field(line, 12));
            cboDay_E2Change(cbocondition);
        }
        // Exactly one of the two rows' panels is visible for the selected condition.
        pnEdit->SetVisible(!pnSp->Visible());
        // Cleared before the store, so that the entry is written once from the controls exactly as
        // they were loaded.
        LoadingEntry = false;
        StoreDynamicEntry();
    } catch (const Exception&) {
        // The controls stay as far as they were loaded.
    }
}

void TfrmBaseOpt::edChangeDateClick(TObject* Sender) {
    // Field 8 holds the type of a single-date entry. This works out its enabled state the same way
    // whoever calls it.
    EnableDateGroup(edChangeDate, seDay1, cboDay1, cboDay2, seDay2, Field(SelectedEntryLine(), 8));
    // Only a real click on the box stores. Calls made from loading pass another Sender or run
    // while LoadingEntry is set.
    if (Sender == edChangeDate && !LoadingEntry)
        StoreDynamicEntry();
}

void TfrmBaseOpt::spChangeDate_BClick(TObject* Sender) {
    // Both range rows read the type from field 13 of the entry line.
    EnableDateGroup(spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2,
                    Field(SelectedEntryLine(), 13));
    if (Sender == spChangeDate_B && !LoadingEntry)
        StoreDynamicEntry();
}

void TfrmBaseOpt::spChangeDate_EClick(TObject* Sender) {
    const std::string type = Field(SelectedEntryLine(), 13);
    EnableDateGroup(spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2, type);
    // A year-month end date always moves by the unit at index 1, whatever was shown before.
    if (type != "D")
        cboDay_E1->SetItemIndex(1);
    if (Sender == spChangeDate_E && !LoadingEntry)
        StoreDynamicEntry();
}

void TfrmBaseOpt::cboDay2Change(TObject*) {
    EnableDateGroup(edChangeDate, seDay1, cboDay1, cboDay2, seDay2, Field(SelectedEntryLine(), 8));
    // Mode combos store only once the user has entered a changing-date control, so setting item
    // indexes while loading never writes back.
    if (DynamicEditing && !LoadingEntry)
        StoreDynamicEntry();
}

void TfrmBaseOpt::cboDay_B2Change(TObject*) {
    EnableDateGroup(spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2,
                    Field(SelectedEntryLine(), 13));
    if (DynamicEditing && !LoadingEntry)
        StoreDynamicEntry();
}

void TfrmBaseOpt::cboDay_E2Change(TObject*) {
    EnableDateGroup(spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2,
                    Field(SelectedEntryLine(), 13));
    if (DynamicEditing && !LoadingEntry)
        StoreDynamicEntry();
}

void TfrmBaseOpt::seDay1Enter(TObject*) {
    // Stays set until cboconditionChange or PreparePeriodPage clears it. Until then every value
    // change in the rows rewrites the selected entry.
    DynamicEditing = true;
}

void TfrmBaseOpt::seDay_B1Enter(TObject*) {
    DynamicEditing = true;
}

void TfrmBaseOpt::seDay1Change(TObject*) {
    // Changes arrive here also from setting values. Only those made after the user entered a row,
    // and outside a load, are stored.
    if (DynamicEditing && !LoadingEntry)
        StoreDynamicEntry();
}

void TfrmBaseOpt::seDay_B1Change(TObject*) {
    if (DynamicEditing && !LoadingEntry)
        StoreDynamicEntry();
}

} // namespace nuv
