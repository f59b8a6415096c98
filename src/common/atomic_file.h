// Replacing a file the user owns without ever leaving it half written, and
// removing the temporary files of a run that is stopped by a signal.
#pragma once

#include <csignal>
#include <string>

// Writes `content` to a new temporary file beside `name` (created
// exclusively), then puts it in place with commit_temporary_file. On any
// failure the old file is left as it was, the temporary file removed, and
// false returned. A device or a FIFO is written directly.
bool write_file_atomically(const std::string& name, const std::string& content);

// True when the host path `target` (links followed) is neither a regular
// file, a directory nor absent: a device, a FIFO or a socket, which is
// written in place, as a rename would put a plain file in its stead.
bool is_device_or_fifo(const std::string& target);

// For output written directly to the host path `target`: false (errno
// ENXIO) when it is a FIFO that no process reads within about two seconds,
// where opening it to write would wait for ever; true otherwise.
bool fifo_read_soon_enough(const std::string& target);

// A new empty file beside the host path `target` (same directory, so that a
// rename is atomic), created exclusively with a short name
// ".voq<process id>.XXXX.tmp" (a long target name still leaves room) and the
// permissions of the file it will replace, or those the umask gives a new
// file. When `target` is a
// symbolic link, the file it names is the one replaced, and the link stays.
// Its name is registered for removal on a signal (below) before a stop
// signal can act. The first call for a directory removes the temporary
// files there whose process is gone (a run stopped by SIGKILL leaves them).
// Returns the open descriptor (read and write) and sets `temporary`, or -1
// (errno set).
int create_temporary_sibling(const std::string& target, std::string& temporary);
// Makes a finished temporary file durable and puts it in place of the host
// path `target`: fsync of the file, rename, fsync of the directory. The name
// is forgotten by the signal cleanup. False (the temporary file removed,
// errno set) on failure; the old target is untouched unless only the sync of
// the directory failed, after the rename.
bool commit_temporary_file(const std::string& temporary, const std::string& target);
// Removes a temporary file that will not be committed and forgets it.
void discard_temporary_file(const std::string& temporary);

// Files a run creates and must not leave behind: on SIGTERM, SIGHUP or
// SIGINT they are unlinked (async-signal-safe) and the signal is raised
// again: a handler that was installed before (the terminal's) runs next,
// else the default action. Registering (re)installs the handlers.
// At most 8 names of at most 4095 bytes are kept; a longer one is not
// registered (and false returned).
bool remove_on_signal(const std::string& host_name);
void forget_on_signal(const std::string& host_name);

// Holds SIGTERM, SIGHUP and SIGINT back while it lives, so that a change
// made in several writes is made whole; one that came meanwhile acts when
// it ends. SIGKILL cannot be held: the next run repairs what it leaves.
class stop_signals_held {
 public:
  stop_signals_held();
  ~stop_signals_held();
  stop_signals_held(const stop_signals_held&) = delete;
  stop_signals_held& operator=(const stop_signals_held&) = delete;

 private:
  sigset_t before_;
};

// A write past the file-size limit (ulimit -f) or into a pipe nobody reads
// any more fails with EFBIG or EPIPE from here on instead of stopping the
// program by SIGXFSZ or SIGPIPE, so that it is reported, the old files
// kept and the temporaries removed like after any failed write. For
// programs that start no others (an ignored signal is inherited).
void fail_writes_instead_of_stopping();
