// The run-options dialog as the controller drives it: a small report dialog derived from
// TfrmBaseOpt, the host's objects doubled (FakeServices), the application server doubled by a
// recording "ReportCounterS.dmReportCounter" served in-process (the client configuration names
// the local address), and the scripted dialog presenter. What the tests look at is what the
// server receives and what the user is shown.
#include "forms/BaseOpt.h"

#include "fakes/DialogScene.h"
#include "fakes/FakeServices.h"
#include "platform/DateTime.h"
#include "platform/SystemServices.h"
#include "platform/TestFiles.h"
#include "plugin/ControllerClass.h"
#include "plugin/DLLRPCtrller.h"
#include "runtime/FieldChecks.h"
#include "support/FakeAutomation.h"
#include "uitest/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace nuv;
using namespace nuv::test;

namespace {

// The class name under which SetUp registers the recording server and TearDown removes it.
// ServerClassAndQuickDate also expects the dialog's MainMidas.ServerName to equal it.
const char* const ServerClass = "ReportCounterS.dmReportCounter";

// A report dialog of module KEL with one report field of its own.
class TfrmOptTest : public TfrmBaseOpt {
public:
    // Adds one report field of its own, "ed11", on tsOption1. The required-field test names it in
    // its lists, and the unattended test fills it through the pair {"Note", "ed11"}.
    explicit TfrmOptTest(TComponent* AOwner) : TfrmBaseOpt(AOwner) {
        SetName("frmKelt58");
        edit = new TEdit(this);
        edit->SetName("ed11");
        edit->SetParent(tsOption1);
        edit->SetBounds(12, 12, 120, 24);
        edit->SetTabOrder(0);
    }
    // Kept as a member so the tests can check its colour and text directly.
    TEdit* edit = nullptr;
};

// What the recording server answers.
struct ServerScript {
    // The default answer is accepted because it is not "ERROR". Its start, "Job 7 accepted", is
    // what the unattended test looks for in MessageRefs.
    std::string Reply = "Job 7 accepted: KELT58 waits in the work queue.";
    // When set, Request throws EOleError. The dialog then shows the E000013 refusal carrying
    // ErrorDescript instead of any reply.
    bool FailRequest = false;
    // The reply is an array instead of a text.
    bool GarbageReply = false;
    // The reason filled into E000013 on every refusal, giving "伺服器拒絕報表請求：the user 'NU' is not
    // known".
    std::string ErrorDescript = "the user 'NU' is not known";
    // Element 1 is comma separated: group, name, program and a flags string. The tests read
    // characters 7 and 8 of that flag string as F2Flag1 and F2Flag2; "YYYYYYYN" gives true and
    // false.
    Variant Power =
        Variant::ArrayOf({"Y", "SALES1,林美麗,KELT58,YYYYYYYN", "庫存異動表", "林美麗"});
    // When set, GetPower throws. The dialog still opens, with no group, both flags false and an
    // "E;-1" entry in MessageRefs.
    bool FailPower = false;
};

// Members are built in declaration order and destroyed in reverse. That order lets scoped take
// presenter by reference only after presenter exists, and lets SetUp's lambdas capture this.
class BaseOptTest : public ::testing::Test, protected TDialogScene<TfrmOptTest> {
protected:
    void SetUp() override {
        // The program row is built again on each Open from programAttr (element 4). A test that
        // changes programAttr before Open therefore changes the keep-window box.
        fakes.Host->Validate = ProgramRowOnly([this] {
            return Variant::ArrayOf({"庫存異動表", "", "", "", programAttr});
        });
        // Message codes and their texts. A "%s" is filled with the message's argument; I000009 and
        // I000010 are joined as the argument of E000005.
        fakes.Host->Messages = {{"I000004", "報表請求已送出：%s"},
                                {"E000013", "伺服器拒絕報表請求：%s"},
                                {"E000005", "日期資料不正確，請重新輸入！%s"},
                                {"I000009", "排程日期時間不正確，"},
                                {"I000010", "請檢查日期與時、分、秒欄位。"},
                                {"E000037", "此欄位為必要輸入欄位，不可空白！"}};
        // Each dialog that opens the server class gets a new RecordingObject. They all share
        // serverLog, so calls from several dialogs pile up until a test clears the log.
        RegisterOleFactory(ServerClass, [this] {
            auto* server = new RecordingObject(ServerClass, serverLog);
            // FailRequest is tested before GarbageReply, so a failing call wins when both are set.
            server->Method("Request", [this](std::span<Variant>) -> Variant {
                if (script.FailRequest)
                    throw EOleError("the connection to the server was lost");
                if (script.GarbageReply)
                    return Variant::ArrayOf({1, "Job", Variant::MakeNull()});
                return Variant(script.Reply);
            });
            // Every Open calls GetPower first. That is why UserRightsFromTheServersAnswer finds it
            // at the front of a cleared log.
            server->Method("GetPower", [this](std::span<Variant>) -> Variant {
                if (script.FailPower)
                    throw EOleError("GetPower: the user 'NU' is not known");
                return script.Power;
            });
            server->Method("ErrorDescript",
                           [this](std::span<Variant>) { return Variant(script.ErrorDescript); });
            return DispatchPtr::Adopt(server);
        });
        // Fixes "now" at 2026/12/01 09:30. Without a scheduled time, a header's run time (element
        // 11) must equal this instant.
        clock.emplace(EncodeDateTime({2026, 12, 1, 9, 30}));
    }
    // Unregistering after Close stops the factory from outliving this fixture, whose this pointer
    // its lambdas captured.
    void TearDown() override {
        Close();
        UnregisterOleFactory(ServerClass);
    }

    // Opens a new dialog through a new controller that records its notifications.
    TfrmOptTest* Open() {
        // The arguments are user "NU", "SD01", "DS01", 0 and null. GetPower later receives "DS01"
        // first and "NU" second.
        return OpenController(
            fakes.NewManager(),
            Variant::ArrayOf({"NU", "SD01", "DS01", Variant(0), Variant::MakeNull()}));
    }

    // The requests the server received, in order.
    std::vector<Variant> Sent() const { return RequestsIn(*serverLog); }
    // Presenter message texts, in the order they were shown.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& m : presenter.Messages())
            texts.push_back(m.Text);
        return texts;
    }
    // True if any shown message contains part as a substring.
    bool ShownText(const std::string& part) const {
        for (const auto& t : Texts())
            if (t.find(part) != std::string::npos)
                return true;
        return false;
    }

    ScopedEnv acp{"NUV_ACP", "950"};
    // Optional so that SetUp can start the fixed clock after the fixture is built.
    std::optional<ScopedNow> clock;
    FakeServices fakes;
    ScriptedPresenter presenter;
    ScopedPresenter scoped{presenter};
    ServerScript script;
    // Shared with every RecordingObject the factory creates, so the log outlives the dialogs.
    std::shared_ptr<CallLog> serverLog = std::make_shared<CallLog>();
    // "N" by default, which leaves the keep-window box unchecked and closes an accepted dialog.
    std::string programAttr = "N";
};

// Local date-time as a double, the form that header element 11 and ToDate() compare against.
double At(int y, int m, int d, int h, int n, int s) {
    return EncodeDateTime({y, m, d, h, n, s});
}

} // namespace

// Run mode, scheduled time and notification, as the server receives them.
TEST_F(BaseOptTest, HeaderCarriesRunModeTimeAndNotification) {
    // run picks the radio button. notify combines the two boxes: 1 for neither, 2 for alarm only,
    // 3 for pager only, 4 for both. runMode is 0 for the queue, 1 for at once, 2 for a given time.
    struct Case {
        const char* name;
        const char* run; // "queue", "now" or "time"
        bool alarm, pager;
        std::vector<std::pair<std::string, std::string>> settings; // Sys001, Sys002
        const char* date;
        const char* hour;
        const char* minute;
        const char* second;
        int runMode;
        double runAt; // 0: the time of the request
        int notify;
    };
    const double now = At(2026, 12, 1, 9, 30, 0);
    // Sys001 "2" with Sys002 "-" makes "12-07-2026" read month first. Sys001 "4" reads Minguo
    // years: 115 + 1911 = 2026, so "115/12/07" is 2026/12/07.
    const Case cases[] = {
        {"queue, no notification", "queue", false, false, {}, "", "0", "0", "0", 0, 0, 1},
        {"at once, message only", "now", true, false, {}, "", "0", "0", "0", 1, 0, 2},
        {"queue, pager only", "queue", false, true, {}, "", "0", "0", "0", 0, 0, 3},
        {"given time, both",
         "time",
         true,
         true,
         {},
         "2026/12/07",
         "8",
         "5",
         "0",
         2,
         At(2026, 12, 7, 8, 5, 0),
         4},
        {"given time in layout MMDDYYYY with '-'",
         "time",
         false,
         false,
         {{"Sys001", "2"}, {"Sys002", "-"}},
         "12-07-2026",
         "23",
         "59",
         "59",
         2,
         At(2026, 12, 7, 23, 59, 59),
         1},
        {"given time in the Minguo layout",
         "time",
         false,
         false,
         {{"Sys001", "4"}},
         "115/12/07",
         "08",
         "05",
         "00",
         2,
         At(2026, 12, 7, 8, 5, 0),
         1},
    };
    // Each case opens its own dialog, because an accepted request frees the previous one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serverLog->clear();
        // Set before Open so the new dialog reads this case's date layout.
        fakes.Host->Settings = c.settings;
        TfrmOptTest* d = Open();
        ASSERT_NE(d, nullptr);
        const std::string run = c.run;
        (run == "now"    ? d->rdoRealTime
         : run == "time" ? d->rdoExceptTime
                         : d->rdoQueue)
            ->SetChecked(true);
        d->chkAlarm->SetChecked(c.alarm);
        d->chkNuPager->SetChecked(c.pager);
        d->edDate->SetText(c.date);
        d->edHour->SetText(c.hour);
        d->edMin->SetText(c.minute);
        d->edSec->SetText(c.second);
        d->btnOk->Click();

        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u) << testing::PrintToString(Texts());
        // The header is element 0 of the request and is 1-based from 1 to 12. Element 2 carries
        // 12, the same as the dialog's EnvironmentCount.
        const Variant header = sent[0][0];
        EXPECT_EQ(header.ArrayLowBound(), 1);
        EXPECT_EQ(header.ArrayHighBound(), 12);
        EXPECT_EQ(header[2].ToInt(), 12);
        // "R" for a one-off request; the road test expects "r" for a periodic one.
        EXPECT_EQ(header[9].ToString(), "R");
        EXPECT_EQ(header[10].ToInt(), c.runMode);
        // For queue and at-once, the time sent is the fixed clock's 09:30.
        EXPECT_DOUBLE_EQ(header[11].ToDate(), c.runAt != 0 ? c.runAt : now);
        EXPECT_EQ(header[12].ToInt(), c.notify);
        DrainEvents();
        EXPECT_TRUE(ctl->IsDialogFreed());
    }
}

// A scheduled time that cannot be read is reported and nothing is sent; the dialog stays open
// and usable, and run mode 0 is what the header would have carried.
TEST_F(BaseOptTest, AnUnreadableScheduledTimeSendsNothing) {
    struct Case {
        const char* name;
        const char* date;
        const char* hour;
        const char* minute;
        const char* second;
    };
    const Case cases[] = {
        {"the minute emptied", "2026/12/07", "8", "", "0"},
        {"the hour emptied", "2026/12/07", "", "5", "0"},
        {"blanks in the second", "2026/12/07", "8", "5", "  "},
        {"a minute beyond the hour", "2026/12/07", "8", "75", "0"},
        {"an hour of 24", "2026/12/07", "24", "0", "0"},
        {"a negative hour", "2026/12/07", "-1", "0", "0"},
        {"letters in the hour", "2026/12/07", "8h", "0", "0"},
        {"a date that is no date", "2026/13/45", "8", "5", "0"},
        {"letters for a date", "tomorrow", "8", "5", "0"},
    };
    // One dialog serves every case, because a rejected time leaves it open. That also proves it
    // stays usable after each refusal.
    TfrmOptTest* d = Open();
    ASSERT_NE(d, nullptr);
    d->rdoExceptTime->SetChecked(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.Clear();
        d->edDate->SetText(c.date);
        d->edHour->SetText(c.hour);
        d->edMin->SetText(c.minute);
        d->edSec->SetText(c.second);
        // A fresh 1..12 array. The failed fill must leave element 10 at 0 rather than 2.
        Variant header = Variant::CreateArray({{1, 12}});
        EXPECT_FALSE(d->FillRequestHeader(header, 12));
        EXPECT_EQ(header[10].ToInt(), 0);
        // OK repeats the check, so the same error appears a second time and still nothing is sent.
        d->btnOk->Click();
        EXPECT_TRUE(Sent().empty());
        ASSERT_EQ(Texts().size(), 2u) << "once for the header, once for OK";
        // Shows how the texts are built: E000005's text followed by I000009 and I000010 as its
        // argument.
        EXPECT_EQ(Texts()[1],
                  "日期資料不正確，請重新輸入！排程日期時間不正確，請檢查日期與時、分、秒欄位。");
        EXPECT_EQ(presenter.Messages()[1].Kind, mtError);
        EXPECT_EQ(d->RequestAccepted, 0);
    }
    // Mended, the same dialog sends.
    d->edDate->SetText("2026/12/07");
    d->edHour->SetText("8");
    d->edMin->SetText("5");
    d->edSec->SetText("0");
    d->btnOk->Click();
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_DOUBLE_EQ(Sent()[0][0][11].ToDate(), At(2026, 12, 7, 8, 5, 0));
}

// The server's answer: "ERROR" in any case (or a call that fails) is a refusal with the
// server's reason; anything else is accepted, shown whole and handed to the host.
TEST_F(BaseOptTest, TheServersReplyDecidesTheOutcome) {
    struct Case {
        const char* name;
        const char* reply;
        bool fail;
        bool accepted;
    };
    const Case cases[] = {
        {"upper case", "ERROR", false, false},
        {"lower case", "error", false, false},
        {"mixed case", "ErRoR", false, false},
        {"the call fails", "", true, false},
        {"an answer that is no text", nullptr, false, false},
        {"accepted", "Job 7 accepted: KELT58 waits in the work queue.", false, true},
        {"accepted, with semicolons",
         "Job 8 accepted: KELT58 runs every day; first run at 2026/12/07 08:05.", false, true},
        {"a reply that merely contains ERROR", "ERRORS: none", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.Clear();
        notes.clear();
        // GarbageReply stands in for the case with no reply text. An empty Reply is then never
        // returned, because the array answer comes first.
        script.FailRequest = c.fail;
        script.GarbageReply = c.reply == nullptr;
        script.Reply = c.reply != nullptr ? c.reply : "";
        TfrmOptTest* d = Open();
        ASSERT_NE(d, nullptr);
        d->btnOk->Click();
        ASSERT_EQ(Texts().size(), 1u);
        if (c.accepted) {
            // Shown whole: a semicolon would otherwise end the message's argument.
            std::string whole = c.reply;
            // Example: "…every day; first run…" is expected as "…every day； first run…".
            // ServerReply and the host's ResultValue keep the plain semicolon.
            for (auto at = whole.find(';'); at != std::string::npos; at = whole.find(';'))
                whole.replace(at, 1, "；");
            EXPECT_EQ(Texts()[0], "報表請求已送出：" + whole);
            EXPECT_EQ(presenter.Messages()[0].Kind, mtInformation);
            // RequestAccepted is 1 for accepted, 0 for refused and 2 for cancelled (see
            // CancelClosesWithResultTwo).
            EXPECT_EQ(d->RequestAccepted, 1);
            EXPECT_EQ(d->ServerReply.ToString(), c.reply);
            DrainEvents();
            ASSERT_TRUE(ctl->IsDialogFreed());
            EXPECT_EQ(notes.back(), 304);
            EXPECT_EQ(ctl->ResultCode, 1);
            EXPECT_EQ(Variant(ctl->ResultValue).ToString(), c.reply);
        } else {
            // Every refusal, whether the call threw or the answer was "ERROR" or not text, shows
            // the same ErrorDescript.
            EXPECT_EQ(Texts()[0], "伺服器拒絕報表請求：the user 'NU' is not known");
            EXPECT_EQ(presenter.Messages()[0].Kind, mtError);
            EXPECT_EQ(d->RequestAccepted, 0);
            DrainEvents();
            EXPECT_FALSE(ctl->IsDialogFreed()) << "a refused request leaves the dialog open";
        }
    }
}

// Started by the host with run mode 2, the dialog sends unseen and only records its success.
TEST_F(BaseOptTest, AnUnattendedRunRecordsTheSuccessWithoutShowingIt) {
    // ApplyValues receives {empty, {2, {true, {pairs, values}}}}. The pairs map "Note" to ed11 and
    // the values give it "hello"; the call returns 0.
    TfrmOptTest* d = Open();
    ASSERT_NE(d, nullptr);
    Variant pairs = Variant::ArrayOf({Variant::ArrayOf({"Note", "ed11"})});
    Variant values = Variant::ArrayOf({"hello"});
    EXPECT_EQ(
        ctl->ApplyValues(Variant::ArrayOf(
            {Variant(), Variant::ArrayOf(
                            {Variant(2), Variant::ArrayOf({Variant(true),
                                                           Variant::ArrayOf({pairs, values})})})})),
        0);
    // Nothing is shown, yet Request is sent once. The success is kept in MessageRefs as kind,
    // negative code and text, separated by semicolons.
    EXPECT_TRUE(presenter.Messages().empty());
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_NE(d->MessageRefs.find("I;-000004;Job 7 accepted"), std::string::npos);
    DrainEvents();
    EXPECT_TRUE(ctl->IsDialogFreed());
    EXPECT_EQ(ctl->ResultCode, 1);
}

// ProgramAttr decides the keep-window box; an accepted request keeps only a visible dialog
// whose box is checked.
TEST_F(BaseOptTest, TheKeepWindowBoxFollowsTheProgramAttribute) {
    struct Case {
        const char* attr;
        TCheckBoxState state;
        bool keptWhenShown;
    };
    // "Y" checks the box and "N" clears it; any other value, the empty one included, greys it.
    // Only a checked box keeps a shown dialog open after acceptance.
    const Case cases[] = {
        {"Y", cbChecked, true},
        {"N", cbUnchecked, false},
        {"", cbGrayed, false},
        {"X", cbGrayed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attr);
        programAttr = c.attr;
        TfrmOptTest* d = Open();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->chkKeepFrame->State(), c.state);
        d->Show();
        DrainEvents();
        d->btnOk->Click();
        EXPECT_EQ(d->RequestAccepted, 1);
        DrainEvents();
        EXPECT_EQ(ctl->IsDialogFreed(), !c.keptWhenShown);
        if (c.keptWhenShown) {
            // Kept for another submission.
            d->btnOk->Click();
            EXPECT_EQ(Sent().size(), 2u);
            serverLog->clear();
        }
        serverLog->clear();
    }
    // A kept dialog that was never shown (unattended) still closes.
    programAttr = "Y";
    // Never shown, this dialog is freed after OK even though its box is checked.
    TfrmOptTest* d = Open();
    ASSERT_NE(d, nullptr);
    d->btnOk->Click();
    DrainEvents();
    EXPECT_TRUE(ctl->IsDialogFreed());
}

// Cancel sends nothing, and the value 2 reaches both the dialog and the controller's ResultCode.
TEST_F(BaseOptTest, CancelClosesWithResultTwo) {
    TfrmOptTest* d = Open();
    ASSERT_NE(d, nullptr);
    d->Show();
    DrainEvents();
    d->btnCancel->Click();
    EXPECT_EQ(d->RequestAccepted, 2);
    DrainEvents();
    ASSERT_TRUE(ctl->IsDialogFreed());
    EXPECT_EQ(ctl->ResultCode, 2);
    EXPECT_TRUE(Sent().empty());
}

// The run-time group installs only the system page's required fields, and the report's own
// stay required through every switch; the report's list keeps those of the system page.
TEST_F(BaseOptTest, ReportAndRunOptionRequiredFieldsKeepEachOther) {
    TfrmOptTest* d = Open();
    ASSERT_NE(d, nullptr);
    // The report's list comes before ";N". The time group's fields are placed ahead of it:
    // "edDate,ed11;N".
    d->SetRequiredFields("ed11;N");
    EXPECT_EQ(d->RequiredFields, "ed11;N");
    struct Step {
        // A pointer to member, so one table can name which radio button each step checks.
        TNuRadioButton* TfrmOptTest::*button;
        const char* required;
        bool timeEnabled;
    };
    const Step steps[] = {
        {&TfrmOptTest::rdoExceptTime, "edDate,ed11;N", true},
        {&TfrmOptTest::rdoQueue, "ed11;N", false},
        {&TfrmOptTest::rdoExceptTime, "edDate,ed11;N", true},
        {&TfrmOptTest::rdoRealTime, "ed11;N", false},
        {&TfrmOptTest::rdoExceptTime, "edDate,ed11;N", true},
    };
    // Only the given-time mode enables pnlTime and adds edDate. Leaving that mode removes edDate
    // again while ed11 stays marked with RequiredColor.
    for (const Step& s : steps) {
        (d->*s.button)->SetChecked(true);
        EXPECT_EQ(d->RequiredFields, s.required);
        EXPECT_EQ(d->pnlTime->Enabled(), s.timeEnabled);
        EXPECT_EQ(d->TimeRequiredFields, s.timeEnabled ? "edDate" : "");
        EXPECT_EQ(d->edit->Color(), RequiredColor) << "the report's field stays marked";
        EXPECT_EQ(d->edDate->Color() == RequiredColor, s.timeEnabled);
    }
    // The report replaces its own list; edDate stays required, without a part of its own.
    d->SetRequiredFields("ed11");
    EXPECT_EQ(d->RequiredFields, "ed11,edDate");
    d->SetRequiredFields("");
    EXPECT_EQ(d->RequiredFields, "edDate");
    // In queue mode edDate drops out, and with the report's list empty nothing is required.
    d->rdoQueue->SetChecked(true);
    EXPECT_EQ(d->RequiredFields, "");
}

// A blank required date stops OK before anything is prepared or sent.
TEST_F(BaseOptTest, ABlankScheduledDateStopsOk) {
    TfrmOptTest* d = Open();
    ASSERT_NE(d, nullptr);
    d->Show();
    DrainEvents();
    d->rdoExceptTime->SetChecked(true);
    d->edDate->SetText("");
    // The required-field check stops OK first: E000037 is shown, no request is sent, and the
    // dialog turns to tsOption2.
    d->btnOk->Click();
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(ShownText("此欄位為必要輸入欄位"));
    EXPECT_EQ(d->pgOption->ActivePage(), d->tsOption2);
}

// The rights answer of "GetPower", in every shape; the dialog opens whatever it is.
TEST_F(BaseOptTest, UserRightsFromTheServersAnswer) {
    struct Case {
        const char* name;
        Variant power;
        bool fail;
        const char* group;
        bool flag1, flag2;
        bool reported;
    };
    const Case cases[] = {
        {"group and flags", Variant::ArrayOf({"Y", "SALES1,林美麗,KELT58,YYYYYYYN"}), false,
         "SALES1", true, false, false},
        {"character 7 off", Variant::ArrayOf({"Y", "SALES1,n,KELT58,YYYYYYNY"}), false, "SALES1",
         false, true, false},
        {"lower-case n is on", Variant::ArrayOf({"Y", "G1,n,KELT58,YYYYYYnn"}), false, "G1", true,
         true, false},
        {"a short rights field", Variant::ArrayOf({"Y", "000000,DS,KELT58,YY"}), false, "000000",
         true, true, false},
        {"no rights field", Variant::ArrayOf({"Y", "000000"}), false, "000000", true, true, false},
        {"a scalar", Variant("YYYYYYYY"), false, "", false, false, true},
        {"one element", Variant::ArrayOf({"Y"}), false, "", false, false, true},
        {"element 1 an array", Variant::ArrayOf({"Y", Variant::ArrayOf({"G"})}), false, "", false,
         false, true},
        {"the call fails", Variant(), true, "", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serverLog->clear();
        script.Power = c.power;
        script.FailPower = c.fail;
        TfrmOptTest* d = Open();
        ASSERT_NE(d, nullptr) << "the dialog opens whatever the rights answer";
        EXPECT_EQ(d->UserGroup, c.group);
        EXPECT_EQ(d->F2Flag1, c.flag1);
        EXPECT_EQ(d->F2Flag2, c.flag2);
        // A reported rights problem appears in MessageRefs as "E;-1".
        EXPECT_EQ(d->MessageRefs.find("E;-1") != std::string::npos, c.reported);
        ASSERT_FALSE(serverLog->empty());
        const RecordedCall& call = serverLog->front();
        EXPECT_EQ(call.name, "GetPower");
        const Variant& args = call.args.at(0).value;
        // GetPower gets four arguments: "DS01", the user "NU", the program "KELT58" and an empty
        // fourth.
        ASSERT_EQ(args.ArrayHighBound(), 3);
        EXPECT_EQ(args[0].ToString(), "DS01");
        EXPECT_EQ(args[1].ToString(), "NU");
        EXPECT_EQ(args[2].ToString(), "KELT58");
        EXPECT_EQ(args[3].ToString(), "");
    }
}

// The dialog opens its server by the run-options server's class, and F2 on the scheduled date
// opens the quick-date window.
TEST_F(BaseOptTest, ServerClassAndQuickDate) {
    TfrmOptTest* d = Open();
    ASSERT_NE(d, nullptr);
    // EnvironmentCount 12 matches the 12 elements of the request header checked above.
    EXPECT_EQ(d->MainMidas.ServerName, ServerClass);
    EXPECT_EQ(d->EnvironmentCount, 12);
    EXPECT_NE(d->DateFieldList.find("edDate"), std::string::npos);

    d->Show();
    d->pgOption->SetActivePage(d->tsOption2);
    d->rdoExceptTime->SetChecked(true);
    DrainEvents();
    // The quick-date window answers "20261207", and the field receives it in the default layout
    // "2026/12/07".
    fakes.Host->InputDayAnswer = "20261207";
    d->edDate->SetText("");
    d->Perform(WM_F2LOOKUP, 0, reinterpret_cast<LPARAM>(d->edDate));
    EXPECT_EQ(d->edDate->Text(), "2026/12/07");
    d->edit->SetText("keep");
    // F2 on ed11 must not open the date window, so ShowInputDay is counted only once.
    d->Perform(WM_F2LOOKUP, 0, reinterpret_cast<LPARAM>(d->edit));
    EXPECT_EQ(d->edit->Text(), "keep") << "F2 on a report field is no date look-up";
    EXPECT_EQ(fakes.CallsOf("ShowInputDay").size(), 1u);
}

// The system page in each run mode, as a user sees it.
TEST_F(BaseOptTest, SystemPageScreenshots) {
    TfrmOptTest* d = Open();
    ASSERT_NE(d, nullptr);
    d->Show();
    DrainEvents();
    d->pgOption->SetActivePage(d->tsOption2);
    DrainEvents();
    // Layout checks on the system page before the pictures: the keep-window box must fit inside
    // tsOption2, and the period tab stays hidden.
    EXPECT_GE(d->Width(), 340);
    EXPECT_GE(d->Height(), 275);
    EXPECT_EQ(d->chkKeepFrame->Left(), 15);
    EXPECT_EQ(d->chkKeepFrame->Top(), 214);
    EXPECT_LE(d->chkKeepFrame->Top() + d->chkKeepFrame->Height(), d->tsOption2->Height())
        << "the keep-window box is shown whole";
    EXPECT_EQ(d->btnPeriod->Top(), 85);
    EXPECT_FALSE(d->tsPeriodOption->TabVisible());
    struct Shot {
        TNuRadioButton* TfrmOptTest::*button;
        const char* file;
    };
    const Shot shots[] = {
        {&TfrmOptTest::rdoQueue, "forms-baseopt-queue.png"},
        {&TfrmOptTest::rdoRealTime, "forms-baseopt-realtime.png"},
        {&TfrmOptTest::rdoExceptTime, "forms-baseopt-time.png"},
    };
    d->chkAlarm->SetChecked(true);
    for (const Shot& s : shots) {
        (d->*s.button)->SetChecked(true);
        // Only the given-time mode fills date and time, so its picture shows the enabled time
        // panel.
        if (s.button == &TfrmOptTest::rdoExceptTime) {
            d->edDate->SetText("2026/12/07");
            d->edHour->SetText("8");
            d->edMin->SetText("5");
        }
        DrainEvents();
        const std::string path = std::string(NUV_TEST_OUTPUT_DIR) + "/" + s.file;
        EXPECT_TRUE(GrabForm(d, path));
        // Loading the file back checks that GrabForm wrote a readable image.
        EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());
    }
}
