// OpenJobStore: the job store the configuration names (QueueStore), opened.
#pragma once

#include "ServerConfig.h"
#include "store/JobStore.h"

#include <memory>

namespace nuv {

// Raises Exception naming the kinds there are when the configuration names another, and when
// the store cannot be opened.
std::shared_ptr<TJobStore> OpenJobStore(const TServerConfig& config);

} // namespace nuv
