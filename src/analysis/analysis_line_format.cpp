// The column layout of an analysis line.
#include "analysis/analysis_line_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "analysis/field_format.h"
#include "protocol/payload_fields.h"
#include "protocol/status_bits.h"

namespace arv {

namespace {

// With one decimal this cap prints as 99.9 in four characters, and with two decimals as 99.90 in
// five, so it suits both pulse width formats below.
constexpr double kPulseWidthCap = 99.9;

// The widest values a field prints without growing: the file is addressed by line × 109, so one
// wide field would shift every later line.
double fit(double v, double lowest, double highest) {
  // NaN compares false with both bounds and would slip through them. 0 lies inside each range used
  // in this file.
  if (std::isnan(v)) return 0;
  if (v < lowest) return lowest;
  if (v > highest) return highest;
  return v;
}

// Without this overload an int argument would convert to double, and the result could not go to
// integer() unchanged.
int fit(int v, int lowest, int highest) { return v < lowest ? lowest : v > highest ? highest : v; }

// The Y/N columns, in their order: AE, DE, PE, DFCO, closed loop, BLM learn.
constexpr StatusBitId kYesNoColumns[] = {StatusBitId::Ae,         StatusBitId::De,
                                         StatusBitId::Pe,         StatusBitId::Dfco,
                                         StatusBitId::ClosedLoop, StatusBitId::BlmLearn};

}  // namespace

AnalysisLine formatAnalysisLine(const uint8_t* p, const EngineValues& v, LineFlag flag,
                                double preferredWideband, FieldMemos* memos) {
  const RunTime& t = v.runtimeClock;
  LineBuffer text;
  {
    FieldWriter w(text, LineEnd::Lf, memos);
    w.ch(static_cast<char>(flag)).byte3(p[field::kVssCount]).ch(' ');
    w.integer(fit(v.pulsesPerMile, 0, 999999), 6).ch(' ');
    // The hour column is one digit wide, so 12:05:07 is written as 9:05:07.
    w.integer(t.hours > 9 ? 9 : t.hours, 1, true).ch(':').integer(t.minutes, 2, true).ch(':');
    w.integer(t.seconds, 2, true).ch(' ');
    w.integer(fit(v.rpm, -999, 9999), 4).ch(' ');
    // A minus sign takes one of the three characters, hence -99 below but 999 above. A speed of
    // 1234 prints as 999.
    w.fixed(fit(v.vehicleSpeed, -99.0, 999.0), 3, 0).ch(' ');
    w.fixed(fit(v.map, -99.0, 999.0), 3, 0).ch(' ');
    w.fixed(fit(v.tps, -99.0, 999.0), 3, 0).ch(' ');
    w.fixed(fit(v.cts, -99.0, 999.0), 3, 0).ch(' ');
    w.fixed(fit(v.iat, -99.0, 999.0), 3, 0).ch(' ');
    w.fixed(fit(v.o2, -999.0, 9999.0), 4, 0).ch(' ');
    w.byte3(p[field::kAirflowCount]).ch(' ');
    w.fixed(fit(v.sa, -9.0, 99.0), 2, 0).ch(' ');
    w.fixed(fit(v.sPw, 0.0, kPulseWidthCap), 4, 1).ch(' ');
    w.fixed(fit(v.aPw, 0.0, kPulseWidthCap), 4, 1).ch(' ');
    // The cast drops the fraction before the range check: 87.9 becomes 87.
    w.integer(fit(static_cast<int>(v.dc), -99, 999), 3).text("  ");
    for (const StatusBitId bit : kYesNoColumns) w.ch(hasStatusBit(v, bit) ? 'Y' : 'N').ch(' ');
    w.integer(v.integrator, 3).ch(' ').integer(v.blm, 3).ch(' ').integer(v.iac, 3).ch(' ');
    w.fixed(fit(preferredWideband, -9.9, 99.9), 4, 1).ch(' ');
    w.fixed(fit(v.aePw, 0.0, kPulseWidthCap), 5, 2).ch(' ');
  }
  AnalysisLine line;
  // At their widths the fields and separators come to 107 characters. Filling with spaces first
  // and bounding the copy keeps CR and LF at fixed places even if the text differs from that
  // length.
  line.fill(' ');
  std::memcpy(line.data(), text.data(),
              text.size() < kAnalysisLineChars ? text.size() : kAnalysisLineChars);
  line[kAnalysisLineChars] = '\r';
  line[kAnalysisLineChars + 1] = '\n';
  return line;
}

}  // namespace arv
