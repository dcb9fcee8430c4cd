/*
 * Runs a job's stored request once and records the outcome, repeats runs cut off by a crash, and
 * runs whatever is due. Each run is opened in the store with BeginRun before any work and closed
 * with FinishRun, so a crash leaves an unfinished run that Recover later finds. Decoded requests
 * are cached by job id in a map whose size is bounded by dropping the earliest read.
 */
#include "runner/JobRunner.h"

#include "output/ReportOutput.h"
#include "platform/WireFormat.h"

#include <QCborValue>

namespace nuv {

namespace {

// The stored request is CBOR; a parse error throws, which RunOnce records as a failed run.
Variant DecodeStoredRequest(const std::string& bytes) {
    QCborParserError err;
    const QCborValue item =
        QCborValue::fromCbor(QByteArray(bytes.data(), qsizetype(bytes.size())), &err);
    if (err.error != QCborError::NoError)
        throw Exception("the stored request cannot be read: " + err.errorString().toStdString());
    return CborToVariant(item);
}

// How many jobs' requests are kept read; past that the oldest reading is dropped.
constexpr std::size_t KeptRequests = 256;

} // namespace

// A hit does not move the job in readOrder_, so eviction drops the earliest read, not the least
// used; a read that throws caches nothing.
std::shared_ptr<const TRunRequest> TJobRunner::RequestOf(const TJobRecord& job) {
    if (auto it = requests_.find(job.Id); it != requests_.end())
        return it->second;
    auto read = std::make_shared<const TRunRequest>(
        TRunRequest::Read(DecodeStoredRequest(job.Request)));
    if (requests_.size() >= KeptRequests) {
        requests_.erase(readOrder_.front());
        readOrder_.pop_front();
    }
    requests_.emplace(job.Id, read);
    readOrder_.push_back(job.Id);
    return read;
}

// Returns empty when the request has no schedule; the count passed is the runs done so far plus
// this one.
std::string TJobRunner::NextRunOf(const TJobRecord& job, const std::string& runDate) {
    const auto request = RequestOf(job);
    if (!request->Schedule())
        return {};
    return request->Schedule()->NextRun(runDate, job.RunsDone + 1);
}

TRunRecord TJobRunner::RunOnce(const TJobRecord& job, const std::string& runDate,
                               std::int64_t rerunOf) {
    TJobStore& store = context_.Store();
    TRunRecord run;
    run.JobId = job.Id;
    run.RunDate = runDate;
    run.StartedAt = NowText();
    run.RerunOf = rerunOf;
    // Recorded before any work, so a crash during the run leaves it unfinished for Recover.
    run.Id = store.BeginRun(job.Id, runDate, run.StartedAt, rerunOf);
    std::shared_ptr<const TRunRequest> request;
    // Any failure reading the request or writing the output marks the run failed instead of
    // propagating.
    try {
        request = RequestOf(job);
        run.Output = WriteReportOutput(
            TReportRun{job, run, *request, context_.Erp(), context_.Config().OutputPath});
        run.Status = RunDone;
        run.Message = "finished";
    } catch (const std::exception& e) {
        run.Status = RunFailed;
        run.Message = e.what();
    }
    run.FinishedAt = NowText();
    // A periodic job with a schedule goes on waiting whatever this run's outcome, and finishes
    // only when the schedule yields no next run; otherwise the outcome decides done or failed.
    std::string jobStatus = run.Status == RunDone ? JobDone : JobFailed;
    std::string next;
    if (job.Periodic && request && request->Schedule()) {
        next = request->Schedule()->NextRun(runDate, job.RunsDone + 1);
        jobStatus = next.empty() ? JobFinished : JobWaiting;
    }
    store.FinishRun(run, jobStatus, next, true);
    return run;
}

TJobRunner::TSummary TJobRunner::Recover() {
    TSummary s;
    TJobStore& store = context_.Store();
    // Each unfinished run counts as interrupted; r is a copy so it can be rewritten before
    // FinishRun.
    for (TRunRecord r : store.UnfinishedRuns()) {
        ++s.Interrupted;
        auto job = store.GetJob(r.JobId);
        r.Status = RunInterrupted;
        r.FinishedAt = NowText();
        r.Message = "cut off: the server stopped during the run";
        // With its job gone, the run is recorded and the job marked failed with no next run.
        if (!job) {
            store.FinishRun(r, JobFailed, "", false);
            continue;
        }
        // What the cut-off run wrote is referred to by nothing: its repeat writes anew.
        RemoveCutOffOutput(context_.Config().OutputPath, *job, r.Id);
        // Only a first cut-off is repeated; the repeat carries this run's id, so if it too is cut
        // off the next recovery takes the branch below.
        if (r.RerunOf == 0) {
            // Record the interruption, then repeat the run once for the same run date.
            store.FinishRun(r, JobRunning, job->NextRun, false);
            TRunRecord again = RunOnce(*job, r.RunDate, r.Id);
            ++s.Runs;
            ++s.Reruns;
            if (again.Status != RunDone)
                ++s.Failed;
        } else {
            // The repeat itself was cut off: the run date is given up, the job goes on.
            std::string next, status = JobFailed;
            if (job->Periodic) {
                // A schedule that cannot be read leaves next empty, so the job is recorded
                // finished.
                try {
                    next = NextRunOf(*job, r.RunDate);
                } catch (const std::exception&) {
                }
                status = next.empty() ? JobFinished : JobWaiting;
            }
            r.Message = "cut off again while repeating run " + std::to_string(r.RerunOf);
            store.FinishRun(r, status, next, true);
        }
    }
    return s;
}

TJobRunner::TSummary TJobRunner::RunDue(const std::string& now, int maxRuns) {
    TSummary s;
    TJobStore& store = context_.Store();
    // DueJobs is asked again after each batch, since a periodic job whose next run is still at or
    // before now becomes due again.
    for (;;) {
        const auto due = store.DueJobs(now);
        if (due.empty())
            break;
        for (const TJobRecord& job : due) {
            // Stops mid-batch once maxRuns runs are made, setting More so the caller knows due
            // jobs may remain.
            if (s.Runs >= maxRuns) {
                s.More = true;
                return s;
            }
            TRunRecord r = RunOnce(job, job.NextRun, 0);
            ++s.Runs;
            if (r.Status != RunDone)
                ++s.Failed;
        }
    }
    return s;
}

} // namespace nuv
