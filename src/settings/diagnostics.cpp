#include "settings/diagnostics.h"

#include <cstdio>
#include <cstdlib>

#include "common/cp437.h"
#include "common/file_helpers.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "settings/settings_hooks.h"

namespace {

const char* fatal_text(int code) {
  switch (code) {
    case 1: return "Fehler beim Laden der Meldungsdateien !\n";
    case 2: return "Meldungsdatei MESSAGES.DTS nicht gefunden !\n";
    case 3: return "Meldungsdatei PDOPTxxx.DTS nicht gefunden !\n";
    case 4: return "Zuviele Popupmen\x81s definiert !";
    case 5: return "Fehler beim Laden der Pulldown-Men\x81s !\n";
    case 6: return "Fehler beim Speicher belegen f\x81r Felder ! !\n";
    case 7: return "Fehler beim Speicher belegen f\x81r den Bildschirmhintergrund !\n";
    default: return "";
  }
}

// Appends text (CP437, "\n" as CR LF) to a file; a file that cannot be
// written loses the line and the program goes on.
void append_to(const std::string& name, const std::string& text) {
  FILE* f = file_open(name, "ab", 0);
  if (!f) return;
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  std::fwrite(out.data(), 1, out.size(), f);
  file_close(f, 0);
}

}  // namespace

void error_ton_error3() {
  // Durations in the tone routine's units of 5 ms: 20 and 50.
  speaker_tone(1000, 100);
  delay_ms(30);
  speaker_tone(300, 250);
}

void give_screen_back() {
  if (!platform_is_open()) return;
  if (settings_hooks.blank_screen) settings_hooks.blank_screen();
  platform_close();
}

void give_screen_back_and_exit(int code) {
  give_screen_back();
  std::exit(code);
}

void stop() {
  if (batch_mode) std::exit(1);
  give_screen_back_and_exit(155);
}

void error_stop(int code) {
  // The screen is given up before the texts are printed, so they stay
  // readable in the terminal after the program has gone.
  if (platform_is_open()) {
    if (settings_hooks.blank_screen) settings_hooks.blank_screen();
    error_ton_error3();
    give_screen_back();
  }
  std::string text = fatal_text(code);
  text += "Programmabbruch !\n\n";
  const std::string utf8 = cp437_text_to_utf8(text);
  // Without a screen (the batch test print) the lines are errors like any other.
  std::fputs(utf8.c_str(), batch_mode ? stderr : stdout);
  std::fflush(stdout);
  std::exit(batch_mode ? 1 : 5);
}

std::string last_function_file() { return "LASTFCT.US" + std::to_string(user_id); }

void append_debug_line(const std::string& line) { append_to("DEBUG.TXT", line + "\n"); }

void store_last_function(int kind) {
  std::string line = "Fehlerart : ";
  switch (kind) {
    case 1: line += "**** Speicherfehler ****"; break;
    case 2: line += "*** Win_Counter != 0 ***"; break;
    default: line += "****** Unbekannt *******"; break;
  }
  line += "   " + actual_date + "   " + actual_time + "   Letzte Funktion : ";
  switch (last_function_number) {
    case 1:
      line += "Popup-Men\x81 Nr. " + std::to_string(last_menue_option_number) + " = " + last_menue_headline +
              "  Option : " + last_menue_option;
      break;
    case 2: line += "Rechnungsmaske "; break;
    case 3: line += "Rechnungsmaske/Zus\x84tze "; break;
    case 4: line += "Formulargenerator "; break;
    case 5: line += "Listengenerator "; break;
    default: break;
  }
  append_to(last_function_file(), line + "\n");
  last_menue_headline = "unbekannt";
  last_menue_option = "unbekannt";
  last_menue_option_number = 0;
  last_function_number = 0;
}
