/*
 * Connects to the work-center manager: it creates the OLE object named by ManagerClassName and
 * calls its Connect method, and reports either failure as text in Problem.
 */
#include "WorkCenter.h"

#include "platform/LateBinding.h"

namespace nuv {

TManagerConnection ConnectManager() {
    TManagerConnection c;
    DispatchPtr manager;
    try {
        manager = CreateOleObject(ManagerClassName);
    } catch (const Exception& e) {
        c.Problem = QStringLiteral("The work-center manager \"%1\" cannot be created: %2")
                        .arg(QLatin1String(ManagerClassName), QString::fromStdString(e.what()));
        return c;
    }
    try {
        OleCall(manager, "Connect");
    } catch (const Exception& e) {
        c.Problem = QStringLiteral("The work-center manager \"%1\" cannot connect: %2")
                        .arg(QLatin1String(ManagerClassName), QString::fromStdString(e.what()));
        return c;
    }
    // Manager is set only after Connect succeeded, so a connection that carries a Problem has an
    // empty Manager.
    c.Manager = Variant(manager);
    return c;
}

} // namespace nuv
