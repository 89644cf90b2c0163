// The columns of the log dump.
#include "analysis/dump_format.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "analysis/field_format.h"
#include "decoding/status_bits.h"

namespace arv {

namespace {

// Builds the lines of a log dump by appending to a string the caller owns. The fixed column names
// come from one of two printf templates, while a row is written field by field, so the order of
// the writes in formatDumpRow has to match the names in both templates. The auxiliary channels
// follow the fixed columns in header and row alike, through one shared helper. The chosen form
// decides the separator and, for text, the extra blanks that keep values under their names.
// Percent signs in the templates are doubled because they pass through printf formatting.
constexpr const char* kTextHeader =
    "RUNTIME   RPM %cPH MAP PSI BRO VAC VE%% TPS CTS IAT I/C   O2 G/S SA Rt KnkCt   sPW    aPW "
    "DC%% Sf Ay Ae De Id Hw Pe Dc Cl Ln Fn Ac Tc Cp Eg   Gr Cl INT BLM BPC IAC  AFR  WB  dTPS  "
    "tpsAE dMAP  mapAE   aePW  ";
constexpr const char* kCsvHeader =
    "RUNTIME,RPM,%cPH,MAP,PSI,BRO,VAC,VE%%,TPS,CTS,IAT,I/C,O2,G/S,SA,Rt,KnkCt,sPW,aPW,DC%%,Sf,Ay,"
    "Ae,De,Id,Hw,Pe,Dc,Cl,Ln,Fn,Ac,Tc,Cp,Eg,Gr,Cl,INT,BLM,BPC,IAC,AFR,WB,dTPS,tpsAE,dMAP,mapAE,"
    "aePW,";

// The fifteen Y/N columns, in the dump's order, looked up once.
constexpr const char* kFlagColumns[] = {"Sf", "Ay", "Ae", "De", "Id", "Hw", "Pe", "Dc",
                                        "Cl", "Ln", "Fn", "Ac", "Tc", "Cp", "Eg"};
// Runs at compile time and matches each column name to the dumpCode of a status bit. A name
// without a match keeps -1, which the assertion below turns into a build error, so formatDumpRow
// can index kStatusBits without checking.
constexpr auto kFlagBitRows = [] {
  std::array<int, std::size(kFlagColumns)> rows{};
  for (size_t n = 0; n < rows.size(); ++n) {
    rows[n] = -1;
    for (int row = 0; row < kStatusBitCount; ++row) {
      if (std::string_view(kStatusBits[row].dumpCode) == kFlagColumns[n]) rows[n] = row;
    }
  }
  return rows;
}();
static_assert(std::find(kFlagBitRows.begin(), kFlagBitRows.end(), -1) == kFlagBitRows.end(),
              "every flag column has its status bit");

[[gnu::format(printf, 2, 3)]] void append(std::string& line, const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // vsnprintf returns the length the whole text needs, not what it stored. A longer text is
  // therefore cut to the 511 characters in the buffer, and an error (negative) appends nothing.
  if (n > 0) line.append(buffer, static_cast<size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
}

// A NaN fails the comparison and comes out as the cap.
double capped(double value, double cap) { return value < cap ? value : cap; }

char separatorOf(const DumpUnits& units) { return units.form == DumpForm::Csv ? ',' : ' '; }

void appendChannels(FieldWriter& w, const std::vector<DumpChannelColumn>& channels, char sep,
                    bool names) {
  for (const DumpChannelColumn& c : channels) {
    // As "%*s" prints it: up to the first NUL.
    w.rightAligned((names ? c.name : c.valueText).c_str(), c.width).ch(sep);
  }
}

void appendGear(FieldWriter& w, const uint8_t* p, const DumpUnits& units, char sep) {
  const GearShown gear = gearShown(p, units.transType);
  // A null result selects the number, printed three wide like the labels so that the next columns
  // stay in place.
  if (const char* letters = gearLettersOf(gear, {"P/N", "  D", " OD"})) {
    w.text(letters);
  } else {
    w.integer(gear.number, 3);
  }
  w.ch(sep);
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
  // The names are padded to the width the channel values use, so a header lines up with rows
  // formatted from the same widths.
  FieldWriter w(line);
  appendChannels(w, channels, separatorOf(units), true);
  w.ch('\n');
}

void formatDumpRow(std::string& line, const uint8_t* p, const EngineValues& v,
                   double preferredWideband, const DumpUnits& units,
                   const std::vector<DumpChannelColumn>& channels) {
  const char sep = separatorOf(units);
  const bool text = units.form == DumpForm::Text;
  const RunTime& t = v.runtimeClock;
  FieldWriter w(line);
  w.integer(t.hours, 2, true).ch(':').integer(t.minutes, 2, true).ch(':');
  w.integer(t.seconds, 2, true).ch(sep);
  w.integer(v.rpm, 4).ch(sep).fixed(v.vehicleSpeed, 3, 0).ch(sep).fixed(v.map, 3, 0).ch(sep);
  // With a sensor setting of 1 the column is a constant 0 and v.psi is not consulted.
  if (v.ecm.mapSensorBars == 1) {
    w.text("  0").ch(sep);
  } else {
    w.fixed(v.psi, 3, 0).ch(sep);
  }
  for (double value : {v.bro, v.vac, v.ve, v.tps, v.cts, v.iat, v.ic}) w.fixed(value, 3, 0).ch(sep);
  w.fixed(v.o2, 4, 0).ch(sep).integer(v.gs, 3).ch(sep).fixed(v.sa, 2, 0).ch(sep);
  w.fixed(v.rt, 2, 0).ch(sep).integer(v.knkCt, 5).ch(sep);
  // The caps keep large values inside their fields: a scheduled pulse of 120.5 prints as "99.000",
  // exactly six characters.
  w.fixed(capped(v.sPw, kDumpScheduledPwCap), 6, 3).ch(sep);
  w.fixed(capped(v.aPw, kDumpPulseCap), 5, 2).ch(sep);
  // The cast drops the fraction, so 85.9 prints as 85, where fixed() with no decimals would give
  // 86.
  w.integer(static_cast<int>(v.dc), 3).ch(sep);
  // This extra blank puts each Y or N under the second letter of its two-letter name; the two
  // blanks after each flag keep that three-column step.
  if (text) w.ch(' ');
  const std::string_view flagSep = text ? "  " : ",";
  for (int row : kFlagBitRows) w.ch(statusBitSet(p, kStatusBits[row]) ? 'Y' : 'N').text(flagSep);
  appendGear(w, p, units, sep);
  w.integer(closedLoopShown(v.closedLoop), 2).ch(sep).integer(v.integrator, 3).ch(sep);
  w.integer(v.blm, 3).ch(sep).integer(v.bpc, 3).ch(sep).integer(v.iac, 3).ch(sep);
  w.fixed(v.afr, 4, 1).ch(sep).fixed(preferredWideband, 4, 1).ch(sep).fixed(v.dTps, 4, 1).ch(sep);
  w.fixed(capped(v.tpsAe, kDumpPulseCap), 6, 3).ch(sep).fixed(v.dMap, 4, 1).ch(sep);
  w.fixed(capped(v.mapAe, kDumpPulseCap), 6, 3).ch(sep);
  w.fixed(capped(v.aePw, kDumpPulseCap), 6, 3).ch(sep);
  // The text header ends its fixed part with two blanks, so the row needs a second one before the
  // channels.
  if (text) w.ch(' ');
  appendChannels(w, channels, sep, false);
  w.ch('\n');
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
  // A dot before the file name belongs to a directory: "/logs.d/run" becomes "/logs.d/run.csv",
  // not "/logs.csv".
  if (dot == std::string::npos || dot < nameStart) return logPath + extension;
  return logPath.substr(0, dot) + extension;
}

std::string toCrLf(const std::string& text) {
  std::string out;
  // Leaves room for about one added CR per 64 characters; text with shorter lines may make the
  // string grow.
  out.reserve(text.size() + text.size() / 64 + 2);
  // Whole runs between line feeds are copied at once.
  size_t from = 0;
  for (size_t lf = text.find('\n'); lf != std::string::npos; lf = text.find('\n', from)) {
    out.append(text, from, lf - from);
    out += "\r\n";
    from = lf + 1;
  }
  out.append(text, from, std::string::npos);
  return out;
}

}  // namespace arv
