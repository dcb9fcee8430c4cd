// The capture adapter in the report dialog as the controller opens it (the scene of
// tests/fakes/DialogScene.h): the capture configuration in the installation beside TarvelC.ini,
// the capture button, the reference tool NuvJsonCapture.so and tools that misbehave, the
// captures of the Traditional and the Simplified Chinese dialog compared with capture-diff,
// and the request the dialog sends after a capture.
#include "forms/FormCapture.h"
#include "report/Kelt58CF.h"

#include "CaptureDiff.h"
#include "codepage/TestConvertManager.h"
#include "fakes/DialogScene.h"
#include "fakes/FakeServices.h"
#include "platform/DateTime.h"
#include "platform/LateBinding.h"
#include "platform/WireFormat.h"
#include "support/FakeAutomation.h"
#include "ui/qt/QtBridge.h"
#include "uitest/UiTestSupport.h"
#include <nuv/RequestMarkers.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace nuv;
using namespace nuv::test;

namespace {

// The files of a folder with that extension, sorted.
std::vector<std::string> FilesIn(const std::string& folder, const std::string& extension) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == extension)
            files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

QJsonObject ParseCapture(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_TRUE(doc.isObject()) << error.errorString().toStdString();
    return doc.object();
}

class CaptureTest : public ::testing::Test, protected TDialogScene<TfrmKelt58> {
protected:
    void SetUp() override {
        fakes.Host->Validate = ProgramRowOnly([] {
            return Variant::ArrayOf({"排程客戶品號報表", "", "", "", "R"});
        });
        fakes.Host->Settings = {{"Sys001", "1"},      {"Sys002", "/"},      {"Sys007", "大分類"},
                                {"Sys008", "中分類"}, {"Sys009", "小分類"}, {"Sys010", "細分類"}};
        WriteClientIni(ServerIni);
        RegisterRecordingReportServer(server.log, Variant("JOB 7"));
    }
    void TearDown() override {
        Close();
        UnregisterOleFactory("ReportCounterS.dmReportCounter");
    }

    TfrmKelt58* Open() {
        presenter.Clear();
        TfrmKelt58* d = OpenController(
            fakes.NewManager(), Variant::ArrayOf({"NU", "SD01", "DS01", Variant(4711), HostOptionTable({{"FEP", true}})}));
        if (d != nullptr) {
            d->Show();
            DrainEvents();
        }
        return d;
    }
    // The configuration of the installation, beside TarvelC.ini.
    std::string WriteCaptureIni(const std::string& text) {
        return dir.Write("App/NuvCapture.ini", text);
    }
    // Opens the dialog with that capture configuration in the installation, or with none.
    TfrmKelt58* OpenWithCapture(const std::optional<std::string>& ini) {
        std::filesystem::remove(dir / "App/NuvCapture.ini");
        if (ini)
            WriteCaptureIni(*ini);
        return Open();
    }
    static std::string ReferenceIni(const std::string& folder) {
        return "[Capture]\nEnabled=1\nLibrary=" + std::string(NUV_JSON_CAPTURE) +
               "\nFolder=" + folder + "\n";
    }
    // A press of the capture button with the mouse.
    static void Press(TCaptureButton* button) {
        ClickAt(button, button->Width() / 2, button->Height() / 2);
        DrainEvents();
    }
    std::vector<Variant> Sent() const { return RequestsIn(*server.log); }

    static constexpr const char* ServerIni =
        "[Server Information]\nComputerName=127.0.0.1\nServerPort=211\n";
    ScopedNow clock{EncodeDateTime({2026, 12, 10, 9, 30})};
    ScopedEnv acp{"NUV_ACP", "950"};
    ScopedEnv noOverride{"NUV_CAPTURE_INI", std::nullopt};
    FakeServices fakes;
    FakeObject server;
    ScriptedPresenter presenter;
    ScopedPresenter scoped{presenter};
};

} // namespace

// Every state of the configuration and of the tool, each read by a new dialog of the same
// process (a tool installed, changed or disabled while the host runs takes effect on the next
// dialog): whether the button is there, the message shown when the dialog is made, and the
// message its press shows. The dialog stays as it was after a press.
TEST_F(CaptureTest, ConfigurationAndToolDecideTheButtonAndTheMessage) {
    const std::string blocked = dir.Write("not-a-folder", "a file where the folder should be");
    static const char Junk[] = "\x7f" "ELF\x02\x01\x01\0\0 binary junk\n=\n[\n";
    struct Case {
        const char* name;
        std::optional<std::string> ini; // nullopt: no configuration file
        bool button;
        std::string atCreation; // part of the message shown when the dialog is made ("": none)
        std::string onPress;    // part of the message its press shows
        bool succeeds = false;  // the press shows the tool's own answer
    };
    const std::string tool = "[Capture]\nEnabled=1\nLibrary=";
    const Case cases[] = {
        {"no configuration", std::nullopt, false, "", ""},
        {"disabled", "[Capture]\nEnabled=0\nLibrary=" + std::string(NUV_JSON_CAPTURE) + "\n",
         false, "", ""},
        {"disabled by No", "[capture]\nenabled = No\n", false, "", ""},
        {"junk", std::string(Junk, sizeof Junk - 1), false, "has no section [Capture]", ""},
        {"neither on nor off", "[Capture]\nEnabled=perhaps\nLibrary=x.so\n", false,
         "has Enabled=perhaps, which is neither 1 nor 0", ""},
        {"no switch", "[Capture]\nLibrary=x.so\n", false, "does not say whether the tool is enabled",
         ""},
        {"enabled without a library", "[Capture]\nEnabled=1\n", false,
         "enables the tool but names no Library", ""},
        {"library missing", tool + "/nonexistent/NuvJsonCapture.so\n", true, "",
         "Cannot load the capture tool /nonexistent/NuvJsonCapture.so: "},
        {"library without the entry points", tool + NUV_PEMTAL_PATH + "\n", true, "",
         "is no capture tool: it does not export NuvCaptureToolVersion"},
        {"tool of another version", tool + NUV_TOOL_OTHER_VERSION + "\n", true, "",
         "was built for version 2 of the capture interface; this program speaks version 1"},
        {"tool answers a failure", tool + NUV_TOOL_FAILING + "\n", true, "", "磁碟已滿 (disk full)"},
        {"tool throws", tool + NUV_TOOL_THROWING + "\n", true, "", "failed: the tool fell over"},
        {"folder the tool cannot write", ReferenceIni(blocked + "/captures"), true, "",
         "Cannot make the capture folder " + blocked + "/captures"},
        {"tool without a folder", tool + NUV_JSON_CAPTURE + "\n", true, "", "names no Folder"},
        {"working tool", ReferenceIni(dir / "captures"), true, "", "Saved " + dir / "captures/",
         true},
        {"working tool, folder beside the configuration", ReferenceIni("relative"), true, "",
         "Saved " + dir / "App/relative/", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmKelt58* d = OpenWithCapture(c.ini);
        ASSERT_NE(d, nullptr) << "a capture problem never stops the dialog";
        TCaptureButton* button = FindCaptureButton(d);
        EXPECT_EQ(button != nullptr, c.button);
        if (c.atCreation.empty()) {
            EXPECT_TRUE(presenter.Boxes().empty()) << presenter.Boxes()[0].Text;
        } else {
            ASSERT_EQ(presenter.Boxes().size(), 1u);
            const std::string& text = presenter.Boxes()[0].Text;
            EXPECT_EQ(text.rfind(FormCreationErrorPrefix, 0), 0u) << text;
            EXPECT_NE(text.find(dir / "App/NuvCapture.ini " + c.atCreation), std::string::npos)
                << text;
        }
        if (button != nullptr) {
            d->me01->SetFocus();
            d->me01->SetText("2026/12/24");
            DrainEvents();
            presenter.Clear();
            Press(button);
            ASSERT_EQ(presenter.Boxes().size(), 1u);
            const ScriptedPresenter::Box& box = presenter.Boxes()[0];
            EXPECT_NE(box.Text.find(c.onPress), std::string::npos) << box.Text;
            if (c.succeeds) {
                EXPECT_EQ(box.Caption, CaptureAnswerCaption);
            } else {
                EXPECT_EQ(box.Text.rfind(std::string(FormCreationErrorPrefix) + d->Caption() + ": ", 0),
                          0u)
                    << box.Text;
            }
            // The dialog is as it was.
            EXPECT_EQ(FocusedControl(), d->me01);
            EXPECT_EQ(d->me01->Text(), "2026/12/24");
            EXPECT_EQ(d->pgOption->ActivePage(), d->tsOption1);
            EXPECT_TRUE(Sent().empty());
        }
        Close();
    }
}

// A configuration file that cannot be read (here a folder of that name) counts as none; the
// override NUV_CAPTURE_INI names a file anywhere, and a configuration in the user's profile
// folder wins over the installation's.
TEST_F(CaptureTest, WhereTheConfigurationIsFound) {
    std::filesystem::create_directories(dir / "App/NuvCapture.ini");
    TfrmKelt58* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(FindCaptureButton(d), nullptr);
    EXPECT_TRUE(presenter.Boxes().empty());
    Close();

    {
        ScopedEnv override("NUV_CAPTURE_INI",
                           dir.Write("elsewhere/capture.ini", ReferenceIni(dir / "out")));
        d = Open();
        ASSERT_NE(FindCaptureButton(d), nullptr);
        EXPECT_EQ(FindCaptureButton(d)->Library(), NUV_JSON_CAPTURE);
        Close();
    }

    std::filesystem::remove(dir / "App/NuvCapture.ini");
    WriteCaptureIni("[Capture]\nEnabled=0\n");
    ScopedEnv reg("NUV_REGISTRY",
                  dir.Write("registry-profile.reg",
                            "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\NUV\\Tarvel]\n"
                            "\"ClientPath\"=\"" + dir / "App" + "\"\n\"ProfileType\"=\"1\"\n"));
    const std::string profile = "App/Profile/" + GetUserName() + "/";
    dir.Write(profile + "TarvelC.ini", ServerIni);
    dir.Write(profile + "NuvCapture.ini", "[Capture]\nEnabled=1\nLibrary=tool.so\n");
    d = Open();
    ASSERT_NE(FindCaptureButton(d), nullptr);
    EXPECT_EQ(FindCaptureButton(d)->Library(), dir / profile + "tool.so")
        << "a relative library is taken from the configuration's folder";
}

// The button is out of the way of everything that addresses the dialog's controls: no name, no
// focus, no tab order, on no page of conditions; glyph 80 and a hint; bottom right, inside the
// dialog and on top of the button panel there.
TEST_F(CaptureTest, ButtonStaysOutOfTheDialogsWay) {
    WriteCaptureIni(ReferenceIni(dir / "captures"));
    TfrmKelt58* d = Open();
    ASSERT_NE(d, nullptr);
    TCaptureButton* b = FindCaptureButton(d);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Name(), "");
    EXPECT_EQ(b->AsWinControl(), nullptr) << "a speed button never takes the focus";
    EXPECT_EQ(b->GlyphIndex(), CaptureButtonGlyph);
    EXPECT_FALSE(b->Glyph()->Empty()) << "the glyph library delivered the picture";
    EXPECT_EQ(b->Hint(), CaptureButtonHint);
    EXPECT_EQ(b->Parent(), d->Panel1);
    for (TWinControl* p = b->Parent(); p != nullptr; p = p->Parent())
        EXPECT_EQ(dynamic_cast<TTabSheet*>(p), nullptr);
    const TPoint at = b->ClientToScreen({0, 0});
    const TPoint origin = d->ClientToScreen({0, 0});
    EXPECT_EQ(at.X - origin.X + b->Width(), d->ClientWidth() - 4);
    EXPECT_EQ(at.Y - origin.Y + b->Height(), d->ClientHeight() - 4);
    // Nothing the dialog's controls share lies under it.
    for (int i = 0; i < d->Panel1->ControlCount(); ++i) {
        TControl* c = d->Panel1->Controls(i);
        if (c == b || !c->Visible())
            continue;
        const bool apart = c->Left() + c->Width() <= b->Left() || b->Left() + b->Width() <= c->Left() ||
                           c->Top() + c->Height() <= b->Top() || b->Top() + b->Height() <= c->Top();
        EXPECT_TRUE(apart) << c->Name();
    }
    // The picture with the button, for the documentation.
    const std::string path = std::string(NUV_TEST_OUTPUT_DIR) + "/capture-kelt58-button.png";
    EXPECT_TRUE(GrabForm(d, path));
    EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());
}

// The reference tool writes the layout and the picture; the layout lists every control of the
// dialog with the geometry its widget shows. The same dialog captured in code page 936 differs
// from the 950 one only in the captions the converter changed, each the conversion of the
// other; capture-diff says the same.
TEST_F(CaptureTest, CapturesOfBothCodePagesDifferByTheConvertedCaptions) {
    const std::string folder = dir / "captures";
    WriteCaptureIni(ReferenceIni(folder));
    fakes.Host->ConvertScript = &TestConvertManager::MapText;

    std::map<std::string, std::string> files; // code page -> JSON file
    for (const char* page : {"950", "936"}) {
        SCOPED_TRACE(page);
        WriteClientIni(std::string("[CodePage]\nUICodePage=") + page + "\nDBCodePage=950\n" +
                       ServerIni);
        TfrmKelt58* d = Open();
        ASSERT_NE(d, nullptr);
        TCaptureButton* b = FindCaptureButton(d);
        ASSERT_NE(b, nullptr);
        const auto before = FilesIn(folder, ".json");
        Press(b);
        ASSERT_EQ(presenter.Boxes().size(), 1u);
        EXPECT_EQ(presenter.Boxes()[0].Caption, CaptureAnswerCaption) << presenter.Boxes()[0].Text;
        const auto after = FilesIn(folder, ".json");
        ASSERT_EQ(after.size(), before.size() + 1);
        std::string file;
        for (const std::string& f : after)
            if (std::find(before.begin(), before.end(), f) == before.end())
                file = f;
        EXPECT_NE(file.find(std::string("TfrmKelt58-") + page + "-"), std::string::npos) << file;
        files[page] = file;
        const std::string png = file.substr(0, file.size() - 5) + ".png";
        const QImage picture(QString::fromStdString(png));
        ASSERT_FALSE(picture.isNull()) << png;
        EXPECT_GE(picture.width(), d->ClientWidth());
        EXPECT_GE(picture.height(), d->ClientHeight());

        const QJsonObject capture = ParseCapture(ReadFile(file));
        const QJsonObject form = capture.value("form").toObject();
        EXPECT_EQ(form.value("class").toString(), "TfrmKelt58");
        EXPECT_EQ(form.value("caption").toString().toStdString(), d->Caption());
        EXPECT_EQ(form.value("codePage").toString(), page);
        EXPECT_EQ(form.value("width").toInt(), d->ClientWidth());

        // Every named control, once, with the geometry of its widget in the form.
        std::map<std::string, QJsonObject> byName;
        int parts = 0;
        for (const QJsonValue& v : capture.value("controls").toArray()) {
            const QJsonObject o = v.toObject();
            const std::string name = o.value("name").toString().toStdString();
            if (name.empty())
                continue;
            if (o.value("owner").toString().isEmpty())
                EXPECT_TRUE(byName.emplace(name, o).second) << name << " is listed twice";
            else
                ++parts;
        }
        EXPECT_GT(parts, 0) << "the parts of the selection panels are listed too";
        QWidget* formWidget = WidgetOf(d);
        int named = 0;
        for (int i = 0; i < d->ComponentCount(); ++i) {
            auto* c = dynamic_cast<TControl*>(d->Components(i));
            if (c == nullptr || c->Name().empty() || c->Parent() == nullptr)
                continue;
            ++named;
            SCOPED_TRACE(c->Name());
            auto it = byName.find(c->Name());
            ASSERT_NE(it, byName.end());
            const QJsonObject& o = it->second;
            EXPECT_EQ(o.value("class").toString().toStdString(), c->ClassName());
            QWidget* w = WidgetOf(c);
            ASSERT_NE(w, nullptr);
            const QPoint at = w->mapTo(formWidget, QPoint(0, 0));
            EXPECT_EQ(o.value("x").toInt(), at.x());
            EXPECT_EQ(o.value("y").toInt(), at.y());
            EXPECT_EQ(o.value("width").toInt(), w->width());
            EXPECT_EQ(o.value("height").toInt(), w->height());
            EXPECT_EQ(o.value("enabled").toBool(), c->Enabled());
            EXPECT_EQ(o.value("visible").toBool(), c->Visible());
            EXPECT_EQ(o.value("showing").toBool(), w->isVisibleTo(formWidget));
            if (TWinControl* win = c->AsWinControl()) {
                EXPECT_EQ(o.value("tabOrder").toInt(), win->TabOrder());
            }
        }
        EXPECT_EQ(byName.size(), static_cast<std::size_t>(named));
        // The values and the states a reader needs.
        EXPECT_EQ(byName["me01"].value("text").toString(), "2026/12/10");
        EXPECT_EQ(byName["chk05"].value("value"), QJsonValue(true));
        EXPECT_EQ(byName["cbo02"].value("value"), QJsonValue(0));
        EXPECT_EQ(byName["chk07"].value("visible"), QJsonValue(false));
        EXPECT_EQ(byName["cbo10"].value("enabled"), QJsonValue(false));
        EXPECT_EQ(byName["TabSheet1"].value("caption").toString().toStdString(),
                  page == std::string("950") ? "進階選項"
                                             : TestConvertManager::MapText("進階選項", true));
        EXPECT_EQ(byName["cbo10"].value("page").toString(), "TabSheet1");
        Close();
    }

    // The differences: captions, each the conversion of the 950 caption, and every caption the
    // conversion changes among them. The only other kind: a control out of sight re-measured in
    // the font the conversion gives it (the hidden range part of the list panel sp03, whose
    // autosized label takes its font's height).
    const std::string a = ReadFile(files["950"]), b = ReadFile(files["936"]);
    const auto differences = capture::DiffCaptures(QByteArray::fromStdString(a),
                                                   QByteArray::fromStdString(b));
    ASSERT_FALSE(differences.empty());
    // The named controls of the 950 capture by the name capture-diff matches on.
    std::map<std::string, bool> showing950;
    std::map<std::string, std::string> captions950;
    for (const QJsonValue& v : ParseCapture(a).value("controls").toArray()) {
        const QJsonObject o = v.toObject();
        const QString owner = o.value("owner").toString();
        if (o.value("name").toString().isEmpty())
            continue;
        const std::string key =
            ((owner.isEmpty() ? "" : owner + ".") + o.value("name").toString()).toStdString();
        showing950[key] = o.value("showing").toBool();
        captions950[key] = o.value("caption").toString().toStdString();
    }
    std::set<std::string> changed;
    for (const capture::Difference& d : differences) {
        SCOPED_TRACE(capture::FormatDifference(d).toStdString());
        if (d.kind != capture::Difference::Kind::Caption) {
            EXPECT_EQ(d.kind, capture::Difference::Kind::Resized);
            EXPECT_FALSE(showing950.at(d.control.toStdString()));
            continue;
        }
        EXPECT_NE(d.before, d.after);
        EXPECT_EQ(TestConvertManager::MapText(d.before.toStdString(), true), d.after.toStdString());
        changed.insert(d.control.toStdString());
    }
    for (const auto& [key, caption] : captions950) {
        if (TestConvertManager::MapText(caption, true) != caption)
            EXPECT_EQ(changed.count(key), 1u) << key << " \"" << caption << "\"";
    }

    // The command prints the same list and says so in its status.
    const std::string command = std::string(NUV_CAPTURE_DIFF) + " '" + files["950"] + "' '" +
                                files["936"] + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string printed;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        printed.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    std::string expected;
    for (const capture::Difference& d : differences)
        expected += capture::FormatDifference(d).toStdString() + "\n";
    EXPECT_EQ(printed, expected);
    // Both captures and their differences beside the screenshots.
    const std::string out = std::string(NUV_TEST_OUTPUT_DIR) + "/capture-kelt58-";
    WriteFile(out + "950.json", a);
    WriteFile(out + "936.json", b);
    WriteFile(out + "950-936.txt", printed);
}

// --- the request after a capture -----------------------------------------------------------------

namespace {

std::vector<std::pair<std::string, Variant>> QueuedJob() {
    return {{"me01", "20261224"},
            {"cbo02", Variant::ArrayOf({Variant(2), "中分類"})},
            {"sp03", Variant::ArrayOf({ListMarker, Variant::ArrayOf({"A", "原料"}),
                                       Variant::ArrayOf({"B", "半成品"})})},
            {"sp04", Variant::ArrayOf({RangeMarker, "B01-007", "B01-105"})},
            {"chk05", "Y"},
            {"sp06", Variant::ArrayOf({RangeMarker, "C0001", "C0050"})}};
}

} // namespace

// The dialog filled in, then captured (with the reference tool, and with a tool that fails),
// then OK: the request is, byte for byte, the one the same dialog sends without a capture, and
// the one pinned for these values in tests/report/pinned-requests/queue.hex.
TEST_F(CaptureTest, RequestAfterACaptureIsTheSameByteForByte) {
    struct Road {
        const char* name;
        std::optional<std::string> ini;
    };
    const Road roads[] = {
        {"no capture", std::nullopt},
        {"reference tool", ReferenceIni(dir / "captures")},
        {"failing tool", "[Capture]\nEnabled=1\nLibrary=" + std::string(NUV_TOOL_FAILING) + "\n"},
    };
    std::vector<std::string> bytes;
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        TfrmKelt58* d = OpenWithCapture(r.ini);
        ASSERT_NE(d, nullptr);
        server.log->clear();
        ASSERT_EQ(ctl->ApplyValues(HostValues(0, QueuedJob())), 0);
        DrainEvents();
        if (r.ini) {
            ASSERT_NE(FindCaptureButton(d), nullptr);
            // Captured on each page, as a user leafs through the dialog.
            for (TTabSheet* page : {d->TabSheet1, d->tsOption1}) {
                d->pgOption->SetActivePage(page);
                DrainEvents();
                Press(FindCaptureButton(d));
            }
            EXPECT_EQ(presenter.Boxes().size(), 2u);
        }
        EXPECT_TRUE(Sent().empty()) << "a capture sends nothing";
        d->btnOk->Click();
        DrainEvents();
        const std::vector<Variant> sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        bytes.push_back(VariantToCbor(sent[0]).toCbor().toHex().toStdString());
        Close();
    }
    ASSERT_EQ(bytes.size(), 3u);
    EXPECT_EQ(bytes[1], bytes[0]);
    EXPECT_EQ(bytes[2], bytes[0]);
    EXPECT_EQ(bytes[0] + "\n", ReadFile(std::string(NUV_PINNED_REQUESTS_DIR) + "/queue.hex"));
}
