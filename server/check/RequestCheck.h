// RequestCheck: the shape of a report request, checked before anything is stored.
//
// The request's layout (its elements, the header's positions, the condition values' forms) is
// that of the request layer (request/RequestLayout.h, request/ConditionValue.h); this check
// holds an incoming request to it, element by element, and says precisely what does not fit.
#pragma once

#include "request/Schedule.h"

#include <nuv/Exception.h>
#include <nuv/Variant.h>

#include <optional>
#include <string>

namespace nuv {

// A request that cannot be accepted; the text says precisely why.
class ERequestRefused : public Exception {
public:
    using Exception::Exception;
};

struct TJobRequest {
    std::string Program; // upper case
    std::string Company;
    std::string UserCode;
    std::string DataSource;
    bool Periodic = false;
    int RunMode = 0;
    double RunAt = 0; // element 11, when present
    int NotifyMode = 1;
    int ConditionCount = 0;
    std::optional<TSchedule> Schedule;
};

// Raises ERequestRefused for the first fault found.
TJobRequest CheckRequestShape(const Variant& request);

} // namespace nuv
