// The analysis line and the dump row against the C library's printf conversions of the same
// format strings, frame by frame over whole synthetic logs, under the built-in settings and with
// every unit changed, the automatic gear letters and two channels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "acquisition/log_frames.h"
#include "analysis/analysis_line_format.h"
#include "analysis/dump_format.h"
#include "analysis/log_dump.h"
#include "decoding/adc_channels.h"
#include "sim/synth_log.h"
#include "support/arvtool_process.h"

namespace arv {
namespace {

// The reference: the format strings of the two layouts through snprintf.
[[gnu::format(printf, 2, 3)]] void appendPrintf(std::string& line, const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  // The return value is the length the whole text would have had, which can exceed the buffer, or
  // is negative on an error.
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // An error appends nothing, and a text too long for the buffer is cut to the 511 characters that
  // were really written.
  if (n > 0) line.append(buffer, static_cast<size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
}

// NaN needs its own test because both comparisons are false for it, and it would otherwise pass
// through and print as "nan".
double fit(double v, double lowest, double highest) {
  if (std::isnan(v)) return 0;
  return v < lowest ? lowest : v > highest ? highest : v;
}
int fit(int v, int lowest, int highest) { return v < lowest ? lowest : v > highest ? highest : v; }
char yesNo(const uint8_t* p, int byte, uint8_t mask) { return (p[byte] & mask) ? 'Y' : 'N'; }

std::string referenceLine(const uint8_t* p, const EngineValues& v, LineFlag flag, double wb) {
  const RunTime& t = v.runtimeClock;
  char text[256];
  // The limits keep values within their printed widths: -99 and 999 both fill %3.0f exactly. Hours
  // stop at 9 for their single digit, and the duty cycle is truncated by the cast, not rounded.
  int n = std::snprintf(
      text, sizeof text,
      "%c%3d %6d %01d:%02d:%02d %4d %3.0f %3.0f %3.0f %3.0f %3.0f %4.0f %3d %2.0f %4.1f %4.1f %3d "
      " %c %c %c %c %c %c %3d %3d %3d %4.1lf %5.2f \r\n",
      static_cast<char>(flag), p[166], fit(v.pulsesPerMile, 0, 999999), t.hours > 9 ? 9 : t.hours,
      t.minutes, t.seconds, fit(v.rpm, -999, 9999), fit(v.vehicleSpeed, -99.0, 999.0),
      fit(v.map, -99.0, 999.0), fit(v.tps, -99.0, 999.0), fit(v.cts, -99.0, 999.0),
      fit(v.iat, -99.0, 999.0), fit(v.o2, -999.0, 9999.0), p[240], fit(v.sa, -9.0, 99.0),
      fit(v.sPw, 0.0, 99.9), fit(v.aPw, 0.0, 99.9), fit(static_cast<int>(v.dc), -99, 999),
      yesNo(p, 13, 0x40), yesNo(p, 13, 0x10), yesNo(p, 13, 0x80), yesNo(p, 8, 0x08),
      yesNo(p, 14, 0x80), yesNo(p, 14, 0x02), p[164], p[163], p[253], fit(wb, -9.9, 99.9),
      fit(v.aePw, 0.0, 99.9));
  // Starting from spaces leaves a text that came out short padded to the full size.
  std::string line(kAnalysisLineSize, ' ');
  // Copies the columns without the line end that the format adds. The CR LF is then written at its
  // fixed place, whatever the length of the text.
  std::memcpy(line.data(), text, n < kAnalysisLineChars ? static_cast<size_t>(n) : 107);
  line[kAnalysisLineChars] = '\r';
  line[kAnalysisLineChars + 1] = '\n';
  return line;
}

// Limits upwards only, so negative values pass unchanged. NaN fails the comparison and gives the
// cap, where fit() would give 0.
double capped(double value, double cap) { return value < cap ? value : cap; }

std::string referenceRow(const uint8_t* p, const EngineValues& v, double wb, const DumpUnits& u,
                         const std::vector<DumpChannelColumn>& channels) {
  std::string line;
  const char sep = u.form == DumpForm::Csv ? ',' : ' ';
  const bool text = u.form == DumpForm::Text;
  const RunTime& t = v.runtimeClock;
  appendPrintf(line, "%02d:%02d:%02d%c", t.hours, t.minutes, t.seconds, sep);
  appendPrintf(line, "%4d%c%3.0f%c%3.0f%c", v.rpm, sep, v.vehicleSpeed, sep, v.map, sep);
  // A 1-bar sensor prints a fixed 0 in the boost column, whatever v.psi holds.
  if (v.ecm.mapSensorBars == 1) {
    appendPrintf(line, "  0%c", sep);
  } else {
    appendPrintf(line, "%3.0f%c", v.psi, sep);
  }
  appendPrintf(line, "%3.0f%c%3.0f%c%3.0f%c%3.0f%c%3.0f%c%3.0f%c%3.0f%c", v.bro, sep, v.vac, sep,
               v.ve, sep, v.tps, sep, v.cts, sep, v.iat, sep, v.ic, sep);
  appendPrintf(line, "%4.0f%c%3d%c%2.0f%c%2.0f%c%5d%c", v.o2, sep, v.gs, sep, v.sa, sep, v.rt, sep,
               v.knkCt, sep);
  appendPrintf(line, "%6.3f%c%5.2f%c%3d%c", capped(v.sPw, 99.0), sep, capped(v.aPw, 99.9), sep,
               static_cast<int>(v.dc), sep);
  // The text form has an extra space before the flags and another before the channel columns; CSV
  // has neither, as it would end up inside a field.
  if (text) line += ' ';
  // The order of the entries is the order of the printed columns, so it must match the row layout.
  const struct {
    int byte;
    uint8_t mask;
  } flags[] = {{54, 0x80}, {14, 0x10}, {13, 0x40}, {13, 0x10}, {2, 0x80},
               {3, 0x04},  {13, 0x80}, {8, 0x08},  {14, 0x80}, {14, 0x02},
               {5, 0x01},  {5, 0x08},  {5, 0x80},  {6, 0x01},  {180, 0x80}};
  for (const auto& f : flags) {
    line += (p[f.byte] & f.mask) ? 'Y' : 'N';
    line += text ? "  " : ",";
  }
  // Gear numbers above 8 print as 9. With transType 1 letters are printed instead, and the P/N bit
  // is tested first, so it wins when the D bit is set as well.
  if (u.transType != 1) {
    appendPrintf(line, "%3d%c", p[187] > 8 ? 9 : p[187], sep);
  } else if (p[15] & 0x10) {
    appendPrintf(line, "P/N%c", sep);
  } else if (p[5] & 0x20) {
    appendPrintf(line, "  D%c", sep);
  } else {
    appendPrintf(line, " OD%c", sep);
  }
  appendPrintf(line, "%2d%c%3d%c%3d%c%3d%c%3d%c", v.closedLoop > 2 ? 2 : v.closedLoop, sep,
               v.integrator, sep, v.blm, sep, v.bpc, sep, v.iac, sep);
  appendPrintf(line, "%4.1f%c%4.1lf%c%4.1f%c", v.afr, sep, wb, sep, v.dTps, sep);
  appendPrintf(line, "%6.3f%c%4.1f%c%6.3f%c%6.3f%c", capped(v.tpsAe, 99.9), sep, v.dMap, sep,
               capped(v.mapAe, 99.9), sep, capped(v.aePw, 99.9), sep);
  if (text) line += ' ';
  for (const DumpChannelColumn& c : channels) {
    // The width is a minimum: shorter values are right-aligned in it, and longer ones are printed
    // whole.
    appendPrintf(line, "%*s%c", c.width, c.valueText.c_str(), sep);
  }
  line += '\n';
  return line;
}

// Changes the three settings that feed DecodeUnits, so the conversions and the gear letters take
// their other branches.
Settings variantSettings() {
  Settings s = sim::synthLogSettings();
  s.temperScale = 0;
  s.kphOrMph = 1;
  s.transType = 1;
  return s;
}

struct Case {
  const char* name;
  sim::Scenario scenario;
  uint64_t seed;
  bool variant;
};

class FormatDifferential : public ::testing::TestWithParam<Case> {};

TEST_P(FormatDifferential, everyFrameFormatsAsPrintfDoes) {
  const Case& c = GetParam();
  test::ScratchFolder scratch;
  const std::string path = scratch.path("log.dat");
  sim::SynthLogOptions options;
  options.seconds = 600;
  options.seed = c.seed;
  options.scenario = c.scenario;
  {
    // The block closes the file before the log is opened for reading below, so that buffered
    // frames have reached it.
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(sim::SynthLogWriter(options).write(out), 0);
    std::fclose(out);
  }
  const Settings settings = c.variant ? variantSettings() : Settings{};
  const DecodeUnits units{settings.temperScale, settings.kphOrMph, settings.transType};
  ChannelState channels;
  // The channels must be set up before the loop, since each frame is converted into this same
  // state.
  setUpChannels(channels, settings);

  LogFileFrames log(path);
  ASSERT_TRUE(log.isOpen());
  // Kept from frame to frame as a dump keeps them: repeated values copy their earlier texts.
  FieldMemos memos[2];
  // The line has memos of its own, apart from those of the two dump forms.
  FieldMemos lineMemos;
  long frames = 0;
  while (log.frames().nextGood()) {
    const uint8_t* p = log.frames().payload().data();
    // Has to run before the formatting below, which takes the preferred wideband and the channel
    // columns from this state.
    convertChannels(channels, p, settings.userDevices, true);
    const EngineValues v = decodeEngineValues(p, units);
    const LineFlag flag = lineFlagFor(log.frames().markText(), log.frames().timeText());
    const AnalysisLine line = formatAnalysisLine(p, v, flag, channels.preferredWideband);
    const std::string expectedLine = referenceLine(p, v, flag, channels.preferredWideband);
    ASSERT_EQ(std::string(line.begin(), line.end()), expectedLine) << "frame " << frames;
    // The same frame again, now with memos filled by earlier frames: a stale text copied from one
    // of them would differ from the reference.
    const AnalysisLine memoLine =
        formatAnalysisLine(p, v, flag, channels.preferredWideband, &lineMemos);
    ASSERT_EQ(std::string(memoLine.begin(), memoLine.end()), expectedLine)
        << "frame " << frames << " through the memos";
    for (DumpForm form : {DumpForm::Text, DumpForm::Csv}) {
      // The dump takes the speed unit as a flag, so the setting's value 1 becomes true.
      const DumpUnits dumpUnits{form, settings.kphOrMph == 1, settings.transType};
      const std::vector<DumpChannelColumn> columns = dumpChannelColumns(channels);
      const std::string expected =
          referenceRow(p, v, channels.preferredWideband, dumpUnits, columns);
      std::string row;
      formatDumpRow(row, p, v, channels.preferredWideband, dumpUnits, columns);
      ASSERT_EQ(row, expected) << "frame " << frames;
      LineBuffer memoRow;
      // The line feed ending is asked for because the reference row ends in '\n' alone. Text uses
      // memos[0] and CSV memos[1], so neither form sees texts kept by the other.
      formatDumpRow(memoRow, LineEnd::Lf, p, v, channels.preferredWideband, dumpUnits, columns,
                    &memos[form == DumpForm::Csv ? 1 : 0]);
      ASSERT_EQ(memoRow.view(), expected) << "frame " << frames << " through the memos";
    }
    ++frames;
  }
  // Guards against a loop that ends early and compares little: 600 seconds must give more than 15
  // frames a second on average.
  EXPECT_GT(frames, 9000);
}

// The case names become the test name suffixes, so they must be unique and contain no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(SynthLogs, FormatDifferential,
                         ::testing::Values(Case{"drive", sim::Scenario::Drive, 1, false},
                                           Case{"driveVariant", sim::Scenario::Drive, 5, true},
                                           Case{"wot", sim::Scenario::Wot, 3, false},
                                           Case{"wotVariant", sim::Scenario::Wot, 4, true},
                                           Case{"idleVariant", sim::Scenario::Idle, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace arv
