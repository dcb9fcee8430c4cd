// JobRunner: runs the jobs of the queue.
//
// "At once" jobs run first, then queue jobs in the order they were accepted, timed jobs at
// their time and periodic jobs on every date their schedule gives, each run with the
// conditions' dates moved to its run date. A run writes an output file a person can open (the
// conditions as that run used them and the item rows they select) and is recorded with its
// outcome. A run that a crash cut off is found by Recover, recorded as interrupted and run
// again once.
//
// A job's stored request is read once (request/RunRequest.h) and kept while the runner lives;
// each run asks it for the conditions of its own run date, and the runner asks it for the
// schedule's next run. What a run writes is the output's business (output/ReportOutput.h).
//
// Only one runner may work on a queue at a time: TRunnerLock (runner/RunnerLock.h) holds the
// queue's runner lock.
#pragma once

#include "ServerContext.h"
#include "request/RunRequest.h"
#include "runner/RunnerLock.h"
#include "store/JobStore.h"

#include <deque>
#include <map>
#include <memory>
#include <string>

namespace nuv {

class TJobRunner {
public:
    explicit TJobRunner(TServerContext& context) : context_(context) {}

    struct TSummary {
        int Runs = 0;        // runs made (reruns included)
        int Failed = 0;      // of them, failed
        int Interrupted = 0; // runs found cut off
        int Reruns = 0;      // of the runs, repeats of interrupted ones
        bool More = false;   // RunDue stopped at its limit with runs still due
    };
    // Finds runs cut off by a crash, records them as interrupted and runs each again once.
    TSummary Recover();
    // Runs every job due at now ("YYYY-MM-DD hh:mm:ss"), including periodic runs that fall due
    // while catching up, until nothing is due or maxRuns runs were made.
    TSummary RunDue(const std::string& now, int maxRuns = 1 << 30);

    // One run of the job for the run date; returns the run's record.
    TRunRecord RunOnce(const TJobRecord& job, const std::string& runDate, std::int64_t rerunOf);

private:
    // The job's request, read once and kept. Raises Exception when it cannot be read.
    std::shared_ptr<const TRunRequest> RequestOf(const TJobRecord& job);
    // The run after runDate of a periodic job; empty when none is left or the job is single.
    std::string NextRunOf(const TJobRecord& job, const std::string& runDate);

    TServerContext& context_;
    std::map<std::int64_t, std::shared_ptr<const TRunRequest>> requests_;
    std::deque<std::int64_t> readOrder_;
};

} // namespace nuv
