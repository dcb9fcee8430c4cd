// RunRequest: an accepted request read once into what its runs need.
//
// The server checks a request's shape when it accepts it (its request check); a job's runs then
// read the stored request through TRunRequest, made once per job and kept: who asked for which
// program, the conditions with their captions and component names, the report's settings, and
// for a periodic job its schedule. Each run asks for the conditions of its own run date.
#pragma once

#include "request/RequestLayout.h"
#include "request/Schedule.h"

#include <nuv/Variant.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuv {

struct TRunCondition {
    std::string Caption;
    std::string Component;
    Variant Value;
};

// A note or sign-off block: [caption, printed on every page, code, line 1, line 2, line 3].
struct TTextBlock {
    std::string Caption;
    bool EveryPage = false;
    std::string Code;
    std::array<std::string, 3> Lines;
};

// What the report settings level put into the request. Present only when the request came from
// a report dialog (a header of 14 elements); otherwise the defaults stand.
struct TReportSettings {
    bool Present = false;
    int Outputs = OutputReportFile;
    std::string HeaderText;
    TTextBlock SignOff;
    TTextBlock Note;
    int DateLayout = 0; // the ordinal the user chose, 1 for the first layout; 0 none
    std::string DateLayoutText;
    bool PrintConditions = false;
    bool PrintMaker = false;
};

class TRunRequest {
public:
    // Reads a request that the request check accepted; raises Exception when it is not one.
    static TRunRequest Read(const Variant& request);

    std::string Program;
    std::string Company;
    std::string User;
    std::string DataSource;
    RunMode Mode = RunMode::Queue;
    int Notify = 1;
    bool Periodic = false;

    const TReportSettings& Settings() const { return settings_; }
    // The schedule of a periodic job; nothing for a single one.
    const std::optional<TSchedule>& Schedule() const { return schedule_; }
    // The conditions of the run on runDate ("YYYYMMDD"): for a periodic job with the dates moved
    // to that date. Raises Exception when the dates cannot be moved.
    std::vector<TRunCondition> ConditionsFor(const std::string& runDate) const;
    // The request as it was stored.
    const Variant& Request() const { return request_; }

private:
    Variant request_;
    TReportSettings settings_;
    std::optional<TSchedule> schedule_;
};

// The condition named by a component, or nullptr.
const TRunCondition* FindCondition(const std::vector<TRunCondition>& conditions,
                                   std::string_view component);

} // namespace nuv
