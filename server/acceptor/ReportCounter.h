// ReportCounter: the application server object "ReportCounterS.dmReportCounter".
//
// One object serves one client (one dialog, one connection):
//   "Request"(request)   checks the request's shape and the user's right to run the program,
//                        stores the job durably and only then answers a reply text that says
//                        the job's number, how it runs and when; anything wrong answers
//                        "ERROR" and stores nothing.
//   "ErrorDescript"      the last error of this object, the reason of the last "ERROR".
//   "GetPower"(array [data source, user, program, ""])
//                        [may run "Y"/"N", "group,user name,program,rights flags", program
//                        name, user name] from the ERP database's users and rights.
//
// The daemon splits "Request" in two (Prepare, then the store's commit of many jobs at once,
// then Accepted) so that the requests of concurrent clients share one commit.
#pragma once

#include "ServerContext.h"
#include "check/RequestCheck.h"
#include "store/JobStore.h"

#include "platform/LateBinding.h"

#include <memory>
#include <optional>
#include <string>

namespace nuv {

inline constexpr const char* ReportCounterClassName = "ReportCounterS.dmReportCounter";

class TdmReportCounter : public TAutoObject {
public:
    explicit TdmReportCounter(std::shared_ptr<TServerContext> context);

    // The whole "Request": the reply text, or "ERROR" with ErrorDescript set.
    std::string Request(const Variant& request);
    // The job a request makes, checked; nothing on refusal (ErrorDescript then says why).
    // Prepare is Check, which needs nothing of the server and may run on any thread (the
    // daemon checks big requests beside its event loop), then Admit with the ERP database.
    std::optional<TJobRecord> Prepare(const Variant& request);

    // A request's shape checked and its wire form made, or why not.
    struct TChecked {
        TJobRequest Request;
        std::string Wire;        // the request's wire form, as stored
        std::string EncodeError; // why the wire form could not be made (told after the ERP's)
        std::string Refusal;     // empty when the shape is right
        bool Unreadable = false; // the refusal is a failure to read, not a wrong shape
    };
    static TChecked Check(const Variant& request);
    std::optional<TJobRecord> Admit(const TChecked& checked);
    // The reply for a job stored under id.
    std::string Accepted(const TJobRecord& job, std::int64_t id);
    // Records a failure of the store for this object's request.
    std::string Refused(const std::string& why);

    Variant GetPower(const Variant& args);
    const std::string& ErrorDescript() const { return lastError_; }

private:
    std::shared_ptr<TServerContext> context_;
    std::string lastError_;
};

} // namespace nuv
