// Arbitrary bytes as a data log read by the log analysis: the analysis file built from it has
// only whole 109-byte lines ending in CR LF, one per good frame, whose flag, row text, row colour
// and fields can be read back; and its text or CSV dump (the first byte picks the form) is made of
// CR LF lines without a NUL byte.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "acquisition/byte_source.h"
#include "acquisition/ring_buffer.h"
#include "analysis/analysis_build.h"
#include "analysis/analysis_line.h"
#include "analysis/analysis_view_text.h"
#include "analysis/log_dump.h"
#include "config/settings.h"
#include "decoding/adc_channels.h"
#include "fuzz_support.h"

namespace {

using arv::fuzz::check;

// Time stands still at a fixed date and sleeping returns at once, so the clock adds no delay and
// no difference between two runs of one input.
class NoSleepClock : public arv::Clock {
 public:
  void sleepMs(int) override {}
  int64_t nowMs() override { return 0; }
  arv::LocalTime localTime() override { return {2024, 1, 1, 0, 0, 0}; }
};

// The rewind is needed because the stream was just written: it moves back to the start and makes
// the switch from writing to reading valid. Appending by count keeps NUL bytes, which the checks
// look for.
std::string readStream(std::FILE* f) {
  std::string text;
  std::rewind(f);
  char buffer[8192];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  return text;
}

void checkAnalysisFile(const std::string& text) {
  // Comes first because the loop below relies on it: with a whole number of lines, each line
  // pointer has a full line of bytes behind it. An empty file passes.
  check(text.size() % arv::kAnalysisLineSize == 0, "a part line in the analysis file");
  arv::RowColour colour{};
  for (size_t at = 0; at < text.size(); at += arv::kAnalysisLineSize) {
    const char* line = text.data() + at;
    check(line[arv::kAnalysisLineChars] == '\r' && line[arv::kAnalysisLineChars + 1] == '\n',
          "analysis line without CR LF");
    check(std::memchr(line, '\0', arv::kAnalysisLineChars) == nullptr, "NUL in an analysis line");
    check(arv::analysisRowText(line).size() == 96, "row text length");
    // The colour found for one row is handed in with the next, so rows must be visited in file
    // order.
    colour = arv::analysisRowBackground(line, colour);
    // The fields are not compared with anything; the call only has to get through whatever the
    // line holds.
    arv::readAnalysisLineFields(line);
  }
}

void checkDump(const std::string& text) {
  check(text.find('\0') == std::string::npos, "NUL in the dump");
  // For "ab\r\n" the line feed is at 3 and the byte at 2 must be CR. Testing at > 0 first keeps a
  // leading line feed from indexing before the text.
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    check(at > 0 && text[at - 1] == '\r', "dump line without CR LF");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte holds the options, so one byte is the least input and stands for an empty log.
  if (size < 1 || size > 65536) return 0;
  const std::string log = arv::fuzz::inputFile("in.dat", data + 1, size - 1);

  arv::Settings settings;
  // One option per bit, from the lowest: 0x05 sets anaCsv and temperScale and leaves the other
  // three at 0. The top three bits have no effect.
  settings.anaCsv = data[0] & 1;
  settings.anaSHeader = (data[0] >> 1) & 1;
  settings.temperScale = (data[0] >> 2) & 1;
  settings.kphOrMph = (data[0] >> 3) & 1;
  settings.transType = (data[0] >> 4) & 1;
  NoSleepClock clock;
  auto ring = std::make_unique<arv::RingBuffer>();
  arv::FrameSource source(*ring, clock);
  arv::ChannelState channels;
  // Takes the settings, so it follows the option bits above.
  arv::setUpChannels(channels, settings);
  arv::AnalysisContext context{settings, source, channels, nullptr};

  std::FILE* lines = std::tmpfile();
  check(lines != nullptr, "tmpfile");
  const arv::AnalysisBuildResult built = arv::buildAnalysisFile(log, lines, context);
  check(built.ok() && !built.message, "the analysis file failed");
  const std::string analysis = readStream(lines);
  std::fclose(lines);
  // The sign is tested before the cast, which would turn a negative count into a huge one. Three
  // lines, for example, must give 3 * 109 = 327 bytes.
  check(built.lines >= 0 &&
            static_cast<size_t>(built.lines) * arv::kAnalysisLineSize == analysis.size(),
        "line count");
  check(built.knockCounts.size() == static_cast<size_t>(built.lines),
        "a knock count for each line");
  checkAnalysisFile(analysis);

  std::FILE* dump = std::tmpfile();
  check(dump != nullptr, "tmpfile");
  // Reads the same log again through the context the build has already used, so the dump must also
  // cope with what that first pass left in it.
  const arv::LogDumpResult dumped = arv::writeLogDumpTo(log, dump, context);
  check(dumped.ok(), "the dump of a readable log failed or was reported");
  checkDump(readStream(dump));
  std::fclose(dump);
  return 0;
}
