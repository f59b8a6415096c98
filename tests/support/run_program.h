// Running a built program from a test: a shell command line in a directory,
// its exit code and standard output.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace test_run {

struct result {
  int code = -1;
  std::string out;
};

inline std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline result run_in(const std::filesystem::path& dir, const std::string& command) {
  result r;
  FILE* pipe = popen(("cd " + quote(dir.string()) + " && " + command).c_str(), "r");
  if (pipe == nullptr) return r;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) r.out.append(buf, n);
  const int status = pclose(pipe);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The program with its arguments, each quoted for the shell.
inline std::string command_line(const std::string& program, const std::vector<std::string>& args) {
  std::string c = quote(program);
  for (const std::string& a : args) c += " " + quote(a);
  return c;
}

}  // namespace test_run
