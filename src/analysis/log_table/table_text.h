// A log table as text: a heading row of the MAP breakpoints, then one row per RPM breakpoint,
// blank cells left empty; aligned columns or comma-separated values, lines ending in CR LF.
#pragma once

#include <string>

#include "analysis/log_table/log_table.h"

namespace arv {

constexpr const char* kLogTableCorner = "RPM/MAP";

enum class TableTextForm { Aligned, Csv };

std::string logTableText(const LogTable& table, TableTextForm form);

// A value as the table prints it ("%.Nf" with the table's decimals; never "-0.00").
std::string tableValueText(const LogTable& table, double value);
// A cell's value as the table prints it ("%.Nf" with the table's decimals), empty when blank.
std::string tableCellText(const LogTable& table, int row, int column);

}  // namespace arv
