// The command line of MERVIL: the export of a date range (first form) and
// the three switches /SINGLE, /DELETE and /ZE.
#include <sys/stat.h>

#include <new>
#include <string>
#include <vector>

#include "common/file_helpers.h"
#include "common/host_path.h"
#include "console/console.h"
#include "mervil/mervil.h"

namespace {

const char* const usage_text =
    "\nMERVIL erzeugt aus einer VOQ-Buchungsdatei eine DBASE-III-kompatible\n"
    "Stapeldatei f\x81r den Import in GSFIBU.\n\n"
    "Aufruf: MERVIL <Buchungsdatei> <Stapeldatei> <Erstes Datum> <Letztes Datum>\n\n";
const char* const too_few_text = "\nZuwenig Parameter !\n\n";
const char* const configuration_name = "GSFIBU.CNF";

void banner() {
  textattr(color_on ? 0x1F : 0x70);
  cputs("MERVIL Vers. 1.0   (C) 1994");
  textattr(7);
}

void say(const char* text) {
  bell(1);
  cputs(text);
  line_feed();
}

// File names are upper-cased as on DOS. Only ASCII letters: the bytes of a
// host name beyond ASCII are UTF-8, not code page 437, and must stay as they are.
std::string upper_ascii(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// True when both names lead to one file (or to one path not yet there).
bool same_file(const std::string& a, const std::string& b) {
  const std::string pa = host_path(a), pb = host_path(b);
  if (pa == pb) return true;
  struct stat sa, sb;
  return ::stat(pa.c_str(), &sa) == 0 && ::stat(pb.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// GSFIBU.CNF is read first in every way of starting. config_ok, or the
// exit code after the message.
int read_configuration(gsfibu_config& config) {
  std::string fault;
  switch (read_gsfibu_config(configuration_name, config, fault)) {
    case config_ok: return config_ok;
    case config_missing:
      // Nothing can be exported without the layout: not a success.
      say("\nFIBU-Konfigurationsdatei (GSFIBU.CNF) nicht gefunden !\n\n");
      return mervil_input_refused;
    default: mervil_report(fault); return mervil_input_refused;
  }
}

int first_form(const std::vector<std::string>& arguments) {
  banner();
  if (arguments.empty()) {
    cputs(usage_text);
    line_feed();
    return mervil_done;
  }
  if (arguments.size() < 2) {
    say(too_few_text);
    return mervil_done;
  }
  std::string values[4];
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string argument = upper_ascii(arguments[i]);
    if (argument == "/?") {
      line_feed();
      put_info_message();
      line_feed();
      return mervil_refused_start;
    }
    if (i < 4) values[i] = argument;
  }
  export_request request;
  request.booking_name = values[0];
  request.batch_name = values[1];
  request.first_date = values[2];
  request.last_date = values[3];
  if (!existfile(request.booking_name)) {
    say("\nBuchungsdatei nicht gefunden !\n\n");
    return mervil_refused_start;
  }
  gsfibu_config config;
  if (const int code = read_configuration(config); code != config_ok) return code;
  // The batch file is made anew: it must not be made over what the export reads.
  if (request.batch_name.empty() || same_file(request.batch_name, request.booking_name) ||
      same_file(request.batch_name, configuration_name)) {
    mervil_report("Stapeldatei muss eine andere Datei sein als Buchungsdatei und GSFIBU.CNF");
    return mervil_input_refused;
  }
  const int code = export_bookings(config, request);
  if (code == mervil_done) line_feed();
  return code;
}

int switch_form(const std::vector<std::string>& arguments) {
  const std::string& form = arguments[0];
  auto argument = [&](std::size_t i) { return i < arguments.size() ? arguments[i] : std::string(); };
  const std::string first = argument(1), second = argument(2), third = argument(3);
  // Missing names count as empty; a form without the names it works on cannot run.
  const bool enough =
      form == "/DELETE" ? !second.empty() && !third.empty() : !first.empty() && !second.empty();
  if (!enough) {
    say(too_few_text);
    return mervil_input_refused;
  }
  gsfibu_config config;
  if (const int code = read_configuration(config); code != config_ok) return code;
  if (form == "/DELETE") return delete_batch_record(second, third);
  if (form == "/ZE") return append_prepared_record(config, first, second);
  export_request request;
  request.single = true;
  request.booking_name = first;
  request.batch_name = second;
  request.number = third;
  return export_bookings(config, request);
}

}  // namespace

void mervil_report(const std::string& text, const std::string& after) {
  bell(1);
  cputs("\n" + text + " !\n" + (after.empty() ? std::string() : after + "\n") + "\n");
  line_feed();
}

int mervil_main(const std::vector<std::string>& arguments) {
  console_init();
  try {
    // The switch must come first, spelled exactly so; "/single" is a file name.
    if (!arguments.empty() &&
        (arguments[0] == "/SINGLE" || arguments[0] == "/DELETE" || arguments[0] == "/ZE"))
      return switch_form(arguments);
    return first_form(arguments);
  } catch (const std::bad_alloc&) {
    mervil_report("Nicht genug Speicher");
    return mervil_write_failed;
  }
}
