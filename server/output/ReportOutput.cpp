/*
 * Picks the writer for a run's program from a fixed table, falling back to one that writes only
 * the heading and the conditions, and supplies the pieces all writers share: the heading, readable
 * condition values, the output file's name and its writing. Every writer ends by handing its whole
 * text to SaveOutput. OutputFileOf fixes the name that both SaveOutput and RemoveCutOffOutput use,
 * so the file a run writes is the one its recovery removes.
 */
#include "output/ReportOutput.h"

#include "PrivateFiles.h"

#include "platform/AsciiText.h"
#include "request/ConditionValue.h"

#include <nuv/Exception.h>

#include <QSaveFile>

#include <cstdint>
#include <filesystem>

namespace nuv {

namespace {

// Turns every '-' into '/', e.g. "A-B-C" becomes "A/B/C"; the heading uses it for the run date and
// the acceptance time.
std::string Slashed(const std::string& t) {
    std::string s = t;
    for (char& c : s)
        if (c == '-')
            c = '/';
    return s;
}

using TWriter = std::string (*)(const TReportRun&);
// WriteReportOutput matches Program against the job's program ignoring ASCII case, and the first
// match wins.
struct TModuleWriter {
    const char* Program;
    TWriter Write;
};
// The modules with a writer of their own, by program code.
constexpr TModuleWriter ModuleWriters[] = {
    {"KELT58", &WriteKelt58Output},
};

// Used for any program without an entry in ModuleWriters.
std::string WriteConditionsOnly(const TReportRun& run) {
    const auto conditions = run.Request.ConditionsFor(RunDateOf(run.Run.RunDate));
    return SaveOutput(run, OutputHeading(run, conditions));
}

} // namespace

// A panel that fails to read or reads as none falls through to the plain listing below.
std::string DescribeValue(const Variant& v) {
    if (!v.IsArray())
        return "'" + v.ToString() + "'";
    // A panel's value starts at 0 in a request; an array that starts elsewhere is a plain one.
    if (v.ArrayDimCount() == 1 && v.ArrayLowBound() == 0 && HasPanelMark(v)) {
        try {
            if (auto p = ReadPanelValue(v))
                return p->Describe();
        } catch (const EPanelValue&) {
        }
    }
    // Elements are joined from low to high bound, e.g. bounds 1..3 holding a, b, c give "[a, b,
    // c]"; an array of more than one dimension prints as "[]".
    std::string s = "[";
    if (v.ArrayDimCount() == 1)
        for (std::int64_t k = v.ArrayLowBound(); k <= v.ArrayHighBound(); ++k)
            s += (k > v.ArrayLowBound() ? ", " : "") + v[int(k)].ToString();
    return s + "]";
}

std::string OutputHeading(const TReportRun& run, const std::vector<TRunCondition>& conditions) {
    const TJobRecord& job = run.Job;
    std::string out;
    out += "Report " + job.Program + " " + run.Erp.ProgramName(job.Program).value_or("") + "\n";
    out += "Job " + std::to_string(job.Id) + ", run " + std::to_string(run.Run.Id) + " for " +
           Slashed(run.Run.RunDate);
    // RerunOf is nonzero only for a repeat made by recovery.
    if (run.Run.RerunOf)
        out += " (repeat of run " + std::to_string(run.Run.RerunOf) + ", cut off by a crash)";
    out += "\nRequested by " + job.UserCode + " (company " + job.Company + ", data source " +
           job.DataSource + ") at " + Slashed(job.AcceptedAt) + ", " + job.Schedule + "\n";
    out += "\nConditions\n";
    for (const TRunCondition& c : conditions)
        out += "  " + c.Caption + " [" + c.Component + "]: " + DescribeValue(c.Value) + "\n";
    return out;
}

std::string SaveOutput(const TReportRun& run, const std::string& text) {
    const std::string& dir = run.OutputPath;
    MakePrivateFolders(dir);
    const std::string path = OutputFileOf(dir, run.Job, run.Run.Id);
    // QSaveFile writes a temporary file and renames it over the path only on commit, so a failed
    // step throws and leaves no half-written output under the final name.
    QSaveFile f(QString::fromStdString(path));
    // A report is its user's business: the server's user alone reads it, whatever the umask.
    if (!f.open(QIODevice::WriteOnly) ||
        !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        f.write(text.data(), qint64(text.size())) != qint64(text.size()) || !f.commit())
        throw Exception("The output " + path +
                        " cannot be written: " + f.errorString().toStdString());
    return path;
}

// The folder is joined as is, so it must end with '/'.
std::string OutputFileOf(const std::string& folder, const TJobRecord& job, std::int64_t runId) {
    return folder + job.Program + "_job" + std::to_string(job.Id) + "_run" + std::to_string(runId) +
           ".txt";
}

// Every filesystem error is swallowed through ec, so a missing file or folder is no fault.
void RemoveCutOffOutput(const std::string& folder, const TJobRecord& job, std::int64_t runId) {
    const std::filesystem::path file = OutputFileOf(folder, job, runId);
    std::error_code ec;
    std::filesystem::remove(file, ec);
    // A file cut off while it was written is a temporary one beside it ("<name>.XXXXXX"),
    // where the system cannot make unnamed temporary files.
    const std::string prefix = file.filename().string() + ".";
    // The prefix includes ".txt.", so e.g. run 7's "X_job3_run7.txt." matches its temporaries but
    // never run 70's file.
    for (const auto& e : std::filesystem::directory_iterator(file.parent_path(), ec))
        if (e.path().filename().string().rfind(prefix, 0) == 0)
            std::filesystem::remove(e.path(), ec);
}

std::string WriteReportOutput(const TReportRun& run) {
    for (const TModuleWriter& m : ModuleWriters)
        if (SameTextAscii(run.Job.Program, m.Program))
            return m.Write(run);
    return WriteConditionsOnly(run);
}

} // namespace nuv
