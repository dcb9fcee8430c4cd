// capture-diff's comparison on small captures: each kind of difference alone, the form's
// caption, unnamed controls matched by their place, a moved container whose children are not
// listed, and texts that are no capture.
#include "CaptureDiff.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <string>
#include <vector>

using nuv::capture::CaptureError;
using nuv::capture::DiffCaptures;
using nuv::capture::FormatDifference;

namespace {

// A control as the capture lists it.
std::string Control(const char* name, const char* parent, int left, int top, int width, int height,
                    const char* caption = nullptr, const char* cls = "TLabel") {
    // Builds one control's JSON object by pasting the strings in unescaped, so names, parents,
    // classes and captions must hold no double quote or backslash; for example, Control("lbl01",
    // "pnl", 8, 8, 60, 16) gives
    // {"name":"lbl01","class":"TLabel","parent":"pnl","left":8,"top":8,"width":60,"height":16}.
    std::string o = std::string("{\"name\":\"") + name + "\",\"class\":\"" + cls +
                    "\",\"parent\":\"" + parent + "\",\"left\":" + std::to_string(left) +
                    ",\"top\":" + std::to_string(top) + ",\"width\":" + std::to_string(width) +
                    ",\"height\":" + std::to_string(height);
    // A null caption leaves the key out altogether, which is not the same as an empty caption.
    if (caption != nullptr)
        o += std::string(",\"caption\":\"") + caption + "\"";
    return o + "}";
}

// Wraps the controls in a format 1 document whose form is a 400 by 300 TfrmX; the caption has a
// default so that only the form caption case needs to pass one.
QByteArray Capture(const std::vector<std::string>& controls, const char* caption = "報表") {
    std::string list;
    for (const std::string& c : controls)
        list += (list.empty() ? "" : ",") + c;
    return QByteArray::fromStdString(std::string("{\"format\":1,\"form\":{\"class\":\"TfrmX\","
                                                 "\"caption\":\"") +
                                     caption + "\",\"width\":400,\"height\":300},\"controls\":[" +
                                     list + "]}");
}

// Keeps the differences in the order DiffCaptures returns them, so the expected lists check that
// order too.
QStringList Lines(const QByteArray& a, const QByteArray& b) {
    QStringList lines;
    for (const auto& d : DiffCaptures(a, b))
        lines << FormatDifference(d);
    return lines;
}

} // namespace

TEST(CaptureDiffTest, EachKindOfDifference) {
    const std::string pnl = Control("pnl", "", 0, 0, 200, 100, nullptr, "TPanel");
    const std::string lbl = Control("lbl01", "pnl", 8, 8, 60, 16, "開始日期");
    const std::string ed = Control("ed01", "pnl", 70, 6, 90, 20, nullptr, "TEdit");
    // Both children are placed relative to their parent "pnl", so the last case can move the panel
    // alone and expect only pnl to be reported.
    const QByteArray base = Capture({pnl, lbl, ed});
    // Each case is compared against base, so an "after" equal to base must give no lines.
    const struct {
        const char* name;
        QByteArray after;
        QStringList lines;
    } cases[] = {
        {"the same", base, {}},
        {"moved", Capture({pnl, Control("lbl01", "pnl", 10, 8, 60, 16, "開始日期"), ed}),
         {"moved\tlbl01\t(8,8) -> (10,8)"}},
        {"resized", Capture({pnl, lbl, Control("ed01", "pnl", 70, 6, 120, 20, nullptr, "TEdit")}),
         {"resized\ted01\t90x20 -> 120x20"}},
        {"moved and resized",
         Capture({pnl, Control("lbl01", "pnl", 8, 9, 64, 16, "開始日期"), ed}),
         {"moved\tlbl01\t(8,8) -> (8,9)", "resized\tlbl01\t60x16 -> 64x16"}},
        {"caption", Capture({pnl, Control("lbl01", "pnl", 8, 8, 60, 16, "开始日期"), ed}),
         {"caption\tlbl01\t\"開始日期\" -> \"开始日期\""}},
        {"form caption", Capture({pnl, lbl, ed}, "报表"), {"caption\t(form)\t\"報表\" -> \"报表\""}},
        {"missing", Capture({pnl, lbl}), {"missing\ted01\tTEdit"}},
        {"added", Capture({pnl, lbl, ed, Control("chk01", "pnl", 8, 40, 90, 17, "列印", "TCheckBox")}),
         {"added\tchk01\tTCheckBox"}},
        {"a moved container alone, its children moved with it",
         Capture({Control("pnl", "", 0, 20, 200, 100, nullptr, "TPanel"), lbl, ed}),
         {"moved\tpnl\t(0,0) -> (0,20)"}},
    };
    for (const auto& c : cases) {
        // Names the failing case in the message, since all the cases share one EXPECT_EQ.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lines(base, c.after), c.lines);
    }
}

// Unnamed controls (the parts of a panel) are matched by parent, class and place: the second
// unnamed edit of a panel is compared with the second one, and one more is added.
TEST(CaptureDiffTest, UnnamedControlsAreMatchedByTheirPlace) {
    // Unnamed controls are keyed as parent/class#n, counted among controls of the same parent and
    // class, so the label does not shift the edits' numbers.
    const QByteArray a = Capture({Control("", "sp04", 20, 30, 100, 20, nullptr, "TEdit"),
                                  Control("", "sp04", 20, 55, 100, 20, nullptr, "TEdit"),
                                  Control("", "sp04", 0, 0, 30, 16, "起", "TLabel")});
    // Only the second edit's top changes (55 to 60), and the fourth entry is a third unnamed
    // TEdit, so it is reported as TEdit#3.
    const QByteArray b = Capture({Control("", "sp04", 20, 30, 100, 20, nullptr, "TEdit"),
                                  Control("", "sp04", 20, 60, 100, 20, nullptr, "TEdit"),
                                  Control("", "sp04", 0, 0, 30, 16, "起", "TLabel"),
                                  Control("", "sp04", 20, 85, 100, 20, nullptr, "TEdit")});
    EXPECT_EQ(Lines(a, b), (QStringList{"moved\tsp04/TEdit#2\t(20,55) -> (20,60)",
                                        "added\tsp04/TEdit#3\tTEdit"}));
}

// Two selection panels have parts of the same names; each part is matched within its owner.
TEST(CaptureDiffTest, PartsOfTheSameNameAreMatchedWithinTheirOwner) {
    // Parts give an owner instead of a parent and are keyed as owner.name.
    const auto part = [](const char* owner, int top) {
        return "{\"name\":\"edBegin\",\"owner\":\"" + std::string(owner) +
               "\",\"class\":\"TEdit\",\"left\":20,\"top\":" + std::to_string(top) +
               ",\"width\":100,\"height\":20}";
    };
    const QByteArray a = Capture({part("sp04", 30), part("sp06", 30)});
    // The parts are listed in the other order here; since they are matched by owner.name, only the
    // move of sp06's part (top 30 to 34) is reported.
    const QByteArray b = Capture({part("sp06", 34), part("sp04", 30)});
    EXPECT_EQ(Lines(a, b), (QStringList{"moved\tsp06.edBegin\t(20,30) -> (20,34)"}));
}

TEST(CaptureDiffTest, TextsThatAreNoCaptureAreRefusedNamingWhich) {
    // An empty capture with no controls counts as valid, so each failure can come only from the
    // other text.
    const QByteArray good = Capture({});
    const struct {
        QByteArray a, b;
        const char* says;
    } cases[] = {
        {"not json", good, "the first capture is no JSON"},
        {good, "{\"form\":{}}", "the second capture is no layout"},
        {good, "[1,2]", "the second capture is no layout"},
    };
    for (const auto& c : cases) {
        try {
            // DiffCaptures is expected to throw; if it returns, the failure names the message that
            // was expected.
            DiffCaptures(c.a, c.b);
            ADD_FAILURE() << c.says;
        } catch (const CaptureError& e) {
            // Only part of the message is checked: it must contain the text saying which capture
            // is wrong and why.
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}
