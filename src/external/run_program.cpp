#include "external/run_program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "alerts/alerts.h"
#include "common/file_helpers.h"
#include "common/host_path.h"
#include "platform/platform.h"
#include "screen/message_text.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"
#include "screen/window_stack.h"
#include "settings/settings.h"
#include "texts/messages.h"

namespace {

constexpr const char* marker_file = "ACTIVE.TMP";

bool executable_file(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A bare name along PATH, as execvp would find it; "" when it is not there.
std::string on_path(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return "";
  const char* env = std::getenv("PATH");
  const std::string dirs = env ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty entry would mean the working directory; host names do not look there.
    if (!dir.empty() && executable_file(dir + "/" + name)) return dir + "/" + name;
    if (end == std::string::npos) return "";
    start = end + 1;
  }
}

// A program named by the host's own conventions (an environment variable):
// a path as it stands, a bare name along PATH.
std::string environment_program(const char* variable) {
  const char* value = std::getenv(variable);
  const std::string name = value ? trimmed(value) : "";
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) return executable_file(name) ? name : "";
  return on_path(name);
}

}  // namespace

std::string host_program(const std::string& name) {
  const std::string given = trimmed(name);
  if (given.empty()) return "";
  const std::string mapped = host_path(given);
  if (executable_file(mapped)) return mapped.find('/') == std::string::npos ? "./" + mapped : mapped;
  if (given.find_first_of("/\\:") == std::string::npos) return on_path(given);
  return "";
}

std::string shell_program() {
  std::string program = host_program(command_interpreter);
  if (program.empty()) program = environment_program("SHELL");
  return program.empty() ? "/bin/sh" : program;
}

std::string viewer_program() {
  std::string program = host_program("BROWSE.COM");
  if (program.empty()) program = environment_program("PAGER");
  if (program.empty()) program = on_path("less");
  if (program.empty()) program = on_path("more");
  return program.empty() ? "more" : program;
}

std::string external_editor_program() {
  std::string program = host_program(editor_name);
  if (program.empty()) program = environment_program("VISUAL");
  if (program.empty()) program = environment_program("EDITOR");
  return program.empty() ? "vi" : program;
}

int start_program(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return -1;
  const int result = run_child_program(argv);
  // The child drew over the terminal: everything goes out again.
  screen_invalidate();
  return result;
}

int start_swapped_program(const std::vector<std::string>& argv) {
  if (maximum_swap == 0) return start_program(argv);
  std::error_code ec;
  const std::filesystem::path directory = std::filesystem::current_path(ec);
  create_voq_active_tempfile();
  const int result = start_program(argv);
  // Back where the marker was written, so that it goes from that directory.
  if (!ec) std::filesystem::current_path(directory, ec);
  remove_voq_active_tempfile();
  return result;
}

void create_voq_active_tempfile() {
  FILE* file = file_open(marker_file, "w", 0);
  if (file == nullptr) return;  // the shell starts all the same
  const std::string line = get_message(42) + "\r\n";
  std::fwrite(line.data(), 1, line.size(), file);
  file_close(file, 0);
}

void remove_voq_active_tempfile() { std::remove(host_path(marker_file).c_str()); }

int dos() {
  if (mouse_exist) hide_mouse_cursor();
  clear_screen_cells(' ', 7);
  put_message(0, 1, 73, 0, 0);
  gotoxy(1, 3);
  curson();
  // The shell starts on the terminal's own screen: the hint goes there.
  set_child_notice(get_message(73));
  const int result = start_swapped_program({shell_program()});
  if (result != 0) {
    critical_error(5, -1);
    clear_screen(0);
    return -1;
  }
  clear_screen(0);
  return 0;
}

int more(const std::string& file) {
  if (!existfile(file)) return -2;
  if (mouse_exist) hide_mouse_cursor();
  save_window(0, 0, 79, 24);
  clear_screen_cells(' ', 7);
  curson();
  std::string name = host_path(file);
  // The viewer's only argument is the file, never an option.
  if (!name.empty() && name[0] == '-') name = "./" + name;
  const int result = start_program({viewer_program(), name});
  if (result == -1) {
    critical_error(5, -1);
    rsto_window(0, 0, 79, 24);
    return -1;
  }
  rsto_window(0, 0, 79, 24);
  return 0;
}
