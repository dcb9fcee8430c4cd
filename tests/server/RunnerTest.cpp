// When jobs run and what a run leaves: the outputs with moved dates and selected items, and
// the repeat of a run cut off by a crash.
#include "ServerFixture.h"

#include "runner/JobRunner.h"
#include "runner/RunnerLock.h"
#include "output/ReportOutput.h"
#include "store/SqliteJobStore.h"

#include <gtest/gtest.h>

using namespace nuv;
using namespace nuv::test;

namespace {

class Runner : public ::testing::Test {
protected:
    Installation install;
    std::shared_ptr<TServerContext> context = install.Context();
    TdmReportCounter* counter = new TdmReportCounter(context);
    DispatchPtr object = DispatchPtr::Adopt(counter);
    TJobRunner runner{*context};

    std::int64_t Submit(const Variant& request) {
        const std::string reply = counter->Request(request);
        EXPECT_EQ(reply.rfind("Job ", 0), 0u) << reply << " / " << counter->ErrorDescript();
        return reply.rfind("Job ", 0) == 0 ? std::stoll(reply.substr(4)) : 0;
    }
    // The job's run cut off by a crash and recorded as interrupted, then its repeat begun and
    // cut off in turn: the numbers of both runs.
    std::pair<std::int64_t, std::int64_t> CutOffTwice(std::int64_t id) {
        const auto job = context->Store().GetJob(id);
        const std::int64_t cut = context->Store().BeginRun(id, job->NextRun, NowText(), 0);
        TRunRecord first;
        first.Id = cut;
        first.JobId = id;
        first.Status = RunInterrupted;
        context->Store().FinishRun(first, JobRunning, job->NextRun, false);
        return {cut, context->Store().BeginRun(id, job->NextRun, NowText(), cut)};
    }
};

TEST_F(Runner, AtOnceJobRunsAndItsOutputShowsConditionsAndSelectedItems) {
    const std::int64_t id = Submit(MakeRequest());
    const auto s = runner.RunDue(NowText());
    EXPECT_EQ(s.Runs, 1);
    auto runs = context->Store().Runs(id);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Status, RunDone) << runs[0].Message;
    EXPECT_EQ(context->Store().GetJob(id)->Status, JobDone);
    const std::string out = ReadFile(runs[0].Output);
    EXPECT_NE(out.find("Report KELT58 客戶別品號出貨排程表"), std::string::npos) << out;
    EXPECT_NE(out.find("選擇品號 [sp04]: range 'A001' .. 'A003'"), std::string::npos) << out;
    EXPECT_NE(out.find("類別 [sp03]: list of 1: BOLT 螺栓"), std::string::npos) << out;
    // Items A001..A003 of category BOLT: the nut A003 and the washer B001 are left out.
    EXPECT_NE(out.find("Items selected: 2"), std::string::npos) << out;
    EXPECT_NE(out.find("A002\t六角螺栓 M4"), std::string::npos) << out;
    EXPECT_EQ(out.find("A003\t"), std::string::npos) << out;
    // Nothing is due any more.
    EXPECT_EQ(runner.RunDue(NowText()).Runs, 0);
}

TEST_F(Runner, QueueJobsRunInOrderAndTimedJobsAtTheirTime) {
    RequestOptions timed;
    timed.runMode = 2;
    timed.runAt = Now() + 1.0; // tomorrow
    RequestOptions queued;
    queued.runMode = 0;
    const std::int64_t later = Submit(MakeRequest(timed));
    const std::int64_t first = Submit(MakeRequest(queued));
    const std::int64_t second = Submit(MakeRequest(queued));
    runner.RunDue(NowText());
    const auto runs = context->Store().AllRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].JobId, first);
    EXPECT_EQ(runs[1].JobId, second);
    EXPECT_EQ(context->Store().GetJob(later)->Status, JobWaiting);
    runner.RunDue(TimeText(Now() + 1.01));
    EXPECT_EQ(context->Store().Runs(later).size(), 1u);
}

// A periodic job runs on every date of its schedule; each run's conditions carry the dates
// moved to that run, and the job ends after its last run.
TEST_F(Runner, PeriodicJobRunsEachDateWithMovedConditions) {
    ScopedNow now(EncodeDateTime({2026, 12, 6, 9, 0, 0, 0}));
    RequestOptions o;
    o.periodic = true;
    o.start = "20261207";
    const std::int64_t id = Submit(MakeRequest(o));
    EXPECT_EQ(runner.RunDue("2026-12-07 08:00:00").Runs, 0);
    EXPECT_EQ(runner.RunDue("2026-12-31 00:00:00").Runs, 3);
    const auto runs = context->Store().Runs(id);
    ASSERT_EQ(runs.size(), 3u);
    const char* dates[] = {"20261207", "20261208", "20261209"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(dates[i]);
        const std::string out = ReadFile(runs[std::size_t(i)].Output);
        EXPECT_NE(out.find(std::string("輸入排程之起始日期 [me01]: '") + dates[i] + "'"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("基準月份起日 [me02]: '20261101'"), std::string::npos) << out;
    }
    auto job = context->Store().GetJob(id);
    EXPECT_EQ(job->Status, JobFinished);
    EXPECT_EQ(job->RunsDone, 3);
    EXPECT_TRUE(job->NextRun.empty());
}

// A run cut off by a crash is recorded as interrupted and run again once; a second recovery
// finds nothing more to do.
TEST_F(Runner, InterruptedRunIsRepeatedOnceOnRecovery) {
    const std::int64_t id = Submit(MakeRequest());
    auto job = context->Store().GetJob(id);
    const std::int64_t cut = context->Store().BeginRun(id, job->NextRun, NowText(), 0);

    auto restarted = install.Context();
    TJobRunner afterRestart(*restarted);
    const auto s = afterRestart.Recover();
    EXPECT_EQ(s.Interrupted, 1);
    EXPECT_EQ(s.Reruns, 1);
    const auto runs = context->Store().Runs(id);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Id, cut);
    EXPECT_EQ(runs[0].Status, RunInterrupted);
    EXPECT_EQ(runs[1].RerunOf, cut);
    EXPECT_EQ(runs[1].Status, RunDone);
    EXPECT_NE(ReadFile(runs[1].Output).find("repeat of run " + std::to_string(cut)),
              std::string::npos);
    EXPECT_EQ(context->Store().GetJob(id)->Status, JobDone);
    EXPECT_EQ(afterRestart.Recover().Interrupted, 0);
    EXPECT_EQ(afterRestart.RunDue(NowText()).Runs, 0);
}

// A run cut off after it wrote its file (and before its outcome was recorded) leaves nothing
// behind once repeated: neither its file nor a temporary one that it was writing; a repeat cut
// off in turn is cleaned the same way.
TEST_F(Runner, WhatACutOffRunWroteIsRemovedWhenItIsRepeated) {
    const std::int64_t id = Submit(MakeRequest());
    const auto job = context->Store().GetJob(id);
    const std::int64_t cut = context->Store().BeginRun(id, job->NextRun, NowText(), 0);
    std::filesystem::create_directories(install.OutputPath());
    const std::string written = OutputFileOf(install.OutputPath(), *job, cut);
    const std::string partial = written + ".a1B2c3";
    WriteFile(written, "written before the crash");
    WriteFile(partial, "half");
    const std::string unrelated = install.OutputPath() + "notes.txt";
    WriteFile(unrelated, "kept");

    ASSERT_EQ(runner.Recover().Reruns, 1);
    EXPECT_FALSE(std::filesystem::exists(written));
    EXPECT_FALSE(std::filesystem::exists(partial));
    EXPECT_TRUE(std::filesystem::exists(unrelated));
    const auto runs = context->Store().Runs(id);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(runs[1].Output));

    // The repeat cut off too: its file goes as well.
    const std::int64_t second = Submit(MakeRequest());
    const auto job2 = context->Store().GetJob(second);
    const std::int64_t again = CutOffTwice(second).second;
    const std::string repeatFile = OutputFileOf(install.OutputPath(), *job2, again);
    WriteFile(repeatFile, "written by the repeat before the crash");
    runner.Recover();
    EXPECT_FALSE(std::filesystem::exists(repeatFile));
}

TEST_F(Runner, RepeatCutOffAgainIsGivenUpAndRecorded) {
    const std::int64_t id = Submit(MakeRequest());
    CutOffTwice(id);
    const auto s = runner.Recover();
    EXPECT_EQ(s.Interrupted, 1);
    EXPECT_EQ(s.Reruns, 0);
    EXPECT_EQ(context->Store().GetJob(id)->Status, JobFailed);
    EXPECT_EQ(context->Store().Runs(id).back().Status, RunInterrupted);
}

TEST_F(Runner, OnlyOneRunnerWorksOnAQueue) {
    TRunnerLock lock(install.QueueFile());
    EXPECT_THROW(TRunnerLock second(install.QueueFile()), Exception);
}

// The queue (requests with e-mail addresses), SQLite's files beside it, the runner lock and the
// outputs are the server user's alone with the usual umask 022, from the in-process server too,
// whose program's umask the server cannot change; a queue file made readable by all before is
// closed when it is opened again.
TEST(PrivateFiles, TheQueueTheLockAndTheOutputsAreTheServerUsersAlone) {
    ScopedUmask usual(022);
    Installation install;
    {
        auto context = install.Context();
        DispatchPtr obj = MakeAutoObject<TdmReportCounter>(context);
        ASSERT_EQ(OleCall(obj, "Request", {MakeRequest()}).ToString().rfind("Job ", 0), 0u);
        TRunnerLock lock(install.QueueFile());
        TJobRunner runner(*context);
        ASSERT_EQ(runner.RunDue(NowText()).Runs, 1);
        const auto runs = context->Store().AllRuns();
        ASSERT_EQ(runs.size(), 1u);
        const struct {
            std::string path;
            int mode;
        } table[] = {
            {install.QueueFile(), 0600},
            {install.QueueFile() + "-wal", 0600},
            {install.QueueFile() + "-shm", 0600},
            {install.QueueFile() + ".runner", 0600},
            {install.OutputPath(), 0700},
            {runs[0].Output, 0600},
        };
        for (const auto& row : table)
            EXPECT_EQ(ModeOf(row.path), row.mode) << row.path;
    }

    ASSERT_EQ(::chmod(install.QueueFile().c_str(), 0644), 0);
    EXPECT_FALSE(install.Context()->Store().ListJobs().empty());
    EXPECT_EQ(ModeOf(install.QueueFile()), 0600);
}

// A queue made before submissions were named is opened in place: its jobs stay, and from then on
// a submission stored twice, in one commit or in two, is one job.
TEST(JobStoreSubmissions, AnOlderQueueKeepsItsJobsAndLearnsSubmissions) {
    TempDir dir;
    const std::string file = dir / "ReportQueue.db";
    {
        SQLite::Database old(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        old.exec("CREATE TABLE jobs(id INTEGER PRIMARY KEY AUTOINCREMENT, accepted_at TEXT NOT "
                 "NULL, program TEXT NOT NULL, company TEXT NOT NULL, user_code TEXT NOT NULL, "
                 "data_source TEXT NOT NULL, run_mode INTEGER NOT NULL, notify_mode INTEGER NOT "
                 "NULL, periodic INTEGER NOT NULL, request BLOB NOT NULL, schedule TEXT NOT NULL, "
                 "next_run TEXT, runs_done INTEGER NOT NULL DEFAULT 0, status TEXT NOT NULL)");
        old.exec("INSERT INTO jobs(accepted_at, program, company, user_code, data_source, "
                 "run_mode, notify_mode, periodic, request, schedule, next_run, status) VALUES "
                 "('2026-12-01 08:00:00', 'KELT58', 'NUV01', 'MARY', 'DS01', 0, 1, 0, x'00', "
                 "'in the work queue', '2026-12-01 08:00:00', 'done')");
    }
    TSqliteJobStore store(file);
    const auto before = store.ListJobs();
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].Status, JobDone);
    EXPECT_TRUE(before[0].Submission.empty());

    TJobRecord job = before[0];
    job.Status = JobWaiting;
    job.Submission = "s-1";
    TJobRecord unnamed = job;
    unnamed.Submission.clear();
    const auto ids = store.AddJobs({job, unnamed, job, unnamed});
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[0], ids[2]) << "the same submission in one commit";
    EXPECT_NE(ids[1], ids[3]) << "requests without a name are never merged";
    EXPECT_EQ(store.AddJobs({job}), std::vector<std::int64_t>{ids[0]}) << "and in a later one";
    EXPECT_EQ(store.GetJob(ids[0])->Submission, "s-1");
    EXPECT_EQ(store.ListJobs().size(), 4u);
}

} // namespace
