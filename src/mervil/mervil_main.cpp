// The command line of MERVIL: the export of a date range (first form) and
// the three switches /SINGLE, /DELETE and /ZE.
#include <array>
#include <new>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/file_helpers.h"
#include "common/file_identity.h"
#include "common/program_info.h"
#include "console/console.h"
#include "mervil/mervil.h"

namespace {

const char* const usage_text =
    "\nMERVIL erzeugt aus einer VOQ-Buchungsdatei eine DBASE-III-kompatible\n"
    "Stapeldatei f\x81r den Import in GSFIBU.\n\n"
    "Aufruf: MERVIL <Buchungsdatei> <Stapeldatei> <Erstes Datum> <Letztes Datum>\n\n";
// What --help shows besides the usage text.
const char* const options_text =
    "Ohne Datumsangaben werden alle Buchungen \x81" "bertragen.\n\n"
    "Weitere Aufrufe (der Schalter steht vorn, in Gro\xE1" "buchstaben):\n"
    "  MERVIL /SINGLE <Buchungsdatei> <Stapeldatei> [Buchungsnummer]\n"
    "         eine Buchung \x81" "bertragen und ihren Satz in der Stapeldatei ersetzen\n"
    "         (ohne Nummer die letzte Buchung)\n"
    "  MERVIL /DELETE <beliebig> <Stapeldatei> <Buchungsnummer>\n"
    "         den Satz mit der Nummer in der Stapeldatei als gel\x94scht markieren\n"
    "  MERVIL /ZE <Einzelbuchungsdatei> <Stapeldatei>\n"
    "         eine vorbereitete Einzelbuchung an die Stapeldatei anh\x84ngen\n\n"
    "Optionen:\n"
    "  /?          nur der Hinweis, dass MERVIL zu VOQ geh\x94rt\n"
    "  --help      diese \x9A" "bersicht\n"
    "  --version   die Versionsnummer\n";

// The usage text and too few names are no failure; "/?" refuses the start.
const file_arguments_rules command_line{usage_text, 2, mervil_done, mervil_done, mervil_refused_start};
const char* const configuration_name = "GSFIBU.CNF";

// GSFIBU.CNF is read first in every way of starting. config_ok, or the
// exit code after the message.
int read_configuration(gsfibu_config& config) {
  std::string fault;
  switch (read_gsfibu_config(configuration_name, config, fault)) {
    case config_ok: return config_ok;
    case config_missing:
      // Nothing can be exported without the layout: not a success.
      put_bell_message("\nFIBU-Konfigurationsdatei (GSFIBU.CNF) nicht gefunden !\n\n");
      return mervil_input_refused;
    default: mervil_report(fault); return mervil_input_refused;
  }
}

int first_form(const std::vector<std::string>& arguments) {
  put_program_banner("MERVIL Vers. 1.0   (C) 1994");
  std::array<std::string, 4> values;
  int exit_code = mervil_done;
  if (!read_file_arguments(arguments, command_line, values, exit_code)) return exit_code;
  export_request request;
  request.booking_name = values[0];
  request.batch_name = values[1];
  request.first_date = values[2];
  request.last_date = values[3];
  if (!existfile(request.booking_name)) {
    put_bell_message("\nBuchungsdatei nicht gefunden !\n\n");
    return mervil_refused_start;
  }
  gsfibu_config config;
  if (const int code = read_configuration(config); code != config_ok) return code;
  // The batch file is made anew: it must not be made over what the export reads.
  if (request.batch_name.empty() || same_host_file(request.batch_name, request.booking_name) ||
      same_host_file(request.batch_name, configuration_name)) {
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
    put_too_few_arguments();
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

int mervil_main(const std::vector<std::string>& arguments) {
  if (const info_request request = find_info_request(arguments); request != info_request::none) {
    // The overview says what its next line explains: the dates may be left out.
    std::string usage = usage_text + 1;
    const std::string dates = "<Erstes Datum> <Letztes Datum>";
    if (const size_t at = usage.find(dates); at != std::string::npos) usage.replace(at, dates.size(), "[" + dates + "]");
    return answer_info_request(request, "MERVIL Vers. 1.0", usage + options_text);
  }
  console_init();
  fail_writes_instead_of_stopping();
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
