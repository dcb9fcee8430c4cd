// PrivateFiles: the server's folders and files are its user's alone.
//
// The queue holds requests (with e-mail addresses among their conditions), the outputs hold the
// reports, and the logs say who asked for what. Whatever the process's umask, what the server
// creates is made readable and writable by its own user only: folders 0700, files 0600. A
// folder that already exists is left as it is (it may be a shared parent such as /tmp); a file
// of the server's own that exists is brought to 0600, so that an installation made before this
// rule is closed on its next start.
//
// The daemon also sets its umask to 077 at start, so that files other code creates (SQLite's
// -wal and -shm files, the logs) follow; the in-process server library cannot change the umask
// of the program that loaded it, which is why the helpers here give the modes explicitly.
#pragma once

#include <string>

namespace nuv {

// Creates the missing folders of dir, each 0700. Raises Exception when one cannot be made.
void MakePrivateFolders(const std::string& dir);

// Creates path (empty) with mode 0600 when it is not there, or sets an existing file's mode
// to 0600. Its folder must exist. Raises Exception on failure.
void MakePrivateFile(const std::string& path);

} // namespace nuv
