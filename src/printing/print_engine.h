// The document print engine: fills the form in the editor's memory with one
// document (address, header fields, positions, totals, VAT, payment terms)
// and writes the print file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "printing/print_page_buffers.h"

constexpr int document_slots = 46;     // size of the document's arrays
constexpr int printed_positions = 44;  // slots the engine prints
constexpr int document_text_count = 10;
constexpr int page_length = 72;
constexpr int positions_per_page = 20;
constexpr int output_lines = 3 * page_length;  // 216

// Document types the engine knows.
enum document_kind : int {
  doc_invoice = 0,
  doc_delivery_note = 1,
  doc_credit_note = 2,
  doc_offer = 3,
  doc_invoice_6 = 6,
  doc_order_confirmation = 7,
  doc_invoice_12 = 12,
};

// One document as the caller hands it to the engine.
struct formgen_document {
  std::array<double, document_slots> quantities{};
  std::array<double, document_slots> unit_prices{};
  std::array<double, document_slots> line_totals{};
  std::array<int16_t, document_slots> position_numbers{};
  std::string document_number;  // up to 19 characters
  int document_type = doc_invoice;
  std::string output_file;
  std::string reference;  // up to 19 characters
  double vat_rate = 0.0;
  double reduced_vat_rate = 0.0;
  int gross_prices = 0;       // 1: prices include VAT
  std::string document_date;  // DD.MM.YY
  int text_number = 0;        // 1 to 10: catalogue text of entry 9
  double surcharge1 = 0.0;
  double surcharge2 = 0.0;
  double discount_percent = 0.0;
  int pay_condition = -1;  // 0 to 9, -1 none
  std::array<std::string, document_text_count> document_texts;
  int first_position = 0;
  std::array<uint8_t, document_slots> vat_classes{};  // 2 full rate, 1 reduced
};

// Prints the document with the form in memory (form, formgen_lines) into
// doc.output_file. Returns the net total of the document (negated for a
// credit note), -1.0 when the printer definition is missing and 0.0 after
// the other aborts; `gross_total` receives the document's total when the
// form prints it.
double print_formgen_rech(const formgen_document& doc, double& gross_total);

// The same print, telling whether the print file was written: 0 written,
// -1 not (the reason already reported). `result` is what print_formgen_rech
// returns.
int print_formgen_document(const formgen_document& doc, double& gross_total, double& result);
