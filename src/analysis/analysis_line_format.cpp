// The column layout of an analysis line.
#include "analysis/analysis_line_format.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace arv {

namespace {

constexpr double kPulseWidthCap = 99.9;

// The widest values a field prints without growing: the file is addressed by line × 109, so one
// wide field would shift every later line.
double fit(double v, double lowest, double highest) {
  if (std::isnan(v)) return 0;
  if (v < lowest) return lowest;
  if (v > highest) return highest;
  return v;
}

int fit(int v, int lowest, int highest) { return v < lowest ? lowest : v > highest ? highest : v; }

char yesNo(const uint8_t* payload, int byte, uint8_t mask) {
  return (payload[byte] & mask) != 0 ? 'Y' : 'N';
}

}  // namespace

AnalysisLine formatAnalysisLine(const uint8_t* p, const EngineValues& v, LineFlag flag,
                                double preferredWideband) {
  const RunTime& t = v.runtimeClock;
  char text[256];
  int n = std::snprintf(
      text, sizeof text,
      "%c%3d %6d %01d:%02d:%02d %4d %3.0f %3.0f %3.0f %3.0f %3.0f %4.0f %3d %2.0f %4.1f %4.1f %3d "
      " %c %c %c %c %c %c %3d %3d %3d %4.1lf %5.2f \r\n",
      static_cast<char>(flag), p[166], fit(v.pulsesPerMile, 0, 999999), t.hours > 9 ? 9 : t.hours,
      t.minutes, t.seconds, fit(v.rpm, -999, 9999), fit(v.vehicleSpeed, -99.0, 999.0),
      fit(v.map, -99.0, 999.0), fit(v.tps, -99.0, 999.0), fit(v.cts, -99.0, 999.0),
      fit(v.iat, -99.0, 999.0), fit(v.o2, -999.0, 9999.0), p[240], fit(v.sa, -9.0, 99.0),
      fit(v.sPw, 0.0, kPulseWidthCap), fit(v.aPw, 0.0, kPulseWidthCap),
      fit(static_cast<int>(v.dc), -99, 999), yesNo(p, 13, 0x40), yesNo(p, 13, 0x10),
      yesNo(p, 13, 0x80), yesNo(p, 8, 0x08), yesNo(p, 14, 0x80), yesNo(p, 14, 0x02), p[164], p[163],
      p[253], fit(preferredWideband, -9.9, 99.9), fit(v.aePw, 0.0, kPulseWidthCap));
  AnalysisLine line;
  line.fill(' ');
  std::memcpy(line.data(), text,
              n < kAnalysisLineChars ? static_cast<size_t>(n) : kAnalysisLineChars);
  line[kAnalysisLineChars] = '\r';
  line[kAnalysisLineChars + 1] = '\n';
  return line;
}

}  // namespace arv
