// ReportOutput: what one run of a job writes, and where.
//
// The runner knows nothing of any module: it hands the run to WriteReportOutput, which picks
// the writer of the job's program (a module's own knowledge, such as which of its conditions
// select the items, lives in its writer) or, for a program without one, the writer that lists
// the conditions alone. Outputs go to the configured output folder, one file per run, written
// whole or not at all.
#pragma once

#include "ErpDatabase.h"
#include "request/RunRequest.h"
#include "store/JobStore.h"

#include <string>

namespace nuv {

struct TReportRun {
    const TJobRecord& Job;
    const TRunRecord& Run; // its number, run date and the run it repeats
    const TRunRequest& Request;
    TErpDatabase& Erp;
    std::string OutputPath; // the folder, ending with '/'
};

// Writes the run's output and returns the file's path. Raises Exception when the conditions
// cannot be made for the run date or the file cannot be written.
std::string WriteReportOutput(const TReportRun& run);

// The parts every writer shares: the heading (report, job, run, who asked) and one line per
// condition as the run used it; and the writing of the file itself.
std::string OutputHeading(const TReportRun& run, const std::vector<TRunCondition>& conditions);
std::string SaveOutput(const TReportRun& run, const std::string& text);

// The file a run's output goes to: <folder><program>_job<N>_run<M>.txt.
std::string OutputFileOf(const std::string& folder, const TJobRecord& job, std::int64_t runId);

// Removes the output that a run cut off by a crash may have written before its outcome was
// recorded: nothing refers to it, and its repeat writes its own. No file is no fault.
void RemoveCutOffOutput(const std::string& folder, const TJobRecord& job, std::int64_t runId);
// A condition's value as a person reads it: a panel's range or list, an array, a text.
std::string DescribeValue(const Variant& v);

// The module writers.
std::string WriteKelt58Output(const TReportRun& run);

} // namespace nuv
