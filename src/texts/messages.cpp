#include "texts/messages.h"

#include <unistd.h>

#include <climits>
#include <cstdio>

#include "common/config_entries.h"
#include "common/file_helpers.h"
#include "settings/diagnostics.h"
#include "texts/texts_hooks.h"

namespace {

// Two section signs start the list of programs an entry belongs to.
const std::string variant_marker = "\x15\x15";

// The text an entry with a program list gives this program, or nothing.
bool filter_variant(std::string& text) {
  const size_t marker = text.find(variant_marker);
  if (marker == std::string::npos) return true;
  if (text.find("/DURED") != std::string::npos) return false;
  if (text.find("/ZEVI") == std::string::npos) return false;
  text.resize(marker);
  return true;
}

void find_message_directory() {
  char buf[PATH_MAX];
  working_path = getcwd(buf, sizeof buf) ? buf : ".";
  while (working_path.size() > 1 && (working_path.back() == '\\' || working_path.back() == '/'))
    working_path.pop_back();
  path = working_path + "\\" + message_path;
}

}  // namespace

std::string message_file(const std::string& name) {
  if (path.empty()) find_message_directory();
  return path + name;
}

int init_language() {
  if (language == -1) return -1;
  if (language != 0 && language != 1) {
    // A language this program has no texts for: nothing sensible can be shown.
    std::exit(1);
  }
  if (texts_hooks.language_changed) texts_hooks.language_changed();
  if (language == 1) {
    messages = "messages.dts";
    help_messages = "winhelp.dts";
    options = "pdoptobx.dts";
    hlines = "hlines.dts";
  } else {
    messages = "messages.eng";
    help_messages = "winhelp.eng";
    options = "pd_opt.eng";
    hlines = "hlines.eng";
  }
  return 0;
}

void init_messages() {
  find_message_directory();
  const std::string file = path + messages;
  if (!existfile(file)) error_stop(2);
  FILE* f = file_open(file, "r", 0);
  if (!f) error_stop(2);
  for (auto& m : message) m.clear();
  std::string entry;
  int n = 0;
  while (read_config_file_entry(f, entry) == 1) {
    ++n;
    if (n >= static_cast<int>(message.size())) continue;  // beyond the table: counted, not kept
    if (!filter_variant(entry)) continue;
    if (entry.size() > 159) entry.resize(159);
    message[n] = entry;
  }
  file_close(f, 0);
  max_loaded_messages = n;
}

void init_formgen_messages() {
  find_message_directory();
  FILE* f = file_open(path + "FORMGEN.DTS", "r", 0);
  if (!f) {
    if (texts_hooks.report_error) texts_hooks.report_error(197, -1);
    stop();
  }
  for (auto& m : formgen_message) m.clear();
  std::string entry;
  size_t slot = 0;
  while (read_config_file_entry(f, entry) == 1) {
    if (slot >= formgen_message.size()) continue;
    if (entry.size() > 99) entry.resize(99);
    formgen_message[slot++] = entry;
  }
  file_close(f, 0);
}

void init_headlines() {
  const std::string file = path + hlines;
  FILE* f = existfile(file) ? file_open(file, "r", 0) : nullptr;
  if (!f) {
    if (texts_hooks.report_alert) texts_hooks.report_alert(0);
    give_screen_back();
    // The alert has no text of its own; say in words why the program ends.
    std::fprintf(stderr, "Titeldatei %s nicht gefunden !\n", (message_path + hlines).c_str());
    std::exit(1);
  }
  for (auto& h : window_headline) h.clear();
  // Plain line reads of at most 49 characters: a longer line goes on as the next title.
  int n = 0;
  std::string line;
  int c;
  bool any = false;
  auto store = [&] {
    ++n;
    any = false;
    if (n >= static_cast<int>(window_headline.size())) return;
    std::string text = line;
    if (!filter_variant(text)) text.clear();
    window_headline[n] = text;
  };
  line.clear();
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      store();
      line.clear();
      continue;
    }
    line += static_cast<char>(c);
    if (line.size() == 49) {
      // Look ahead: a line of exactly 49 characters ends here with its line end.
      int next = std::fgetc(f);
      if (next == '\r') {
        int after = std::fgetc(f);
        if (after != '\n' && after != EOF) std::ungetc(after, f);
        next = '\n';
      }
      if (next != '\n' && next != EOF) std::ungetc(next, f);
      store();
      line.clear();
    }
  }
  if (any && !line.empty()) store();
  file_close(f, 0);
  max_loaded_hlines = n;
}

std::string get_message(int number) {
  if (number < 1 || number >= static_cast<int>(message.size())) return {};
  return message[number];
}

std::string get_formgen_message(int number) {
  if (number < 1 || number > static_cast<int>(formgen_message.size())) return {};
  return formgen_message[number - 1];
}

std::string get_headline(int number) {
  if (number < 1 || number >= static_cast<int>(window_headline.size())) return {};
  return window_headline[number];
}
