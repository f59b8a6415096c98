// Replacing a file the user owns without ever leaving it half written, and
// removing the temporary files of a run that is stopped by a signal.
#pragma once

#include <string>

// Writes `content` to a new temporary file beside `name` (created
// exclusively), then puts it in place with commit_temporary_file. On any
// failure the old file is left as it was, the temporary file removed, and
// false returned.
bool write_file_atomically(const std::string& name, const std::string& content);

// A new empty file beside the host path `target` (same directory, so that a
// rename is atomic), created exclusively with a short name ".voqXXXXXX.tmp"
// (a long target name still leaves room) and the permissions of the file it
// will replace. Its name is registered for removal on a signal (below).
// Returns the open descriptor and sets `temporary`, or -1 (errno set).
int create_temporary_sibling(const std::string& target, std::string& temporary);
// Makes a finished temporary file durable and puts it in place of the host
// path `target`: fsync of the file, rename, fsync of the directory. The name
// is forgotten by the signal cleanup. False (the temporary file removed,
// the old target untouched) on failure.
bool commit_temporary_file(const std::string& temporary, const std::string& target);
// Removes a temporary file that will not be committed and forgets it.
void discard_temporary_file(const std::string& temporary);

// Files a run creates and must not leave behind: on SIGTERM, SIGHUP or
// SIGINT they are unlinked (async-signal-safe) and the signal is raised
// again with its default action. Registering installs the handlers once.
// At most 8 names of at most 4095 bytes are kept; a longer one is not
// registered (and false returned).
bool remove_on_signal(const std::string& host_name);
void forget_on_signal(const std::string& host_name);
