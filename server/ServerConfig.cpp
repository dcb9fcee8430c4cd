/*
 * Reads the report server's settings. The port and the main database name come from the server
 * settings; the rest comes from the [ReportCounter] section of the same ini file. Paths are
 * resolved against the base path, and the connection limits are clamped to at least 1.
 */
#include "ServerConfig.h"

#include <nuv/Exception.h>

#include <algorithm>
#include "platform/IniFile.h"
#include "support/TarvelINI.h"

namespace nuv {

TServerConfig TServerConfig::Load() {
    TTarvelIniS ini;
    if (!ini.LoadResult())
        throw Exception(
            "The server configuration cannot be read: " +
            (ini.ErrorCode.empty()
                 ? std::string("no ServerPath under HKEY_LOCAL_MACHINE\\Software\\NUV\\"
                               "Tarvel in the registry file")
                 : "the registry key Software\\NUV\\Tarvel is missing (" + ini.ErrorCode + ")"));
    TServerConfig c;
    // A port entry that is not a number gives 211.
    c.Port = ini.DBSettings.Element(2, 1).ToIntDef(211);
    TIniFile file(ini.IniFileName);
    const char* section = "ReportCounter";
    c.ListenAddress = file.ReadString(section, "ListenAddress", "127.0.0.1");
    c.QueueStore = file.ReadString(section, "QueueStore", "sqlite");
    c.QueueFile = ResolveWorkPath(
        file.ReadString(section, "QueueFile", ini.BasePath + "Data/ReportQueue.db"), ini.BasePath);
    std::string erp = ini.DBSettings.Element(0, 4).ToString();
    // The main database name, when set, is the fallback for ErpDatabase; either value is resolved
    // against the base path.
    c.ErpDatabase = ResolveWorkPath(
        file.ReadString(section, "ErpDatabase", erp.empty() ? ini.BasePath + "Data/demo.db" : erp),
        ini.BasePath);
    c.OutputPath = ResolveWorkPath(
        file.ReadString(section, "OutputPath", ini.BasePath + "Reports/"), ini.BasePath);
    // Keeps the rule of the OutputPath field that the value ends with '/'.
    if (!c.OutputPath.empty() && c.OutputPath.back() != '/')
        c.OutputPath += '/';
    c.FrameTimeoutMs = file.ReadInteger(section, "FrameTimeout", 30) * 1000;
    // A limit below 1 would refuse everything: it is taken as 1.
    const auto atLeastOne = [&](const char* key, int def) {
        return std::max(1, file.ReadInteger(section, key, def));
    };
    c.MaxConnections = atLeastOne("MaxConnections", c.MaxConnections);
    c.MaxConnectionsPerPeer = atLeastOne("MaxConnectionsPerPeer", c.MaxConnectionsPerPeer);
    // The default goes in as seconds (300000 / 1000 = 300) and comes back as milliseconds, so
    // IdleTimeout=0 becomes 1000 ms.
    c.IdleTimeoutMs = atLeastOne("IdleTimeout", c.IdleTimeoutMs / 1000) * 1000;
    c.MaxBufferedBytes = atLeastOne("MaxBufferedBytes", int(c.MaxBufferedBytes));
    c.ListenBacklog = atLeastOne("ListenBacklog", c.ListenBacklog);
    return c;
}

} // namespace nuv
