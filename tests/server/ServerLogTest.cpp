// The server's log stays bounded whatever clients do: a flood of one kind of line is held back
// to its share of the minute and counted, and a day's file stops at its size.
#include "ServerFixture.h"
#include "ServerLog.h"
#include "support/NUVLIB.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace nuv;
using namespace nuv::test;

namespace {

// Counts every place `part` occurs in `text`, overlapping ones included, because each search
// restarts one character after the last hit.
int LinesIn(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class ServerLogBounds : public ::testing::Test {
protected:
    // Saves the process-wide limits so each test can change them freely; TearDown puts them back
    // so no other test runs with a changed limit.
    void SetUp() override { saved = ServerLogLimits(); }
    void TearDown() override { ServerLogLimits() = saved; }
    TServerLogLimits saved;
    Installation install;
};

TEST_F(ServerLogBounds, AFloodOfOneKindIsHeldBackAndCounted) {
    ServerLogLimits().PerKindPerMinute = 5;
    const TDateTime start = EncodeDateTime({2026, 12, 10, 10, 0, 0, 0});
    std::string file;
    {
        ScopedNow now(start);
        file = AlertLogFileName("ReportCounterD", "D");
        for (int i = 0; i < 100; ++i)
            ServerLogLimited("closed", "Connection 10.0.0.9 closed: a broken frame");
        ServerLogLimited("runner", "the runner stopped");
    }
    {
        // 61 seconds as a fraction of a day moves the clock past the minute. Of the 100 floods, 5
        // were written and 95 held back; this next line is written along with the count, giving 6
        // matching lines.
        ScopedNow minuteLater(start + 61.0 / 86400);
        ServerLogLimited("closed", "Connection 10.0.0.9 closed: a broken frame");
    }
    const std::string text = ReadFile(file);
    EXPECT_EQ(LinesIn(text, "closed: a broken frame"), 6) << text;
    EXPECT_EQ(LinesIn(text, "(95 more lines like it were held back)"), 1) << text;
    EXPECT_EQ(LinesIn(text, "the runner stopped"), 1) << "another kind has its own share";
}

TEST_F(ServerLogBounds, ADaysFileStopsAtItsSize) {
    ServerLogLimits().MaxDayBytes = 2000;
    ScopedNow now(EncodeDateTime({2026, 12, 10, 10, 0, 0, 0}));
    const std::string file = AlertLogFileName("ReportCounterD", "D");
    for (int i = 0; i < 100; ++i)
        ServerLog("line " + std::to_string(i) + " " + std::string(80, 'x'));
    const std::string text = ReadFile(file);
    // The 200 bytes of slack leave room for the one line that announces the file is full.
    EXPECT_LE(text.size(), 2000u + 200u) << "the bound and the one line that says so";
    EXPECT_EQ(LinesIn(text, "The log of today is full"), 1) << text;
    // Writing stops at the size bound, so the earliest line must still be there.
    EXPECT_NE(text.find("line 0 "), std::string::npos);
}

} // namespace
