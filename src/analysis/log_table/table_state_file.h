// What the log table window keeps between runs — its channel, statistic, target, filters,
// minimum count, rows and window place — in a small file of its own beside the configuration
// file, so that the configuration file keeps exactly its own keys. The line range belongs to one
// log and is not kept.
#pragma once

#include <string>

#include "analysis/log_table/log_table.h"

namespace arv {

constexpr const char* kTableStateFileName = "ARV_Vantix_table.cfg";

struct TableState {
  LogTableOptions options;
  int xPos = -1;  // window position on the screen; -1 places it beside the main window
  int yPos = -1;
  friend bool operator==(const TableState&, const TableState&) = default;
};

// "[KEY] value" lines with CR LF.
std::string tableStateText(const TableState& state);
// The state the text holds; the defaults for each line that does not hold a usable value.
TableState tableStateFromText(const std::string& text);

// The state in the file; the defaults for a missing, unreadable, damaged or oversized file.
TableState loadTableState(const std::string& path);
// Replaces the file whole; false when it could not be written.
bool saveTableState(const std::string& path, const TableState& state);

}  // namespace arv
