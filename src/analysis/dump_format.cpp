// The columns of the log dump.
#include "analysis/dump_format.h"

#include <cstdarg>
#include <cstdio>

#include "decoding/status_bits.h"

namespace arv {

namespace {

constexpr const char* kTextHeader =
    "RUNTIME   RPM %cPH MAP PSI BRO VAC VE%% TPS CTS IAT I/C   O2 G/S SA Rt KnkCt   sPW    aPW "
    "DC%% Sf Ay Ae De Id Hw Pe Dc Cl Ln Fn Ac Tc Cp Eg   Gr Cl INT BLM BPC IAC  AFR  WB  dTPS  "
    "tpsAE dMAP  mapAE   aePW  ";
constexpr const char* kCsvHeader =
    "RUNTIME,RPM,%cPH,MAP,PSI,BRO,VAC,VE%%,TPS,CTS,IAT,I/C,O2,G/S,SA,Rt,KnkCt,sPW,aPW,DC%%,Sf,Ay,"
    "Ae,De,Id,Hw,Pe,Dc,Cl,Ln,Fn,Ac,Tc,Cp,Eg,Gr,Cl,INT,BLM,BPC,IAC,AFR,WB,dTPS,tpsAE,dMAP,mapAE,"
    "aePW,";

// The fifteen Y/N columns, in the dump's order.
constexpr const char* kFlagColumns[] = {"Sf", "Ay", "Ae", "De", "Id", "Hw", "Pe", "Dc",
                                        "Cl", "Ln", "Fn", "Ac", "Tc", "Cp", "Eg"};

[[gnu::format(printf, 2, 3)]] void append(std::string& line, const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n > 0) line.append(buffer, static_cast<size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
}

double capped(double value, double cap) { return value < cap ? value : cap; }

char separatorOf(const DumpUnits& units) { return units.form == DumpForm::Csv ? ',' : ' '; }

void appendChannels(std::string& line, const std::vector<DumpChannelColumn>& channels, char sep,
                    bool names) {
  for (const DumpChannelColumn& c : channels) {
    append(line, "%*s%c", c.width, (names ? c.name : c.valueText).c_str(), sep);
  }
}

void appendGear(std::string& line, const uint8_t* p, const DumpUnits& units, char sep) {
  const GearShown gear = gearShown(p, units.transType);
  if (const char* letters = gearLettersOf(gear, {"P/N", "  D", " OD"})) {
    append(line, "%s%c", letters, sep);
  } else {
    append(line, "%3d%c", gear.number, sep);
  }
}

}  // namespace

void formatDumpHeader(std::string& line, const DumpUnits& units,
                      const std::vector<DumpChannelColumn>& channels) {
  const char speedLetter = units.kph ? 'K' : 'M';
  if (units.form == DumpForm::Csv) {
    append(line, kCsvHeader, speedLetter);
  } else {
    append(line, kTextHeader, speedLetter);
  }
  appendChannels(line, channels, separatorOf(units), true);
  line += '\n';
}

void formatDumpRow(std::string& line, const uint8_t* p, const EngineValues& v,
                   double preferredWideband, const DumpUnits& units,
                   const std::vector<DumpChannelColumn>& channels) {
  const char sep = separatorOf(units);
  const bool text = units.form == DumpForm::Text;
  const RunTime& t = v.runtimeClock;
  append(line, "%02d:%02d:%02d%c", t.hours, t.minutes, t.seconds, sep);
  append(line, "%4d%c%3.0f%c%3.0f%c", v.rpm, sep, v.vehicleSpeed, sep, v.map, sep);
  if (v.ecm.mapSensorBars == 1) {
    append(line, "  0%c", sep);
  } else {
    append(line, "%3.0f%c", v.psi, sep);
  }
  append(line, "%3.0f%c%3.0f%c%3.0f%c%3.0f%c%3.0f%c%3.0f%c%3.0f%c", v.bro, sep, v.vac, sep, v.ve,
         sep, v.tps, sep, v.cts, sep, v.iat, sep, v.ic, sep);
  append(line, "%4.0f%c%3d%c%2.0f%c%2.0f%c%5d%c", v.o2, sep, v.gs, sep, v.sa, sep, v.rt, sep,
         v.knkCt, sep);
  append(line, "%6.3f%c%5.2f%c%3d%c", capped(v.sPw, kDumpScheduledPwCap), sep,
         capped(v.aPw, kDumpPulseCap), sep, static_cast<int>(v.dc), sep);
  if (text) line += ' ';
  const char* flagSep = text ? "  " : ",";
  for (const char* code : kFlagColumns) {
    const StatusBit* bit = findStatusBitByDumpCode(code);
    line += (bit != nullptr && statusBitSet(p, *bit)) ? 'Y' : 'N';
    line += flagSep;
  }
  appendGear(line, p, units, sep);
  append(line, "%2d%c%3d%c%3d%c%3d%c%3d%c", closedLoopShown(v.closedLoop), sep, v.integrator, sep,
         v.blm, sep, v.bpc, sep, v.iac, sep);
  append(line, "%4.1f%c%4.1lf%c%4.1f%c", v.afr, sep, preferredWideband, sep, v.dTps, sep);
  append(line, "%6.3f%c%4.1f%c%6.3f%c%6.3f%c", capped(v.tpsAe, kDumpPulseCap), sep, v.dMap, sep,
         capped(v.mapAe, kDumpPulseCap), sep, capped(v.aePw, kDumpPulseCap), sep);
  if (text) line += ' ';
  appendChannels(line, channels, sep, false);
  line += '\n';
}

void formatDumpMarkerLine(std::string& line, const char* markText, const char* timeText) {
  if (markText[0] != '\0') {
    append(line, "Marker: %s @ %s\n", markText, timeText);
  } else if (timeText[0] != '\0') {
    append(line, "TimeStamp: %s\n", timeText);
  }
}

std::string dumpOutputPath(const std::string& logPath, DumpForm form) {
  const char* extension = form == DumpForm::Csv ? ".csv" : ".ARV";
  size_t nameStart = logPath.find_last_of('/');
  nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
  size_t dot = logPath.find_last_of('.');
  if (dot == std::string::npos || dot < nameStart) return logPath + extension;
  return logPath.substr(0, dot) + extension;
}

std::string toCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 64);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace arv
