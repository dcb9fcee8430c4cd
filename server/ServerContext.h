// ServerContext: what the parts of one server share: its configuration, its job store and the
// ERP database. The store and the database are opened when first used, so that a command that
// needs neither (a listing of a broken configuration) still starts.
#pragma once

#include "ErpDatabase.h"
#include "ServerConfig.h"
#include "store/JobStore.h"

#include <memory>
#include <string>

namespace nuv {

class TServerContext {
public:
    // store may be given (tests, measurements); otherwise the configuration's store is opened.
    explicit TServerContext(TServerConfig config, std::shared_ptr<TJobStore> store = nullptr);
    // A context whose configuration could not be read: every use raises that error.
    static std::shared_ptr<TServerContext> Broken(std::string configError);
    const TServerConfig& Config() const { return config_; }
    TJobStore& Store();
    TErpDatabase& Erp();

private:
    TServerConfig config_;
    std::shared_ptr<TJobStore> store_;
    std::unique_ptr<TErpDatabase> erp_;
    std::string configError_;
};

} // namespace nuv
