#include "support/CaptureConfig.h"

#include "platform/AsciiText.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/SystemServices.h"
#include <nuv/Exception.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace nuv {

namespace {

const char* const Section = "Capture";

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::optional<bool> Switch(const std::string& value) {
    const std::string v = UpperAscii(value);
    if (v == "1" || v == "Y" || v == "YES" || v == "TRUE")
        return true;
    if (v == "0" || v == "N" || v == "NO" || v == "FALSE")
        return false;
    return std::nullopt;
}

std::string WithSeparator(std::string path) {
    for (char& c : path)
        if (c == '\\')
            c = '/';
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

// Where the file is looked for when no override is set: in the user's profile folder when the
// installation keeps profiles there (ProfileType other than 0) and the file is there, else in
// the installation folder, the registry's ClientPath. Empty when there is no installation. The
// registry is read here rather than through TTarvelIniC: the capture needs the folders alone,
// not the client's whole configuration.
std::string LocateFile() {
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKeyReadOnly("Software\\NUV\\Tarvel"))
            return {};
        const auto text = [&](const char* name) {
            return reg.GetDataType(name) == TRegDataType::rdInteger
                       ? std::to_string(reg.ReadInteger(name))
                       : reg.ReadString(name);
        };
        const std::string base = WithSeparator(text("ClientPath"));
        const std::string profileType = text("ProfileType");
        if (base.empty())
            return {};
        if (!profileType.empty() && profileType != "0") {
            const std::string beside =
                base + "Profile/" + GetUserName() + "/" + CaptureConfigFileName;
            if (Exists(beside))
                return beside;
        }
        return base + CaptureConfigFileName;
    } catch (const Exception&) {
        // A registry file that cannot be read is reported where the dialog reads its
        // installation; without it there is no place to look.
        return {};
    }
}

} // namespace

TCaptureConfig ReadCaptureConfigFile(const std::string& fileName) {
    TCaptureConfig config;
    config.FileName = fileName;
    if (fileName.empty() || !Exists(fileName))
        return config; // none, or a folder or device of that name
    std::optional<TIniFile> read;
    try {
        read.emplace(fileName);
    } catch (const std::exception&) {
        return config; // a read error: as if there were none
    }
    const TIniFile& ini = *read;
    if (!ini.Loaded())
        return config; // unreadable: as if there were none
    const auto invalid = [&](const std::string& problem) {
        config.State = TCaptureConfig::TState::Invalid;
        config.Problem = "The capture configuration " + fileName + " " + problem;
        return config;
    };
    if (!ini.SectionExists(Section))
        return invalid("has no section [Capture]");
    const std::string enabled = ini.ReadString(Section, "Enabled", "");
    const std::optional<bool> on = Switch(enabled);
    if (!on)
        return invalid(enabled.empty() ? "does not say whether the tool is enabled (Enabled=1 or 0)"
                                       : "has Enabled=" + enabled + ", which is neither 1 nor 0");
    if (!*on) {
        config.State = TCaptureConfig::TState::Disabled;
        return config;
    }
    std::string library = ini.ReadString(Section, "Library", "");
    if (library.empty())
        return invalid("enables the tool but names no Library");
    if (library.front() != '/') {
        const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
        library = (folder / library).lexically_normal().string();
    }
    config.State = TCaptureConfig::TState::Enabled;
    config.Library = library;
    return config;
}

TCaptureConfig ReadCaptureConfig() {
    const char* env = std::getenv("NUV_CAPTURE_INI");
    return ReadCaptureConfigFile(env != nullptr && *env != '\0' ? std::string(env) : LocateFile());
}

} // namespace nuv
