// Payment conditions: up to 10 terms of payment, and the two term lines an
// invoice prints for one of them.
#pragma once

#include <array>
#include <string>

constexpr int pay_condition_count = 10;

struct pay_condition_record {
  int first_days = -1;     // days after the document date, first deadline
  int second_days = -1;    // days of the second deadline
  int first_percent = 0;   // cash discount of the first deadline
  int second_percent = 0;  // percentage of the second deadline
  std::string name;        // at most 39 characters
  std::string terms_text;  // at most 39 characters; replaces the computed lines
};

using pay_condition_table = std::array<pay_condition_record, pay_condition_count>;
using pay_condition_lines = std::array<std::string, 2>;

// Loads the file named by pay_condition_file (records not in the file keep
// their start values). 0, or -1 after error 85 (help 4750) when it does not
// exist.
int get_pay_conditions(pay_condition_table& table);

// The term lines of condition `index` for a document of the date DD.MM.YY
// and the total: a terms text, message 603 for a condition without
// deadlines, or the computed deadlines. Two-digit years are read through the
// window 80-99 = 19xx, 00-79 = 20xx, and February has 29 days in leap years.
// 0, or -1 when nothing is to be printed (no such condition, or a date whose
// month is not 1 to 12); `lines` are emptied first.
int calculate_pay_conditions2(const pay_condition_table& table, int index, const std::string& document_date,
                              double total, int document_type, pay_condition_lines& lines);
