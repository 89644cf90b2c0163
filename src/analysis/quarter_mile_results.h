// A quarter-mile run's results as text to read or paste, and as CSV for a spreadsheet: 0-60 mph,
// 60 ft, 330 ft, 1/8 and 1/4 mile times and the trap speeds. A mark not passed stays empty.
#pragma once

#include <string>
#include <string_view>

#include "analysis/quarter_mile.h"

namespace arv {

// Lines with CR LF ends, as the program's other text files.
std::string quarterMileResultsText(const QuarterMileResult& result, std::string_view log);

// A header row and the run's row.
std::string quarterMileResultsCsv(const QuarterMileResult& result, std::string_view log);

// True for a file name that asks for CSV (ends in ".csv", any case).
bool wantsCsv(std::string_view path);

}  // namespace arv
