// Test helper: a built program started in a directory with extra
// environment, so that the test can signal it and see how it ended.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace spawn_test {

struct ending {
  int exit_code = -1;  // when it exited
  int signal = 0;      // when a signal ended it
  std::string out;     // standard output and standard error
};

struct started {
  pid_t pid = -1;
  std::string out_file;
};

// Starts `program` with `args` in `dir`; "NAME=value" entries are added to
// the environment. The stop signals have their default action in the child,
// whatever the test runner was started with.
inline started start(const std::string& program, const std::vector<std::string>& args,
                     const std::filesystem::path& dir, const std::vector<std::string>& environment) {
  started s;
  s.out_file = (dir / "ausgabe.txt").string();
  s.pid = fork();
  if (s.pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
    const int out = open(s.out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) _exit(126);
    dup2(out, 1);
    dup2(out, 2);
    close(out);
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return s;
}

inline ending finish(const started& s) {
  ending e;
  int status = 0;
  if (waitpid(s.pid, &status, 0) == s.pid) {
    if (WIFEXITED(status)) e.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) e.signal = WTERMSIG(status);
  }
  std::ifstream in(s.out_file, std::ios::binary);
  e.out.assign(std::istreambuf_iterator<char>(in), {});
  std::filesystem::remove(s.out_file);
  return e;
}

inline ending run(const std::string& program, const std::vector<std::string>& args,
                  const std::filesystem::path& dir, const std::vector<std::string>& environment = {}) {
  return finish(start(program, args, dir, environment));
}

// Waits until the program has created `note` (it is then held at the point
// the test chose). False when it ended first; it is not waited for.
inline bool wait_for_note(const started& s, const std::string& note) {
  for (;;) {
    if (std::filesystem::exists(note)) return true;
    int status = 0;
    if (waitpid(s.pid, &status, WNOHANG) == s.pid) return false;
    const timespec pause{0, 2000000};
    nanosleep(&pause, nullptr);
  }
}

// The names in `dir`, sorted.
inline std::vector<std::string> listing(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

inline std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace spawn_test
