// The text of a log dump: the header line, the data row of one frame and the marker lines, in the
// space-aligned text form (".ARV") or the comma-separated form (".csv"). Line feeds here are
// single "\n"; the writer stores them as CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/field_format.h"
#include "decoding/engine_values.h"

namespace arv {

enum class DumpForm { Text, Csv };

// One active auxiliary channel's column: its display width, short name and current value text.
struct DumpChannelColumn {
  int width = 0;
  std::string name;
  std::string valueText;
};

// The engine-value columns' settings.
struct DumpUnits {
  DumpForm form = DumpForm::Text;
  bool kph = false;   // [KPHORMPH] 1
  int transType = 0;  // [TRANSTYPE]
};

// sPW is capped at 99 and the other capped columns at 99.9: a value not below the cap prints as it.
constexpr double kDumpScheduledPwCap = 99.0;
constexpr double kDumpPulseCap = 99.9;

// Appends the header line (the 48 columns, then each channel's name) and its line feed.
void formatDumpHeader(std::string& line, const DumpUnits& units,
                      const std::vector<DumpChannelColumn>& channels);

// Appends one frame's row (decoded with the frame's own configuration) and its line feed.
void formatDumpRow(std::string& line, const uint8_t* payload, const EngineValues& values,
                   double preferredWideband, const DumpUnits& units,
                   const std::vector<DumpChannelColumn>& channels);

// Appends "Marker: %s @ %s\n" after a mark record, else "TimeStamp: %s\n" after a time record;
// nothing for a frame that followed neither.
void formatDumpMarkerLine(std::string& line, const char* markText, const char* timeText);

// The same three lines into a line buffer, ended as lineEnd says: what the dump writer stores.
void formatDumpHeader(LineBuffer& line, LineEnd lineEnd, const DumpUnits& units,
                      const std::vector<DumpChannelColumn>& channels);
// memos, kept from row to row of one dump (or nullptr), spare converting repeated values.
void formatDumpRow(LineBuffer& line, LineEnd lineEnd, const uint8_t* payload,
                   const EngineValues& values, double preferredWideband, const DumpUnits& units,
                   const std::vector<DumpChannelColumn>& channels, FieldMemos* memos = nullptr);
void formatDumpMarkerLine(LineBuffer& line, LineEnd lineEnd, const char* markText,
                          const char* timeText);

// The log's path with its extension (from the last dot of the file name on) replaced by ".csv" or
// ".ARV"; a name without an extension gets one appended.
std::string dumpOutputPath(const std::string& logPath, DumpForm form);

}  // namespace arv
