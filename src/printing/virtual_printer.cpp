#include "printing/virtual_printer.h"

#include "paper/interpreters.h"
#include "paper/pdf.h"
#include "printing/print_output.h"
#include "printing/printer_definitions.h"

namespace {

constexpr unsigned char sharp_s = 0xE1;

}  // namespace

void append_printer_bytes(std::string& out, unsigned char c) {
  out += static_cast<char>(convert_chars != 0 ? convert_char(c) : c);
  if (convert_chars == 3 && c == sharp_s) out += 's';
  if (c == '\n') out += '\r';
}

std::string printer_job(const std::string& print_file_content, bool form_feed, bool reset) {
  std::string job;
  job.reserve(print_file_content.size() + print_file_content.size() / 16 + 8);
  if (reset) job += "\x1b@";
  // A print file's CR LF reaches the printer as LF CR: the reader takes the
  // pair as one line end, as print_file does.
  for (std::size_t i = 0; i < print_file_content.size(); ++i) {
    const auto c = static_cast<unsigned char>(print_file_content[i]);
    if (c == '\r' && i + 1 < print_file_content.size() && print_file_content[i + 1] == '\n') continue;
    append_printer_bytes(job, c);
  }
  if (form_feed) job += '\f';
  if (reset) job += "\x1b@";
  return job;
}

paper::charset printer_charset(printer_language language, int conversion) {
  switch (conversion) {
    case 1:
    case 4: return paper::charset::german_7bit;
    case 2: return paper::charset::roman8;
    case 3: return paper::charset::german_7bit_lines;
  }
  return language == printer_language::pcl ? paper::charset::roman8 : paper::charset::cp437;
}

int render_printer_job(const std::string& job, printer_language language, int conversion, std::string& pdf,
                       std::string& why) {
  const paper::charset set = printer_charset(language, conversion);
  std::vector<paper::page> pages;
  switch (language) {
    case printer_language::escp: pages = paper::interpret_escp(job, set); break;
    case printer_language::pcl: pages = paper::interpret_pcl(job, set); break;
    case printer_language::text: pages = paper::interpret_text(job, set); break;
  }
  return paper::render_pdf(pages, pdf, why);
}

int print_file_as_pdf(const std::string& print_file_content, std::string& pdf, std::string& why) {
  const bool reset = driver_language != printer_language::text;
  return render_printer_job(printer_job(print_file_content, true, reset), driver_language, convert_chars, pdf, why);
}
