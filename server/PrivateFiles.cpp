/*
 * Creates the server's folders and files with owner-only modes, and gives those modes explicitly
 * instead of relying on the umask.
 */
#include "PrivateFiles.h"

#include <nuv/Exception.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace nuv {

void MakePrivateFolders(const std::string& dir) {
    if (dir.empty())
        return;
    // The missing folders from the outermost in: only those are made, and made private.
    std::filesystem::path folder = std::filesystem::path(dir).lexically_normal();
    if (!folder.has_filename()) // "Reports/"
        folder = folder.parent_path();
    std::vector<std::filesystem::path> missing;
    // Walks up until it finds an existing ancestor. For "/srv/a/b/" with only /srv present,
    // missing holds /srv/a/b then /srv/a. A failing existence check counts as missing.
    for (std::filesystem::path p = folder; !p.empty() && p != p.root_path();
         p = p.parent_path()) {
        std::error_code ec;
        if (std::filesystem::exists(p, ec))
            break;
        missing.push_back(p);
        if (p == p.parent_path())
            break;
    }
    // Runs outermost first, since mkdir needs the parent. EEXIST is tolerated in case the folder
    // appeared in the meantime.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        const std::string name = it->string();
        if (::mkdir(name.c_str(), 0700) != 0 && errno != EEXIST)
            throw Exception("The folder " + name + " cannot be made: " + std::strerror(errno));
        // mkdir's mode passes through the umask, which may take away the owner's rights.
        ::chmod(name.c_str(), 0700);
    }
}

void MakePrivateFile(const std::string& path) {
    // Without O_TRUNC an existing file keeps its contents; only its mode is changed below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw Exception("The file " + path + " cannot be made: " + std::strerror(errno));
    const int rc = ::fchmod(fd, 0600);
    // errno is saved before close, which may overwrite it.
    const int err = errno;
    ::close(fd);
    if (rc != 0)
        throw Exception("The file " + path + " cannot be made private: " + std::strerror(err));
}

} // namespace nuv
