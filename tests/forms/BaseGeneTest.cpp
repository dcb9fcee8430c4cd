// The base parameter dialog as the controller drives it: a small descendant registered as the
// controller's dialog class, the host's objects doubled (FakeServices), a real client
// configuration in a temporary installation, and the scripted dialog presenter.
#include "KeltTestDialog.h"

#include "controls/SelectPnl.h"
#include "fakes/DialogScene.h"
#include "fakes/FakeServices.h"
#include "platform/DateTime.h"
#include "platform/SystemServices.h"
#include "platform/TestFiles.h"
#include "plugin/ControllerClass.h"
#include "plugin/DLLRPCtrller.h"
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

class BaseGeneTest : public ::testing::Test, protected TDialogScene<TfrmKeltTest> {
protected:
    // Validate is set before the controller and dialog exist. The row it returns supplies the
    // dialog's ProgramName (庫存異動表) and the trailing "R" that the request header carries at
    // position 9.
    void SetUp() override {
        fakes.Host->Validate = ProgramRowOnly([] {
            return Variant::ArrayOf({"庫存異動表", "", "", "", "R"});
        });
        // OpenDialog reads this configuration, so the dialog's MainMidas.Address becomes 10.0.0.1.
        // A test that calls Install again before OpenDialog replaces it, as the no-server test
        // does.
        Install("[Server Information]\nComputerName=10.0.0.1\nServerPort=211\n");
        // ctl owns the controller, and the tests reset it to free it early. The Manager comes from
        // fakes, so the host calls the dialog makes (F2GetData, ShowInputDay, CallHelp) are
        // recorded there and read back with CallsOf.
        ctl.reset(NewController());
        ctl->Manager = fakes.NewManager();
    }
    // Close runs before the members are destroyed, so the dialog is gone while the fakes and
    // presenter it may call are still alive.
    void TearDown() override { Close(); }

    void Install(const std::string& ini) { WriteClientIni(ini); }

    // Builds the controller's initialisation array: user, company, "DS01", host window 4711 and
    // Null. resize cuts it to a shorter shape; for example, Init(3) gives {"NU", "SD01", "DS01"},
    // which opens with host window 0.
    static Variant Init(int elements) {
        std::vector<Variant> v = {"NU", "SD01", "DS01", Variant(4711), Variant::MakeNull()};
        v.resize(static_cast<std::size_t>(elements));
        return Variant::ArrayOf(v);
    }
    // True as soon as any recorded presenter message contains id as a substring. Tests that check
    // several cases call presenter.Clear() first, so earlier messages do not count.
    bool Shown(const std::string& id) const {
        for (const auto& m : presenter.Messages())
            if (m.Text.find(id) != std::string::npos)
                return true;
        return false;
    }

    // Members are built before SetUp and destroyed after TearDown in reverse order. scoped is
    // declared after presenter, so it installs the presenter after it exists and removes it before
    // it is destroyed.
    ScopedEnv acp{"NUV_ACP", "950"};
    FakeServices fakes;
    ScriptedPresenter presenter;
    ScopedPresenter scoped{presenter};
};

} // namespace

TEST_F(BaseGeneTest, OpensHiddenWithItsIdentityAndOnlyOnce) {
    // A return of 0 means the initialisation was accepted. The dialog stays hidden until a test
    // shows it, and no message reaches the presenter.
    ASSERT_EQ(ctl->OpenDialog(Init(5)), 0);
    TfrmKeltTest* d = Dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->Visible());
    EXPECT_EQ(d->ProgramCode, "KELT58");
    EXPECT_EQ(d->ProgramName, "庫存異動表");
    EXPECT_EQ(d->ServerClassName, "KELT58S.Class1");
    EXPECT_EQ(d->HostWindow, 4711);
    EXPECT_EQ(d->MainMidas.Address, "10.0.0.1");
    EXPECT_TRUE(presenter.Messages().empty());

    Variant identity;
    // GetIdentity fills a Variant array in which index 1 holds the company and index 2 the program
    // code.
    ASSERT_EQ(ctl->GetIdentity(identity), 0);
    EXPECT_EQ(identity[1].ToString(), "SD01");
    EXPECT_EQ(identity[2].ToString(), "KELT58");

    // A second initialisation is refused and changes nothing.
    EXPECT_EQ(ctl->OpenDialog(Variant::ArrayOf({"XX", "YY", "ZZ", Variant(1), Variant()})), -1);
    EXPECT_EQ(d->UserCode, "NU");
    EXPECT_EQ(d->CompanyCode, "SD01");
    EXPECT_EQ(d->HostWindow, 4711);
}

// Short and malformed initialisation arrays: reported, never a crash.
TEST_F(BaseGeneTest, InitialisationArraysOfEveryShape) {
    // One row per initialisation shape: the expected OpenDialog result, the host window the dialog
    // ends with, and whether a message containing 000038 is shown.
    struct Case {
        const char* name;
        Variant param;
        int result;
        HWND hostWindow;
        bool noOptionsReported;
    };
    // twoD has two dimensions, 0..4 by 0..1. lowOne runs from 1 to 5, so it has five elements but
    // no element 0. That case alone does not show 000038.
    Variant twoD = Variant::CreateArray({{0, 4}, {0, 1}});
    Variant lowOne = Variant::CreateArray({{1, 5}});
    const Case cases[] = {
        {"four elements", Init(4), 0, 4711, true},
        {"three elements", Init(3), 0, 0, true},
        {"two elements", Init(2), -1, 0, true},
        {"Null", Variant::MakeNull(), -1, 0, true},
        {"a scalar", Variant("NU"), -1, 0, true},
        {"two-dimensional", twoD, -1, 0, true},
        {"lower bound 1, no element 0", lowOne, -1, 0, false},
    };
    // Each case gets a fresh controller, because a second OpenDialog on the same controller is
    // refused with -1 whatever its array holds.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.Clear();
        ctl.reset(NewController());
        ctl->Manager = fakes.NewManager();
        EXPECT_EQ(ctl->OpenDialog(c.param), c.result);
        // Even a failed initialisation leaves a dialog behind. Its MessageRefs then contains
        // "E;-1", and its HostWindow stays 0 unless element 3 was read.
        ASSERT_NE(Dialog(), nullptr);
        EXPECT_EQ(Dialog()->HostWindow, c.hostWindow);
        EXPECT_EQ(Shown("000038"), c.noOptionsReported);
        if (c.result != 0) {
            EXPECT_NE(Dialog()->MessageRefs.find("E;-1"), std::string::npos)
                << "the failure is queued for the user";
        }
        ctl.reset();
    }
}

TEST_F(BaseGeneTest, AFormOfAnotherModuleClosesItselfButInitialises) {
    frmBaseGeneClass = DialogClassOf<TfrmBaseGene>; // "frmBaseGene" is not of module KEL
    std::vector<int> notes;
    // OnNotify is a callback paired with a data pointer. The lambda casts the pointer back to the
    // notes vector and records every notification code.
    ctl->OnNotify = {[](void* data, std::int32_t code, TDLLBaseController*) {
                         static_cast<std::vector<int>*>(data)->push_back(code);
                     },
                     &notes};
    // OpenDialog still returns 0 and shows 000036. The dialog frees itself only once DrainEvents
    // runs the queued events, and the last notification code is then 304.
    EXPECT_EQ(ctl->OpenDialog(Init(5)), 0);
    EXPECT_TRUE(Shown("000036"));
    DrainEvents();
    EXPECT_TRUE(ctl->IsDialogFreed());
    EXPECT_EQ(notes.back(), 304);
}

TEST_F(BaseGeneTest, NoServerConfiguredFailsAndClosesTheDialog) {
    // A ComputerName of only a space and a semicolon leaves no server. OpenDialog then returns -1,
    // shows 000006, and the dialog is freed after the events drain.
    Install("[Server Information]\nComputerName= ;\n");
    EXPECT_EQ(ctl->OpenDialog(Init(5)), -1);
    EXPECT_TRUE(Shown("000006"));
    DrainEvents();
    EXPECT_TRUE(ctl->IsDialogFreed());
}

TEST_F(BaseGeneTest, TheRequestHeaderNamesProgramIdentityAndServer) {
    ASSERT_EQ(ctl->OpenDialog(Init(5)), 0);
    // The header is 1-based, from 1 to 9, and FillRequestHeader writes every position. The count
    // passed in comes back at position 2.
    Variant header = Variant::CreateArray({{1, 9}});
    ASSERT_TRUE(Dialog()->FillRequestHeader(header, 9));
    EXPECT_EQ(header[1].ToString(), "KELT58");
    EXPECT_EQ(header[2].ToInt(), 9);
    EXPECT_EQ(header[3].ToInt(), 1) << "the print date's entry of the base";
    EXPECT_EQ(header[4].ToString(), "SD01");
    EXPECT_EQ(header[5].ToString(), "NU");
    EXPECT_EQ(header[6].ToString(), "DS01");
    EXPECT_GT(header[7].ToDouble(), 40000.0);
    EXPECT_EQ(header[8].ToString(), "KELT58S.Class1");
    EXPECT_EQ(header[9].ToString(), "R");
}

TEST(BaseGeneHelp, TopicFromTheProgramCode) {
    struct Case {
        const char* code;
        const char* topic;
    };
    // Each non-empty topic comes with module set to the code's first three characters. ABCR12
    // gives 12120000, and KELR58 later gives 12580000. ABCX12, ABCAX1 and the two-character AB
    // give no topic.
    const Case cases[] = {
        {"ABCR12", "12120000"},
        {"ABCB07", "13070000"},
        {"ABCAR5", "62R50000"},
        {"ABCMB9", "83B90000"},
        {"ABCX12", ""},
        {"ABCAX1", ""},
        {"AB", ""},
    };
    for (const Case& c : cases) {
        std::string module;
        EXPECT_EQ(TfrmBaseGene::HelpTopic(c.code, module), c.topic) << c.code;
        // For codes without a topic the module is not checked.
        if (*c.topic != '\0') {
            EXPECT_EQ(module, "ABC");
        }
    }
}

// Host values: run mode 0 shows the dialog; run mode 2 with values presses OK unseen and
// records the success message instead of showing it.
TEST_F(BaseGeneTest, HostValuesShowOrRunUnattended) {
    ASSERT_EQ(ctl->OpenDialog(Init(5)), 0);
    TfrmKeltTest* d = Dialog();
    // The block has the shape [run mode, [true, [pairs, data]]]. Here the pair names Note with
    // ed11, and the data "hello" ends up in the dialog's edit. ApplyValues receives it as element
    // 1 behind an empty element 0.
    auto values = [](int runMode) {
        Variant pairs = Variant::ArrayOf({Variant::ArrayOf({"Note", "ed11"})});
        Variant data = Variant::ArrayOf({"hello"});
        return Variant::ArrayOf(
            {Variant(runMode), Variant::ArrayOf({Variant(true), Variant::ArrayOf({pairs, data})})});
    };
    EXPECT_EQ(ctl->ApplyValues(Variant::ArrayOf({Variant(), values(0)})), 0);
    EXPECT_TRUE(d->Visible());
    EXPECT_EQ(d->okPresses, 0);
    EXPECT_TRUE(d->NormalMessages);
    EXPECT_EQ(d->edit->Text(), "hello");

    // The dialog is hidden first, so it staying hidden shows that run mode 2 pressed OK without
    // showing it. okPresses counts the presses and reaches 1.
    d->SetVisible(false);
    EXPECT_EQ(ctl->ApplyValues(Variant::ArrayOf({Variant(), values(2)})), 0);
    EXPECT_FALSE(d->Visible());
    EXPECT_EQ(d->okPresses, 1);
    EXPECT_TRUE(d->AutoRun);
    EXPECT_FALSE(d->NormalMessages);
}

// Keys on the shown dialog: Enter in a memo, Ctrl+arrows between pages, Ctrl+Alt+I.
TEST_F(BaseGeneTest, KeysOnTheShownDialog) {
    ASSERT_EQ(ctl->OpenDialog(Init(5)), 0);
    TfrmKeltTest* d = Dialog();
    d->Show();
    DrainEvents();
    d->memo->SetFocus();
    DrainEvents();
    ASSERT_EQ(FocusedControl(), d->memo);

    // Enter on lines 1 and 2 of a memo adds a line; from line 3 on it leaves the memo.
    PressKey(VK_RETURN, {}, "\r");
    PressKey(VK_RETURN, {}, "\r");
    EXPECT_EQ(d->memo->Lines()->Count(), 3);
    EXPECT_EQ(FocusedControl(), d->memo);
    PressKey(VK_RETURN, {}, "\r");
    DrainEvents();
    EXPECT_EQ(FocusedControl(), d->edit);

    // Enter on a listed control goes to the next page, except on the last page.
    d->PageEndControls.emplace_back(d->edit);
    PressKey(VK_RETURN, {}, "\r");
    EXPECT_EQ(d->pgOption->ActivePage(), d->tsOption2);
    DrainEvents();
    d->edPrintDate->SetFocus();
    DrainEvents();
    d->PageEndControls.emplace_back(d->edPrintDate);
    PressKey(VK_RETURN, {}, "\r");
    EXPECT_EQ(d->pgOption->ActivePage(), d->tsOption2);
    // Clearing the list keeps the Ctrl+arrow presses below free of page-end handling.
    d->PageEndControls.clear();

    PressKey(VK_LEFT, {ssCtrl});
    EXPECT_EQ(d->pgOption->ActivePage(), d->tsOption1);
    PressKey(VK_RIGHT, {ssCtrl});
    EXPECT_EQ(d->pgOption->ActivePage(), d->tsOption2);

    d->LastF2Call = "INVMB-01";
    PressKey('I', {ssCtrl, ssAlt});
    ASSERT_FALSE(presenter.Boxes().empty());
    EXPECT_NE(presenter.Boxes().back().Text.find("F2Window   : INVMB-01"), std::string::npos);
}

TEST_F(BaseGeneTest, APageChangeWaitsForTheActiveFieldsCheck) {
    ASSERT_EQ(ctl->OpenDialog(Init(5)), 0);
    TfrmKeltTest* d = Dialog();
    // Leaving the edit sets CheckFailed, so pgOptionChanging, run while the edit has the focus,
    // refuses the change through allow.
    d->edit->OnExit = TNotifyEvent([d](TObject*) { d->CheckFailed = true; });
    d->Show();
    DrainEvents();
    d->edit->SetFocus();
    DrainEvents();
    bool allow = true;
    d->pgOptionChanging(d->pgOption, allow);
    EXPECT_FALSE(allow);
}

// The dialog on both pages, as a user sees it.
TEST_F(BaseGeneTest, Screenshots) {
    ASSERT_EQ(ctl->OpenDialog(Init(5)), 0);
    TfrmKeltTest* d = Dialog();
    d->Show();
    DrainEvents();
    // Each page is made active and painted before it is grabbed. Reloading the file with QImage
    // confirms that a readable image was written to NUV_TEST_OUTPUT_DIR.
    for (auto [page, name] : {std::pair{d->tsOption1, "forms-basegene-page1.png"},
                              std::pair{d->tsOption2, "forms-basegene-page2.png"}}) {
        d->pgOption->SetActivePage(page);
        DrainEvents();
        const std::string path = std::string(NUV_TEST_OUTPUT_DIR) + "/" + name;
        EXPECT_TRUE(GrabForm(d, path));
        EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());
    }
    // After both pages have been shown, SystemPageReady is set and edPrintDate sits at left 60.
    EXPECT_TRUE(d->SystemPageReady);
    EXPECT_EQ(d->edPrintDate->Left(), 60);
}

// Answers of the F2 window written into the parts of a selection panel.
TEST_F(BaseGeneTest, LookupAnswersFillTheSelectionPanel) {
    ASSERT_EQ(ctl->OpenDialog(Init(5)), 0);
    TfrmKeltTest* d = Dialog();
    auto row = [](const char* code, const char* name) { return Variant::ArrayOf({code, name}); };
    struct Case {
        const char* name;
        bool list;
        bool useDiscard;
        Variant answer;
        int rows;         // list: rows added
        const char* text; // range: the edit's text; list with UseDiscard: the first row
    };
    // Traced results: rows without a scalar become list items, so a stray "x" leaves 2 items. With
    // UseDiscard and "-" as the discard, code A and name B join as "A-B". An empty answer leaves
    // the edit's "keep" text.
    const Case cases[] = {
        {"three rows", true, false, Variant::ArrayOf({row("A", "a"), row("B", "b"), row("C", "c")}),
         3, ""},
        {"a scalar among the rows is skipped", true, false,
         Variant::ArrayOf({row("A", "a"), "x", row("C", "c")}), 2, ""},
        {"joined rows", true, true, Variant::ArrayOf({row("A", "B")}), 1, "A-B"},
        {"single answer [[code, name]]", false, false, Variant::ArrayOf({row("A001", "Bolt")}), 0,
         "A001"},
        {"joined single answer", false, true, Variant::ArrayOf({"A", "B"}), 0, "A-B"},
        {"nothing chosen", false, false, Variant(), 0, "keep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty list, the edit text "keep" and the discard "-", so no
        // case sees what an earlier case wrote.
        d->panel->ListBox->ClearItems();
        d->panel->edBegin->SetText("keep");
        d->panel->SetUseDiscard(c.useDiscard);
        d->panel->SetDiscard("-");
        fakes.Host->F2Answer = c.answer;
        TControl* target = c.list ? static_cast<TControl*>(d->panel->ListBox)
                                  : static_cast<TControl*>(d->panel->edBegin);
        // Whatever the answer, the call is recorded as LastF2Call by joining the table name and
        // the last argument with "-".
        d->LookupForControl(target, "INVMB", "", Variant(), "01");
        EXPECT_EQ(d->LastF2Call, "INVMB-01");
        if (c.list) {
            EXPECT_EQ(d->panel->ListBox->Items()->Count(), c.rows);
            if (*c.text != '\0') {
                EXPECT_EQ(d->panel->ListBox->Items()->Item(0)->Caption(), c.text);
            }
        } else {
            EXPECT_EQ(d->panel->edBegin->Text(), c.text);
        }
    }
    // The F2 window gets its 12 arguments; MultiSelect only for the list.
    const auto calls = fakes.CallsOf("F2GetData");
    // There is one F2GetData call per case, each carrying an array from 0 to 11. Argument 3 is
    // true for the first case, a list, and false for the last, an edit.
    ASSERT_EQ(calls.size(), std::size(cases));
    const Variant& args = calls.front().args[0].value;
    EXPECT_EQ(args.ArrayHighBound(), 11);
    EXPECT_EQ(args[0].ToString(), "INVMB");
    EXPECT_TRUE(args[3].ToBool());
    EXPECT_EQ(args[5].ToString(), "SD01");
    EXPECT_EQ(args[6].ToString(), "DS01");
    EXPECT_FALSE(calls.back().args[0].value[3].ToBool());

    // Only a panel's parts take look-ups.
    presenter.Clear();
    // The plain edit belongs to no selection panel, so the look-up shows exactly one box naming
    // TSelectPanel.
    d->LookupForControl(d->edit, "INVMB", "", Variant(), "01");
    ASSERT_EQ(presenter.Boxes().size(), 1u);
    EXPECT_NE(presenter.Boxes()[0].Text.find("TSelectPanel"), std::string::npos);
}

// The quick-date window starts on an eight-character date, otherwise on today; without the
// window the typed date stays.
TEST_F(BaseGeneTest, QuickDateStartsOnAFullDateElseToday) {
    ASSERT_EQ(ctl->OpenDialog(Init(5)), 0);
    TfrmKeltTest* d = Dialog();
    fakes.Host->InputDayAnswer = "20240229";
    // The fixed clock makes "today" 2025-07-04. "12345" is not eight characters, so the window
    // opens on 20250704, while the answer 20240229 comes back formatted as 2024/02/29.
    ScopedNow clock(EncodeDateTime({2025, 7, 4, 10, 30}));
    std::string result;
    d->PickDate("20240131", result);
    d->PickDate("12345", result);
    const auto calls = fakes.CallsOf("ShowInputDay");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args[0].value[1].ToString(), "20240131");
    EXPECT_EQ(calls[1].args[0].value[1].ToString(), "20250704");
    EXPECT_EQ(calls[0].args[0].value[2].ToString(), "DS01");
    EXPECT_EQ(result, "2024/02/29");

    // With InputDay empty there is no window, and the typed text is returned unchanged.
    d->InputDay = Variant();
    d->PickDate("2024/01/31", result);
    EXPECT_EQ(result, "2024/01/31");
}

// F1 asks the Manager for the program's help topic; a program whose kind letter has no help
// asks nothing.
TEST_F(BaseGeneTest, F1OpensTheProgramsHelpTopicOnly) {
    ASSERT_EQ(ctl->OpenDialog(Init(5)), 0);
    TfrmKeltTest* d = Dialog();
    d->Show();
    DrainEvents();
    // With kind letter R the help call is made with ["KEL", "12580000"]. The later T code adds no
    // call, so exactly one is recorded.
    d->ProgramCode = "KELR58";
    PressKey(VK_F1, {});
    d->ProgramCode = "KELT58"; // kind letter T: no help
    PressKey(VK_F1, {});
    const auto calls = fakes.CallsOf("CallHelp");
    ASSERT_EQ(calls.size(), 1u);
    const Variant& topic = calls[0].args[0].value;
    EXPECT_EQ(topic[0].ToString(), "KEL");
    EXPECT_EQ(topic[1].ToString(), "12580000");
}

// The shown dialog starts in the first control of its first page, and FocusControl follows
// every focus change, so that an error message gives the focus back to the control the user
// was in.
TEST_F(BaseGeneTest, FocusControlFollowsTheFocus) {
    ASSERT_EQ(ctl->OpenDialog(Init(5)), 0);
    TfrmKeltTest* d = Dialog();
    d->Show();
    DrainEvents();
    EXPECT_EQ(FocusedControl(), d->memo) << "the first page's first control";
    // FocusControl is read through the TBaseGeneState base and is expected to match the focused
    // control after each focus change.
    EXPECT_EQ(d->TBaseGeneState::FocusControl.Get(), d->memo);
    for (TWinControl* c : {static_cast<TWinControl*>(d->edit), static_cast<TWinControl*>(d->memo),
                           static_cast<TWinControl*>(d->panel->edBegin)}) {
        c->SetFocus();
        DrainEvents();
        ASSERT_EQ(FocusedControl(), c);
        EXPECT_EQ(d->TBaseGeneState::FocusControl.Get(), c) << c->Name();
    }
}

// Host value blocks of every shape: never a crash; only a block with applicable values and a
// run mode other than 0 presses OK unseen, anything else shows the dialog or leaves it be.
TEST_F(BaseGeneTest, HostValuesOfEveryShape) {
    Variant pairs = Variant::ArrayOf({Variant::ArrayOf({"Note", "ed11"})});
    Variant values = Variant::ArrayOf({pairs, Variant::ArrayOf({"x"})});
    struct Case {
        const char* name;
        Variant block;
        bool visible;
        int okPresses;
    };
    // An array block is needed before the dialog is shown. OK is pressed only when values apply by
    // name to a known component and the run mode is nonzero, as in the run mode 1 row.
    const Case cases[] = {
        {"Null", Variant::MakeNull(), false, 0},
        {"a scalar", Variant(2), false, 0},
        {"an empty array", Variant::CreateArray({{0, -1}}), false, 0},
        {"run mode only", Variant::ArrayOf({2}), true, 0},
        {"values not an array", Variant::ArrayOf({2, "x"}), true, 0},
        {"two-dimensional values", Variant::ArrayOf({2, Variant::CreateArray({{0, 1}, {0, 1}})}),
         true, 0},
        {"by position: nothing applied", Variant::ArrayOf({2, Variant::ArrayOf({false, values})}),
         true, 0},
        {"unknown component",
         Variant::ArrayOf(
             {2,
              Variant::ArrayOf(
                  {true, Variant::ArrayOf({Variant::ArrayOf({Variant::ArrayOf({"?", "nothere"})}),
                                           Variant::ArrayOf({"x"})})})}),
         true, 0},
        {"applicable values, run mode 1", Variant::ArrayOf({1, Variant::ArrayOf({true, values})}),
         false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh controller per case keeps visibility and okPresses from carrying over.
        // DrainEvents after the reset lets the freed dialog's queued events finish before the next
        // case opens.
        ctl.reset(NewController());
        ctl->Manager = fakes.NewManager();
        ASSERT_EQ(ctl->OpenDialog(Init(5)), 0);
        EXPECT_EQ(ctl->ApplyValues(Variant::ArrayOf({Variant(), c.block})), 0);
        EXPECT_EQ(Dialog()->Visible(), c.visible);
        EXPECT_EQ(Dialog()->okPresses, c.okPresses);
        ctl.reset();
        DrainEvents();
    }
}
