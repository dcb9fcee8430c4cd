/*
 * Implements the report-counter automation object. Request checks a request's shape, encodes it,
 * checks the user, program and rights in the ERP database, and builds a job record with its first
 * run time. It then stores the job and answers with a readable text, or "ERROR". ErrorDescript
 * returns the reason the last failing call kept in lastError_. GetPower reports a user's rights
 * for a program.
 */
#include "acceptor/ReportCounter.h"

#include "platform/WireFormat.h"

#include <algorithm>
#include <cstdio>

namespace nuv {

namespace {

// Turns dashes into slashes and keeps the first 16 characters, so a 19-character time text loses
// its last three.
std::string Readable(const std::string& timeText) {
    std::string t = timeText;
    for (char& c : t)
        if (c == '-')
            c = '/';
    return t.size() >= 16 ? t.substr(0, 16) : t;
}

} // namespace

TdmReportCounter::TdmReportCounter(std::shared_ptr<TServerContext> context)
    : TAutoObject(ReportCounterClassName), context_(std::move(context)) {
    AddMethod(
        "Request", [this](std::span<Variant> a) { return Variant(Request(a[0].Deref())); }, 1, 1);
    AddProperty("ErrorDescript", [this](std::span<Variant>) { return Variant(lastError_); });
    AddMethod(
        "GetPower", [this](std::span<Variant> a) { return GetPower(a[0].Deref()); }, 1, 1);
}

// An ERequestRefused gives the refusal of a readable request; any other Exception marks the
// request Unreadable. An encoding failure is only recorded, so that Admit can first report
// refusals from its own checks.
TdmReportCounter::TChecked TdmReportCounter::Check(const Variant& request) {
    TChecked c;
    try {
        c.Request = CheckRequestShape(request);
    } catch (const ERequestRefused& e) {
        c.Refusal = e.what();
        return c;
    } catch (const Exception& e) {
        c.Refusal = e.what();
        c.Unreadable = true;
        return c;
    }
    try {
        const QByteArray wire = VariantToCbor(request).toCbor();
        c.Wire.assign(wire.constData(), std::size_t(wire.size()));
    } catch (const Exception& e) {
        c.EncodeError = e.what();
    }
    return c;
}

std::optional<TJobRecord> TdmReportCounter::Prepare(const Variant& request) {
    return Admit(Check(request));
}

std::optional<TJobRecord> TdmReportCounter::Admit(const TChecked& checked) {
    // Cleared first, so that a successful check leaves no earlier reason behind.
    lastError_.clear();
    try {
        // Unreadable requests end as "could not be checked", and readable but refused ones as "was
        // refused".
        if (!checked.Refusal.empty()) {
            if (checked.Unreadable)
                throw Exception(checked.Refusal);
            throw ERequestRefused(checked.Refusal);
        }
        const TJobRequest& r = checked.Request;
        TErpDatabase& erp = context_->Erp();
        const auto user = erp.FindUser(r.UserCode);
        if (!user)
            throw ERequestRefused("the user '" + r.UserCode + "' is not known");
        if (!user->Active)
            throw ERequestRefused("the user '" + r.UserCode + "' is no longer active");
        const auto program = erp.ProgramName(r.Program);
        if (!program)
            throw ERequestRefused("the program '" + r.Program + "' is not known");
        const std::string rights = erp.Rights(r.UserCode, r.Program);
        // Only a rights text starting with 'Y' allows the run; an empty one refuses.
        if (rights.empty() || rights[0] != 'Y')
            throw ERequestRefused("the user '" + r.UserCode +
                                  "' has no right to run the program '" + r.Program + "'");

        TJobRecord job;
        job.AcceptedAt = NowText();
        job.Program = r.Program;
        job.Company = r.Company;
        job.UserCode = r.UserCode;
        job.DataSource = r.DataSource;
        job.RunMode = r.RunMode;
        job.NotifyMode = r.NotifyMode;
        job.Periodic = r.Periodic;
        // Raised only after the user, program and rights checks, so those refusals take precedence
        // over an encoding failure.
        if (!checked.EncodeError.empty())
            throw Exception(checked.EncodeError);
        job.Request = checked.Wire;
        // A periodic job takes its first run from the schedule, and RunMode 2 runs at the
        // requested time. Any other mode is due at acceptance; RunMode 1 is described as "at once"
        // and the rest as waiting in the work queue.
        if (r.Periodic) {
            job.Schedule = r.Schedule->Describe();
            job.NextRun = r.Schedule->FirstRun(job.AcceptedAt);
            if (job.NextRun.empty())
                throw ERequestRefused("the schedule " + job.Schedule + " has no run left");
        } else if (r.RunMode == 2) {
            job.NextRun = TimeText(r.RunAt);
            job.Schedule = "at " + Readable(job.NextRun);
        } else {
            job.NextRun = job.AcceptedAt;
            job.Schedule = r.RunMode == 1 ? "at once" : "in the work queue";
        }
        return job;
    } catch (const ERequestRefused& e) {
        lastError_ = std::string("The request was refused: ") + e.what() + ".";
    } catch (const Exception& e) {
        lastError_ = std::string("The request could not be checked: ") + e.what();
    }
    return std::nullopt;
}

std::string TdmReportCounter::Accepted(const TJobRecord& job, std::int64_t id) {
    std::string reply = "Job " + std::to_string(id) + " accepted: " + job.Program;
    if (job.Periodic)
        reply += " runs " + job.Schedule + "; first run at " + Readable(job.NextRun) + ".";
    else if (job.RunMode == 1)
        reply += " runs at once.";
    else if (job.RunMode == 2)
        reply += " runs at " + Readable(job.NextRun) + ".";
    else
        reply += " waits in the work queue and runs after the jobs before it.";
    return reply;
}

std::string TdmReportCounter::Refused(const std::string& why) {
    lastError_ = "The request could not be stored: " + why;
    return "ERROR";
}

std::string TdmReportCounter::Request(const Variant& request) {
    const auto job = Prepare(request);
    if (!job)
        return "ERROR";
    try {
        const auto ids = context_->Store().AddJobs({*job});
        // ids.at(0) is the store's id for the single job added.
        return Accepted(*job, ids.at(0));
    } catch (const Exception& e) {
        // A store failure also answers "ERROR", with the reason kept in lastError_.
        return Refused(e.what());
    }
}

Variant TdmReportCounter::GetPower(const Variant& args) {
    if (!args.IsArray() || args.ArrayDimCount() != 1 || args.ArrayCount() < 3)
        throw Exception("GetPower expects [data source, user, program, \"\"]");
    const int low = args.ArrayLowBound();
    // User and program are the second and third elements, counted from the array's low bound.
    const std::string user = args[low + 1].ToString();
    std::string program = args[low + 2].ToString();
    // The program code is upper-cased in ASCII before the ERP lookups.
    for (char& c : program)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    TErpDatabase& erp = context_->Erp();
    const auto u = erp.FindUser(user);
    if (!u) {
        lastError_ = "GetPower: the user '" + user + "' is not known";
        throw Exception(lastError_);
    }
    const std::string rights = erp.Rights(user, program);
    const std::string programName = erp.ProgramName(program).value_or("");
    // An inactive user gets "N" even with a 'Y' right.
    const bool may = u->Active && !rights.empty() && rights[0] == 'Y';
    // The text is read by its comma-separated positions: a comma inside the name must not
    // shift the rights flags into another field.
    std::string name = u->Name;
    std::replace(name.begin(), name.end(), ',', ' ');
    // Returns four elements: the "Y"/"N" verdict, then "group,name,program,rights" with "NNNNNNNN"
    // when there are no rights, then the program's name or "" when unknown, and last the user's
    // name with its commas kept.
    return Variant::ArrayOf({may ? "Y" : "N",
                             u->Group + "," + name + "," + program + "," +
                                 (rights.empty() ? std::string("NNNNNNNN") : rights),
                             programName, u->Name});
}

} // namespace nuv
