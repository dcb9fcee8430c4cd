/*
 * Holds the configuration and opens the job store and ERP database on first use. A Broken context
 * carries a configuration error that every Store or Erp call raises again.
 */
#include "ServerContext.h"

#include "store/OpenJobStore.h"

#include <nuv/Exception.h>

namespace nuv {

TServerContext::TServerContext(TServerConfig config, std::shared_ptr<TJobStore> store)
    : config_(std::move(config)), store_(std::move(store)) {}

std::shared_ptr<TServerContext> TServerContext::Broken(std::string configError) {
    auto c = std::make_shared<TServerContext>(TServerConfig{});
    c->configError_ = std::move(configError);
    return c;
}

TJobStore& TServerContext::Store() {
    if (!configError_.empty())
        throw Exception(configError_);
    // A store given to the constructor is kept; otherwise the configured one is opened once and
    // then reused.
    if (!store_)
        store_ = OpenJobStore(config_);
    return *store_;
}

TErpDatabase& TServerContext::Erp() {
    if (!configError_.empty())
        throw Exception(configError_);
    if (!erp_)
        erp_ = std::make_unique<TErpDatabase>(config_.ErpDatabase);
    return *erp_;
}

} // namespace nuv
