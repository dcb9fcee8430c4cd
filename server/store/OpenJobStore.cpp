/*
 * Picks the job store from QueueStore: empty or "sqlite" in any ASCII letter case opens the SQLite
 * store on QueueFile, which must be set; any other name raises an Exception.
 */
#include "store/OpenJobStore.h"

#include "platform/AsciiText.h"
#include "store/SqliteJobStore.h"

#include <nuv/Exception.h>

namespace nuv {

std::shared_ptr<TJobStore> OpenJobStore(const TServerConfig& config) {
    if (config.QueueStore.empty() || SameTextAscii(config.QueueStore, "sqlite")) {
        if (config.QueueFile.empty())
            throw Exception("The SQLite job store needs a queue file (QueueFile)");
        return std::make_shared<TSqliteJobStore>(config.QueueFile);
    }
    throw Exception("The job store '" + config.QueueStore +
                    "' is not one this server has; QueueStore may be: sqlite");
}

} // namespace nuv
