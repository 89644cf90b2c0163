// Printing a log table as aligned text or CSV.
#include "analysis/log_table/table_text.h"

#include <cmath>
#include <cstdio>

namespace arv {

namespace {

// Prints a log table as one string, the heading row first and then a row per RPM breakpoint.
// logTableText sends each entry through appendCell, where the two forms differ, and the values
// come from tableCellText, which formats them with tableValueText.
constexpr int kAlignedWidth = 8;

void appendCell(std::string& out, const std::string& text, TableTextForm form, bool first) {
  if (form == TableTextForm::Csv) {
    if (!first) out += ',';
    out += text;
    return;
  }
  // Longer text is added whole and pushes the rest of its row out of line.
  if (text.size() < static_cast<size_t>(kAlignedWidth)) {
    out.append(static_cast<size_t>(kAlignedWidth) - text.size(), ' ');
  }
  out += text;
}

}  // namespace

std::string tableCellText(const LogTable& table, int row, int column) {
  const std::optional<double> v = table.value(row, column);
  return v ? tableValueText(table, *v) : std::string();
}

std::string tableValueText(const LogTable& table, double value) {
  // A value that would round to zero is replaced by zero: with two decimals the limit is 0.005, so
  // -0.004 prints as "0.00".
  const double shown = std::fabs(value) < 0.5 * std::pow(10.0, -table.decimals()) ? 0.0 : value;
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", table.decimals(), shown);
  return text;
}

std::string logTableText(const LogTable& table, TableTextForm form) {
  std::string out;
  appendCell(out, kLogTableCorner, form, true);
  for (int c = 0; c < LogTable::columns(); ++c) {
    appendCell(out, std::to_string(LogTable::mapAt(c)), form, false);
  }
  out += "\r\n";
  for (int r = 0; r < table.rows(); ++r) {
    appendCell(out, std::to_string(table.rpmAt(r)), form, true);
    for (int c = 0; c < LogTable::columns(); ++c) {
      appendCell(out, tableCellText(table, r, c), form, false);
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace arv
