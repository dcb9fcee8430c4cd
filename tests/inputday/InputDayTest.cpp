// The quick-date picker as the report dialog uses it: created from its class name through the
// registry file, ShowInputDay called late-bound, and the calendar window found as the active
// modal window and driven with keys.
#include "platform/LateBinding.h"
#include "platform/TestFiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

using namespace nuv;
using nuv::test::ScopedEnv;
using nuv::test::TempDir;

namespace {

// One key press for Show. Most cases list only the key, so the modifiers default to none.
struct TKey {
    Qt::Key key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
};

// Members are built in declaration order: the temporary folder first, then the registry file with
// NUV_REGISTRY pointing at it for the fixture's life, and only then the picker, created by class
// name.
class InputDayTest : public ::testing::Test {
protected:
    TempDir dir;
    ScopedEnv registry{"NUV_REGISTRY",
                       dir.Write("registry.reg",
                                 "Windows Registry Editor Version 5.00\n\n"
                                 "[HKEY_CLASSES_ROOT\\InputDayC.Class1\\InprocServer32]\n"
                                 "@=\"" NUV_INPUTDAY_LIBRARY "\"\n")};
    // This must stay after registry: declared earlier, CreateOleObject would run before
    // NUV_REGISTRY names the file that maps InputDayC.Class1 to the picker library.
    DispatchPtr picker = CreateOleObject("InputDayC.Class1");

    // What the window showed while the keys were pressed.
    struct TSeen {
        // True only if the active modal widget was also the active window when the keys began.
        bool modal = false;
        bool focusInCalendar = false;
        // Header label text before any key, and again just before the last key; a PageDown then
        // Return case thus records the header after the move.
        QString headerAtStart;
        QString headerAtEnd;
        // Set when the keys left the window open and drive had to close it with Escape.
        bool leftOpen = false;
    };

    // Calls ShowInputDay and, once the window is up, presses the keys on the focused widget
    // and runs look (if any) before the last key.
    std::string Show(const Variant& args, const std::vector<TKey>& keys, TSeen* seen = nullptr,
                     const std::function<void(QWidget*)>& look = {}) {
        // Used when the caller passes no TSeen, so drive can always write into s.
        TSeen local;
        TSeen& s = seen ? *seen : local;
        // Bounds the polling to 100 re-posts, so a window that never appears cannot reschedule
        // drive forever.
        int tries = 0;
        // Captures by reference, itself included, so it can post itself again. It runs inside the
        // event loop that the blocking ShowInputDay call keeps spinning.
        std::function<void()> drive = [&] {
            // The window is shown by the call; the keys go once it is active.
            QWidget* window = QApplication::activeModalWidget();
            // The window or its focus is not ready yet: try again on a later pass of the event
            // loop.
            if ((window == nullptr || QApplication::focusWidget() == nullptr) && ++tries < 100) {
                QTimer::singleShot(0, drive);
                return;
            }
            s.modal = window != nullptr && window == QApplication::activeWindow();
            // After 100 tries with no window or focus, nothing is pressed and s keeps its
            // defaults, so the test's expectations fail.
            if (window == nullptr || QApplication::focusWidget() == nullptr)
                return;
            // The calendar is found by object name. Focus counts as inside it when it sits on the
            // calendar or on any widget within it.
            auto* calendar = window->findChild<QCalendarWidget*>(QStringLiteral("calendar"));
            QWidget* focus = QApplication::focusWidget();
            s.focusInCalendar =
                calendar != nullptr && (focus == calendar || calendar->isAncestorOf(focus));
            auto* header = window->findChild<QLabel*>(QStringLiteral("header"));
            s.headerAtStart = header ? header->text() : QString();
            for (std::size_t i = 0; i < keys.size(); ++i) {
                // look and headerAtEnd run before the last key, because that key (Return or
                // Escape) usually closes the window.
                if (i + 1 == keys.size()) {
                    s.headerAtEnd = header ? header->text() : QString();
                    if (look)
                        look(window);
                }
                // Each key goes to whatever has focus at that moment, so once a typed digit opens
                // the entry field, later digits land there.
                QTest::keyClick(QApplication::focusWidget(), keys[i].key, keys[i].mods);
            }
            // A window that the keys did not close would wait forever: note it and cancel.
            if (QApplication::activeModalWidget() == window) {
                s.leftOpen = true;
                QTest::keyClick(window, Qt::Key_Escape);
            }
        };
        // Posted before the blocking call, so it runs only once that call's event loop is
        // spinning.
        QTimer::singleShot(0, drive);
        return OleCall(picker, "ShowInputDay", {args}).ToString();
    }
};

// Expected answer for the T key and for start dates the picker does not accept.
const std::string Today = QDate::currentDate().toString("yyyyMMdd").toStdString();

// The keys that type the text, then the keys that follow.
std::vector<TKey> Typing(const char* text, std::vector<TKey> then) {
    std::vector<TKey> keys;
    // '/' becomes Key_Slash, and a digit becomes Key_0 plus its value: '7' gives Key_0 + 7, which
    // is Key_7.
    for (const char* c = text; *c; ++c)
        keys.push_back({*c == '/' ? Qt::Key_Slash : static_cast<Qt::Key>(Qt::Key_0 + (*c - '0'))});
    keys.insert(keys.end(), then.begin(), then.end());
    return keys;
}

TEST_F(InputDayTest, KeysMoveTheDayAndEnterAnswersIt) {
    struct Case {
        const char* label;
        const char* start;
        std::vector<TKey> keys;
        std::string answer;
        bool minguo = false;
    };
    // Moves are clamped to real days: 20260131 with PageDown gives 20260228, and 20240229 a year
    // back gives 20230228. Minguo years add 1911, so typed 1140102 gives 114 + 1911 = 2025, that
    // is 20250102, and 991231 gives 20101231. When Return does not accept a typed date, the cases
    // add Escape and expect an empty answer.
    const Case cases[] = {
        {"Enter", "20261210", {{Qt::Key_Return}}, "20261210"},
        {"keypad Enter", "20261210", {{Qt::Key_Enter}}, "20261210"},
        {"next day", "20261210", {{Qt::Key_Right}, {Qt::Key_Return}}, "20261211"},
        {"across the year", "20261231", {{Qt::Key_Right}, {Qt::Key_Return}}, "20270101"},
        {"a week back", "20261210", {{Qt::Key_Up}, {Qt::Key_Return}}, "20261203"},
        {"next month", "20261210", {{Qt::Key_PageDown}, {Qt::Key_Return}}, "20270110"},
        {"a short month", "20260131", {{Qt::Key_PageDown}, {Qt::Key_Return}}, "20260228"},
        {"a year back",
         "20240229",
         {{Qt::Key_PageUp, Qt::ControlModifier}, {Qt::Key_Return}},
         "20230228"},
        {"first of the month", "20261210", {{Qt::Key_Home}, {Qt::Key_Return}}, "20261201"},
        {"last of the month", "20260210", {{Qt::Key_End}, {Qt::Key_Return}}, "20260228"},
        {"today", "19991231", {{Qt::Key_T}, {Qt::Key_Return}}, Today},
        {"Esc cancels", "20261210", {{Qt::Key_Right}, {Qt::Key_Escape}}, ""},
        {"no start date", "", {{Qt::Key_Return}}, Today},
        {"seven digits", "2026121", {{Qt::Key_Return}}, Today},
        {"no such day", "20261399", {{Qt::Key_Return}}, Today},
        {"not digits", "2026-1-1", {{Qt::Key_Return}}, Today},
        // Typing a date: digits on the calendar start the entry field.
        {"typed", "20261210", Typing("20270315", {{Qt::Key_Return}}), "20270315"},
        {"typed with slashes", "20261210", Typing("2027/3/5", {{Qt::Key_Return}}), "20270305"},
        {"typed Minguo", "20261210", Typing("1140102", {{Qt::Key_Return}}), "20250102", true},
        {"typed Minguo, two-digit year", "20261210", Typing("991231", {{Qt::Key_Return}}),
         "20101231", true},
        {"typed Minguo with slashes", "20261210", Typing("115/2/3", {{Qt::Key_Return}}), "20260203",
         true},
        {"a Minguo date typed on the Gregorian calendar", "20261210",
         Typing("1151210", {{Qt::Key_Return}, {Qt::Key_Escape}}), ""},
        {"no such typed day", "20261210", Typing("1151399", {{Qt::Key_Return}, {Qt::Key_Escape}}),
         "", true},
        {"typed, then cancelled", "20261210", Typing("20270315", {{Qt::Key_Escape}}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TSeen seen;
        const std::string answer =
            Show(Variant::ArrayOf({c.minguo, c.start, "DS01"}), c.keys, &seen);
        EXPECT_TRUE(seen.modal) << "the calendar is the active modal window";
        EXPECT_TRUE(seen.focusInCalendar);
        // False means the listed keys themselves closed the window.
        EXPECT_FALSE(seen.leftOpen);
        EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(InputDayTest, TheCalendarFlagShowsMinguoYears) {
    struct Case {
        bool minguo;
        const char* start;
        QString atStart;
        QString afterPageDown;
    };
    // Years before 1912 have no Minguo year 0: 1911 is shown in the form before year 1, and
    // PageDown from December 1911 reaches year 1.
    const Case cases[] = {
        {false, "20261210", QStringLiteral("2026年 12月"), QStringLiteral("2027年 1月")},
        {true, "20261210", QStringLiteral("民國115年 12月"), QStringLiteral("民國116年 1月")},
        {true, "19120115", QStringLiteral("民國1年 1月"), QStringLiteral("民國1年 2月")},
        {true, "19111215", QStringLiteral("民國前1年 12月"), QStringLiteral("民國1年 1月")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        TSeen seen;
        const std::string answer =
            Show(Variant::ArrayOf({c.minguo, c.start, "DS01"}),
                 {{Qt::Key_PageDown}, {Qt::Key_Return}}, &seen, [&](QWidget* window) {
                     // Screenshots are taken for two of the cases, before the last key while the
                     // window is still open.
                     if (c.minguo && std::string(c.start) == "20261210")
                         window->grab().save(NUV_TEST_OUTPUT_DIR "/inputday-minguo.png");
                     if (!c.minguo)
                         window->grab().save(NUV_TEST_OUTPUT_DIR "/inputday.png");
                 });
        EXPECT_EQ(seen.headerAtStart, c.atStart);
        EXPECT_EQ(seen.headerAtEnd, c.afterPageDown);
        // The Minguo flag changes only the header. The answer is still eight Gregorian digits, so
        // 19111215 after PageDown starts with "19".
        EXPECT_EQ(answer.size(), 8u) << "the answer stays Gregorian";
        EXPECT_EQ(answer.substr(0, 2), c.start[0] == '2' ? "20" : "19");
    }
}

TEST_F(InputDayTest, BadArgumentsAreRefusedWithAReason) {
    struct Case {
        const char* label;
        std::vector<Variant> args;
        const char* reason;
    };
    // ShowInputDay wants exactly one argument, an array of more than one element whose flag is a
    // Boolean. Each kind of mistake has its own text.
    const Case cases[] = {
        {"no argument", {}, "Wrong number of arguments"},
        {"two arguments", {false, "20261210"}, "Wrong number of arguments"},
        {"a text", {"20261210"}, "takes one array"},
        {"one element", {Variant::ArrayOf({false})}, "takes one array"},
        {"a flag that is no Boolean",
         {Variant::ArrayOf({"maybe", "20261210", "DS01"})},
         "Bad argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            OleCall(picker, "ShowInputDay", c.args);
            ADD_FAILURE() << "no error";
        } catch (const EOleError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        // A refused call must not leave a window open that would block later cases.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no window for a bad call";
    }
}

} // namespace
