// Reading the log table's columns from the analysis lines.
#include "analysis/log_table/table_lines.h"

#include <algorithm>

#include "analysis/analysis_line.h"
#include "analysis/log_table/table_channels.h"

namespace arv {

namespace {

// Columns of the line's Y/N flags.
constexpr int kAccelColumn = 72;
constexpr int kDecelColumn = 74;
constexpr int kFuelCutColumn = 78;
constexpr int kClosedLoopColumn = 80;
// Lines read from the store at a time.
constexpr long kBlockLines = 512;

// Only a capital Y sets a flag; any other character in the column leaves it clear.
uint8_t lineFlags(const char* line) {
  uint8_t flags = 0;
  if (line[kAccelColumn] == 'Y') flags |= kAccelEnrichmentFlag;
  if (line[kDecelColumn] == 'Y') flags |= kDecelEnleanmentFlag;
  if (line[kFuelCutColumn] == 'Y') flags |= kFuelCutFlag;
  if (line[kClosedLoopColumn] == 'Y') flags |= kClosedLoopFlag;
  return flags;
}

// A side list may be shorter than the log; its missing entries read as 0, which the wideband
// targets treat as no commanded ratio.
float sideValue(const std::vector<float>& values, size_t i) {
  return i < values.size() ? values[i] : 0.0F;
}

}  // namespace

// The side lists are matched to the lines by index, so entry i must belong to line i. Reading in
// blocks keeps the text in memory to 512 lines at a time, while the parsed columns grow with the
// log.
TableLines TableLines::fromLines(LineStore& lines, const std::vector<uint16_t>& knockCounts,
                                 const std::vector<float>& commandedAfr,
                                 const std::vector<float>& vePercent) {
  TableLines t;
  const long count = lines.size() / kAnalysisLineSize;
  for (auto& column : t.fields_) column.reserve(static_cast<size_t>(count));
  t.flags_.reserve(static_cast<size_t>(count));
  std::vector<char> block(static_cast<size_t>(kBlockLines * kAnalysisLineSize));
  for (long first = 0; first < count; first += kBlockLines) {
    const long want = std::min(kBlockLines, count - first);
    const size_t got = lines.read(first * kAnalysisLineSize, block.data(),
                                  static_cast<size_t>(want * kAnalysisLineSize));
    // Only whole lines are parsed. A short read ends the loop, and the columns then hold the lines
    // actually read, so later sizes come from flags_ and not from count.
    const long whole = static_cast<long>(got) / kAnalysisLineSize;
    for (long k = 0; k < whole; ++k) {
      const char* line = block.data() + k * kAnalysisLineSize;
      for (const LogGraphChannelSpec& spec : kLogGraphChannels) {
        t.fields_[static_cast<size_t>(spec.channel)].push_back(
            static_cast<float>(logGraphChannelValue(line, spec.channel)));
      }
      t.flags_.push_back(lineFlags(line));
    }
    if (whole < want) break;
  }
  const size_t n = t.flags_.size();
  // A line whose counter rose is one knock event, however far it rose; a fall is a reset.
  t.knockEvents_.assign(n, 0);
  for (size_t i = 1; i < std::min(n, knockCounts.size()); ++i) {
    // The difference is taken modulo 65536, so a counter wrapping from 65535 to 2 is a rise of 3.
    // A fall from 10 to 4 gives 65530, which is past the half range and is ignored. The first line
    // has no predecessor and stays 0.
    const auto rise = static_cast<uint16_t>(knockCounts[i] - knockCounts[i - 1]);
    if (rise != 0 && rise < 0x8000) t.knockEvents_[i] = 1;
  }
  t.commandedAfr_.resize(n);
  t.vePercent_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    t.commandedAfr_[i] = sideValue(commandedAfr, i);
    t.vePercent_[i] = sideValue(vePercent, i);
  }
  const auto& rpm = t.fields_[static_cast<size_t>(LogGraphChannel::Rpm)];
  // The log table's automatic row count rests on this maximum; without lines topRpm_ keeps its
  // initial value.
  if (!rpm.empty()) t.topRpm_ = static_cast<int>(*std::max_element(rpm.begin(), rpm.end()));
  return t;
}

// The channel must be an index of kTableChannels and i a line that was read. The spec's field
// matters for Line sources alone: KNOCK and VE name Rpm there, but it is not used.
double TableLines::value(int channel, long i) const {
  const TableChannelSpec& spec = kTableChannels[static_cast<size_t>(channel)];
  const auto at = static_cast<size_t>(i);
  switch (spec.source) {
    case TableSource::Line:
      return fields_[static_cast<size_t>(spec.field)][at];
    case TableSource::KnockEvent:
      return knockEvents_[at];
    case TableSource::CommandedAfr:
      return commandedAfr_[at];
    case TableSource::VePercent:
      return vePercent_[at];
  }
  return 0;
}

}  // namespace arv
