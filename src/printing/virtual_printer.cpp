/*
 * Turns the content of a print file into the bytes a printer gets and draws those bytes as PDF
 * pages. print_file_as_pdf builds the job with printer_job, which sends the characters through
 * append_printer_bytes and convert_char, and passes it to render_printer_job, where the language
 * picks the interpreter and printer_charset the set it reads with. The conversion mode thus
 * encodes the job and later decodes it, so both halves must use the same value: the first reads
 * the shared convert_chars, the second takes a parameter.
 */
#include "printing/virtual_printer.h"

#include "paper/interpreters.h"
#include "paper/pdf.h"
#include "printing/printer_definitions.h"

namespace {

constexpr unsigned char sharp_s = 0xE1;

}  // namespace

// The mask lets a negative char be passed, so -31 is treated as 0xE1. Bytes without a case, and
// all bytes in a mode outside 1 to 4, come back unchanged.
int convert_char(int c) {
  c &= 0xFF;
  switch (convert_chars) {
    case 1:
    case 4:
      switch (c) {
        case 0x81: return 125;
        case 0x84: return 123;
        case 0x8E: return 91;
        case 0x94: return 124;
        case 0x99: return 92;
        case 0x9A: return 93;
        case 0xE1: return 126;
        case 0xC4: return convert_chars == 4 ? 45 : c;
      }
      return c;
    case 2:
      switch (c) {
        case 0x81: return 207;
        case 0x84: return 204;
        case 0x8E: return 216;
        case 0x94: return 206;
        case 0x99: return 218;
        case 0x9A: return 219;
        case 0xE1: return 222;
      }
      return c;
    case 3:
      switch (c) {
        case 0x81: return 126;
        case 0x84: return 123;
        case 0x8E: return 91;
        case 0x94: return 124;
        case 0x99: return 92;
        case 0x9A: return 94;
        case 0xE1: return 's';
        case 0xB3: case 0xBA: return 0x96;
        case 0xB4: case 0xB6: case 0xB9: case 0xC3: case 0xC6: case 0xCC: return 0x92;
        case 0xBB: case 0xBF: return 0x99;
        case 0xBC: case 0xD9: return 0x9B;
        case 0xC0: case 0xC8: return 0x9A;
        case 0xC1: case 0xCA: return 0x90;
        case 0xC2: case 0xCB: case 0xD1: return 0x91;
        case 0xC4: case 0xCD: return 0x95;
        case 0xC5: case 0xCE: return 0x8F;
        case 0xC9: case 0xDA: return 0x98;
      }
      return c;
  }
  return c;
}

void append_printer_bytes(std::string& out, unsigned char c) {
  out += static_cast<char>(convert_chars != 0 ? convert_char(c) : c);
  // Looks at the unconverted byte: after conversion a sharp s is already 's', and testing that
  // would double plain letters too.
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
    // A carriage return directly before a line feed is dropped because append_printer_bytes adds
    // one after it: "A\r\nB" becomes "A\n\rB". A lone one is sent.
    if (c == '\r' && i + 1 < print_file_content.size() && print_file_content[i + 1] == '\n') continue;
    append_printer_bytes(job, c);
  }
  if (form_feed) job += '\f';
  if (reset) job += "\x1b@";
  return job;
}

// A conversion mode from 1 to 4 decides alone; the language matters just for the rest.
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
