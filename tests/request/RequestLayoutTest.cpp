// The request's language without a window: panel values and records as the dialogs write them
// and the host and the server read them, the moved-date rules of a periodic request, and a
// stored request read for its runs.
#include "request/ConditionValue.h"
#include "request/PeriodicRequest.h"
#include "request/RequestLayout.h"
#include "request/RunRequest.h"
#include "request/ScheduleRules.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

using namespace nuv;

namespace {

Variant Lower1(std::vector<Variant> items) {
    Variant a = Variant::CreateArray({ArrayBounds{1, int(items.size())}});
    for (std::size_t i = 0; i < items.size(); ++i)
        a[int(i) + 1] = items[i];
    return a;
}

Variant Array(int low, std::vector<Variant> items) {
    Variant a = Variant::CreateArray({ArrayBounds{low, low + (int(items.size()) - 1)}});
    for (std::size_t i = 0; i < items.size(); ++i)
        a[low + int(i)] = items[i];
    return a;
}

TEST(PanelValue, WhatIsWrittenReadsBackTheSame) {
    const TPanelValue values[] = {
        TPanelValue::Range("A01", ""),
        TPanelValue::Range("", ""),
        TPanelValue::List({}),
        TPanelValue::List({{"C0001", "台北客戶"}, {"C0002"}}),
    };
    for (const TPanelValue& p : values) {
        SCOPED_TRACE(p.Describe());
        const Variant v = p.ToVariant();
        EXPECT_EQ(v.ArrayLowBound(), 0);
        auto back = ReadPanelValue(v);
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->AllTexts());
        EXPECT_TRUE(back->ToVariant().SameAs(v));
        EXPECT_EQ(back->Codes(), p.Codes());
    }
    EXPECT_EQ(TPanelValue::List({{"C0001", "x"}, {"C0002"}}).Codes(),
              (std::vector<std::string>{"C0001", "C0002"}));
}

// Host value files may start an array at another bound; plain values and arrays without a
// mark are no panel values; a mark with the wrong shape says what is wrong.
TEST(PanelValue, ReadingHostAndServerArrays) {
    auto range = ReadPanelValue(Array(1, {Variant(RangeMarker), "B01", "B09"}));
    ASSERT_TRUE(range);
    EXPECT_TRUE(range->IsRange());
    EXPECT_EQ(range->Begin.ToString(), "B01");

    const int top = std::numeric_limits<int>::max();
    auto edge = ReadPanelValue(Array(top - 1, {Variant(ListMarker), Array(top, {"x"})}));
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->Codes(), std::vector<std::string>{"x"});

    for (const Variant& v : {Variant("text"), Array(0, {"a", "b"}), Array(0, {}), Variant(1)})
        EXPECT_FALSE(ReadPanelValue(v));

    const struct {
        const char* name;
        Variant value;
        const char* fault;
    } bad[] = {
        {"range of two", Array(0, {Variant(RangeMarker), "a"}), "is a range but not"},
        {"list row no array", Array(0, {Variant(ListMarker), Array(0, {"a"}), "b"}),
         "row 2 is no array"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.name);
        try {
            ReadPanelValue(b.value);
            ADD_FAILURE() << "read";
        } catch (const EPanelValue& e) {
            EXPECT_NE(std::string(e.what()).find(b.fault), std::string::npos) << e.what();
        }
    }
    // Cells that are no texts are read (a host's numbers) but not taken for a request's.
    auto numbers = ReadPanelValue(Array(0, {Variant(ListMarker), Array(0, {Variant(7)})}));
    ASSERT_TRUE(numbers);
    EXPECT_FALSE(numbers->AllTexts());
}

TEST(Records, FieldsJoinAndSplitWithCode3) {
    const std::vector<std::vector<std::string>> cases = {
        {"1", "me01", "", "0"}, {""}, {"", ""}, {"a\x03"}};
    for (const auto& fields : cases) {
        const std::string joined = JoinRecord(fields);
        const auto back = SplitRecord(joined);
        if (fields == std::vector<std::string>{"a\x03"})
            EXPECT_EQ(back, (std::vector<std::string>{"a", ""}));
        else
            EXPECT_EQ(back, fields) << joined;
    }
    EXPECT_EQ(JoinRecord({"1", "me01"}), std::string("1\x03me01"));
    EXPECT_EQ(FlagText(true), "Y");
    EXPECT_EQ(FlagText(false), "N");
}

TEST(HeaderLayout, EveryPositionHasOneNameAndTheSizesMatchTheLevels) {
    std::set<std::string_view> names;
    int expected = 1;
    for (const THeaderField& f : HeaderFields()) {
        EXPECT_EQ(f.Position, expected++);
        EXPECT_TRUE(names.insert(f.Name).second) << f.Name;
        EXPECT_EQ(HeaderFieldName(f.Position), f.Name);
    }
    EXPECT_EQ(expected - 1, ReportHeaderSize);
    EXPECT_TRUE(HeaderFieldName(0).empty());
    EXPECT_TRUE(HeaderFieldName(ReportHeaderSize + 1).empty());
    EXPECT_EQ(HeaderFieldName(HeaderAt::RunMode), "run mode");
    for (bool message : {false, true})
        for (bool pager : {false, true}) {
            const int code = NotifyCode(message, pager);
            EXPECT_EQ(NotifiesByMessage(code), message);
            EXPECT_EQ(NotifiesByPager(code), pager);
        }
    EXPECT_EQ(PeriodicRequestClass("R"), "r");
    EXPECT_TRUE(IsPeriodicRequestClass('r'));
    EXPECT_FALSE(IsPeriodicRequestClass('R'));
}

// A report request as the report dialog writes it: a range of dates at 1, a single date at 2,
// the five settings entries and the print date.
Variant ReportRequest() {
    Variant header = Lower1({"KELT58", ReportHeaderSize, 8, "NUV01", "DS", "DEMO",
                             Variant::FromDate(46000), "ReportCounterS.dmReportCounter", "R",
                             static_cast<int>(RunMode::AtTime), Variant::FromDate(46001.25),
                             NotifyCode(true, false), int(OutputReportFile | OutputWebPage),
                             "head"});
    Variant texts = Lower1({Array(0, {"出貨日", "sp01"}), Array(0, {"起始日", "me01"}),
                            Array(0, {"簽核", "grpSignIn"}), Array(0, {"備註", "grpNote"}),
                            Array(0, {"日期格式", "cboDateType"}),
                            Array(0, {"列印條件", "chkPrintOption"}),
                            Array(0, {"列印製表人", "chkPrintUser"}),
                            Array(0, {"列印日期", "edPrintDate"})});
    Variant data = Lower1({TPanelValue::Range("20261201", "20261231").ToVariant(), "20261210",
                           Array(0, {"簽核", true, "S1", "a", "b", "c"}),
                           Array(0, {"備註", false, "N1", "x", "", ""}),
                           Array(0, {2, "YYYY/MM/DD"}), Variant(true), Variant(false),
                           "20261210"});
    return Array(0, {header, texts, data});
}

TEST(RunRequest, AReportRequestGivesItsSettingsAndConditions) {
    const TRunRequest r = TRunRequest::Read(ReportRequest());
    EXPECT_EQ(r.Program, "KELT58");
    EXPECT_EQ(r.User, "DS");
    EXPECT_EQ(r.Mode, RunMode::AtTime);
    EXPECT_FALSE(r.Periodic);
    EXPECT_FALSE(r.Schedule());
    const TReportSettings& s = r.Settings();
    ASSERT_TRUE(s.Present);
    EXPECT_EQ(s.Outputs, OutputReportFile | OutputWebPage);
    EXPECT_EQ(s.HeaderText, "head");
    EXPECT_TRUE(s.SignOff.EveryPage);
    EXPECT_EQ(s.SignOff.Code, "S1");
    EXPECT_EQ(s.SignOff.Lines[2], "c");
    EXPECT_FALSE(s.Note.EveryPage);
    EXPECT_EQ(s.Note.Lines[0], "x");
    EXPECT_EQ(s.DateLayout, 2);
    EXPECT_EQ(s.DateLayoutText, "YYYY/MM/DD");
    EXPECT_TRUE(s.PrintConditions);
    EXPECT_FALSE(s.PrintMaker);
    const auto conditions = r.ConditionsFor("20270101");
    ASSERT_EQ(conditions.size(), 8u);
    const TRunCondition* me01 = FindCondition(conditions, "me01");
    ASSERT_TRUE(me01);
    EXPECT_EQ(me01->Caption, "起始日");
    EXPECT_EQ(me01->Value.ToString(), "20261210"); // a single job's dates stay
}

// A periodic request: rules whose condition the request carries get its position; the data's
// dates move to the first run when the schedule is added, and to each run's date after.
TEST(RunRequest, APeriodicRequestMovesItsDatesToEachRun) {
    Variant request = ReportRequest();
    request[0][HeaderAt::RequestClass] = PeriodicRequestClass("R");
    DynamicEntry single;
    single.Component = "me01"; // moves to the run date itself
    single.Begin.Moves = true;
    DynamicEntry missing;
    missing.Component = "me99"; // no such condition: left out
    const Variant rules =
        MovedDateRules(request[RequestAt::ConditionTexts], {single.Line(), missing.Line()});
    ASSERT_EQ(rules.ArrayHighBound(), 1);
    EXPECT_EQ(rules[0].ToInt(), 1);
    EXPECT_EQ(DynamicEntry::PositionFieldOf(rules[1].ToString()), "2");
    EXPECT_EQ(DynamicEntry::ComponentOf(rules[1].ToString()), "me01");

    const Variant record = MakeScheduleRecord(6, 30, CycleSpecEveryNDays("1"),
                                              CycleRangeRepetitions("20270105", "3"));
    AddSchedule(request, record, rules, "20270105");
    ASSERT_EQ(request.ArrayHighBound(), RequestAt::MovedDates);
    EXPECT_EQ(request[RequestAt::ConditionData][2].ToString(), "20270105");

    const TRunRequest r = TRunRequest::Read(request);
    EXPECT_TRUE(r.Periodic);
    ASSERT_TRUE(r.Schedule());
    EXPECT_EQ(r.Schedule()->Start, "20270105");
    EXPECT_EQ(FindCondition(r.ConditionsFor("20270107"), "me01")->Value.ToString(), "20270107");
    // The range that no rule names stays as sent.
    EXPECT_TRUE(FindCondition(r.ConditionsFor("20270107"), "sp01")
                    ->Value.SameAs(TPanelValue::Range("20261201", "20261231").ToVariant()));
}

TEST(RunRequest, WhatIsNoRequestIsRefused) {
    for (const Variant& v : {Variant("x"), Array(0, {Variant(1)}), Variant()})
        EXPECT_THROW(TRunRequest::Read(v), Exception);
}

} // namespace
