// KAVRO: one business chart from the chart data file that VOQ writes, in a
// window until a key is pressed, or as a PNG file.
#include <cctype>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "common/host_path.h"
#include "common/program_info.h"
#include "console/console.h"
#include "graphics/graphics.h"
#include "kavro/chart.h"

namespace {

constexpr int max_file_name = 39;

// The console is taken over only to say something: a chart shown in its
// window leaves the terminal as it was.
void use_console() {
  static bool taken = false;
  if (!taken) console_init();
  taken = true;
}

// Returns 1, the exit code main passes on for a wrong call as well as for "/?".
int show_notice() {
  use_console();
  line_feed();
  put_info_message();
  line_feed();
  return 1;
}

int alert_and_fail(const std::string& text) {
  use_console();
  alertbox(text, 1, 15, 3, 1);
  return 1;
}

// Takes an optional sign and at most six digits, which keeps std::stol from overflowing, then a
// 16-bit range: "+5" gives 5, "32768" and a lone "-" are refused. result stays untouched on
// failure.
bool parse_mode(const std::string& text, int& result) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  if (i == text.size() || i + 6 < text.size()) return false;
  for (std::size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return false;
  const long value = std::stol(text);
  if (value < -32768 || value > 32767) return false;
  result = static_cast<int>(value);
  return true;
}

// Upper or lower case will do for the switch, but a name must follow it: a bare "/PNG:" is
// refused.
bool is_png_switch(const std::string& arg) {
  const std::string prefix = "/PNG:";
  if (arg.size() <= prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(arg[i])) != prefix[i]) return false;
  return true;
}

// Umlauts are CP437 bytes. A hex escape takes in the hex digits that follow it, so the string is
// split where the next letter is one, as before "ftsgrafik".
const char* const help_text =
    "KAVRO zeigt die Gesch\x84" "ftsgrafik aus der Datendatei, die VOQ schreibt, in einem\n"
    "Fenster (bis zu einem Tastendruck) oder schreibt sie als PNG-Bild.\n\n"
    "Aufruf: KAVRO <Datendatei> <Modus> [/PNG:<Bilddatei>]\n\n"
    "Modus:  0      flache Balken (ebenso jede Zahl unter 0)\n"
    "        1      Balken mit Tiefe\n"
    "        5      Balken mit Tiefe, die Werte \x81" "ber den Balken, die Beschriftungen\n"
    "               abwechselnd h\x94her und tiefer\n"
    "        sonst  Liniengrafik\n\n"
    "Optionen:\n"
    "  /PNG:<Bilddatei>  die Grafik (640 x 480) als PNG-Bild in die Datei schreiben\n"
    "                    statt sie anzuzeigen; der Name bleibt, wie er angegeben ist\n"
    "  /?                nur der Hinweis, dass KAVRO zu VOQ geh\x94rt\n"
    "  --help            diese \x9A" "bersicht\n"
    "  --version         die Versionsnummer\n\n"
    "Beispiel: KAVRO grafik.dat 5 /PNG:umsatz.png\n";

int graphics_error(int code) {
  use_console();
  cprintf(" Graphics System Error: %s\n", grapherrormsg(code).c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  change_graphic(1);
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const info_request request = find_info_request(args); request != info_request::none)
    return answer_info_request(request, "KAVRO Vers. 1.0", help_text);
  // The count is tested before args[0] is touched, since the list may be empty.
  if ((args.size() != 2 && args.size() != 3) || args[0] == "/?") return show_notice();
  std::string png_file;
  if (args.size() == 3) {
    if (!is_png_switch(args[2])) return show_notice();
    png_file = args[2].substr(5);
  }
  if (args[0].size() > max_file_name)
    return alert_and_fail(
        "Dateiname zu lang (h\x94"
        "chstens 39 Zeichen) !");
  if (!parse_mode(args[1], mode)) return alert_and_fail("Modus mu\xE1 eine ganze Zahl sein !");

  // The file is read before graphics start, so a refusal can still be shown on the text console.
  const int read = read_chart_file(args[0]);
  if (read == -1) return alert_and_fail("Datendatei nicht gefunden !");
  if (read < 0) return alert_and_fail(chart_refusal);

  registerbgidriver(EGA);
  registerbgidriver(CGA);
  registerbgidriver(HERCMONO);
  registerbgifont(TRIPLEX_FONT);
  // Target and title are set before initgraph opens the output; the headline is CP437 and is
  // converted for the title.
  set_graph_output(png_file.empty() ? GRAPH_WINDOW : GRAPH_IMAGE);
  set_graph_window_title(cp437_to_utf8(headline1.empty() ? std::string("KAVRO") : headline1));
  GraphDriver = DETECT;
  initgraph(&GraphDriver, &GraphMode, "");
  // Kept in a variable, because graphresult resets the error when it is asked.
  ErrorCode = graphresult();
  if (ErrorCode != grOk) return graphics_error(ErrorCode);
  // MaxColors is a count, one above the highest colour number, while MaxX and MaxY are the highest
  // coordinates themselves.
  MaxColors = getmaxcolor() + 1;
  MaxX = getmaxx();
  MaxY = getmaxy();

  // Has to run once and before the drawing: it scales the values in place and gives draw_frame the
  // figures for the axis.
  const long step = scale_values();
  if (const int e = draw_frame(step); e != grOk) {
    closegraph();
    return graphics_error(e);
  }
  if (mode < 2 || mode == 5)
    draw_bar_chart();
  else
    draw_line_chart();

  if (!png_file.empty()) {
    // The picture is written before closegraph ends graphics, and a failure is reported after it,
    // on the console.
    const int written = write_graph_png(host_path(png_file));
    closegraph();
    if (written != 0) return alert_and_fail("Bilddatei kann nicht geschrieben werden: " + png_file);
    return 0;
  }
  graph_wait_key();
  closegraph();
  curson();
  return 0;
}
