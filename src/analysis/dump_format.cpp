// The columns of the log dump.
#include "analysis/dump_format.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string_view>

#include "analysis/field_format.h"
#include "platform/paths.h"
#include "protocol/status_bits.h"

namespace arv {

namespace {

// These formats never reach printf: kHeaderTexts resolves them at compile time. Each needs exactly
// one %c, because one speed position is kept per format.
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
// Codes are matched by name, so this list can keep the dump's order whatever the order of
// kStatusBits. The index found serves as the bit number in statusBits.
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
// A code without a match would leave -1, and formatDumpRow would shift by a negative count, which
// is undefined. The build stops here instead.
static_assert(std::find(kFlagBitRows.begin(), kFlagBitRows.end(), -1) == kFlagBitRows.end(),
              "every flag column has its status bit");

// NaN fails the comparison and comes out as the cap. There is no lower bound, so negative values
// pass unchanged.
double capped(double value, double cap) { return value < cap ? value : cap; }

char separatorOf(const DumpUnits& units) { return units.form == DumpForm::Csv ? ',' : ' '; }

void appendChannels(FieldWriter& w, const std::vector<DumpChannelColumn>& channels, char sep,
                    bool names) {
  for (const DumpChannelColumn& c : channels) {
    // As "%*s" prints it: up to the first NUL.
    w.rightAligned(std::string_view((names ? c.name : c.valueText).c_str()), c.width).ch(sep);
  }
}

void appendGear(FieldWriter& w, const uint8_t* p, const DumpUnits& units, char sep) {
  const GearShown gear = gearShown(p, units.transType);
  // A null result means that the gear is shown as a number. The letters and the number both take
  // three characters, so the columns after them stay in place.
  if (const char* letters = gearLettersOf(gear, {"P/N", "  D", " OD"})) {
    w.text(letters);
  } else {
    w.integer(gear.number, 3);
  }
  w.ch(sep);
}

// The header's columns with the speed letter in place of "%c" and "%" for "%%".
constexpr auto kHeaderTexts = [] {
  struct Texts {
    std::array<char, 512> text[2]{};
    size_t length[2]{};
    size_t speedAt[2]{};  // where "%c" stood
  } out;
  const char* formats[2] = {kTextHeader, kCsvHeader};
  for (int n = 0; n < 2; ++n) {
    size_t at = 0;
    for (const char* f = formats[n]; *f != '\0'; ++f) {
      // The position is taken before the percent sign is skipped, so it points at the c that the
      // next lines copy as a placeholder. That is 14 in the text header and 12 in the CSV one.
      if (*f == '%' && f[1] == 'c') out.speedAt[n] = at;
      // Whatever follows a percent sign is copied as it stands, so VE%% becomes VE%. A header too
      // long for the array would fail to compile, as this runs in a constant expression.
      if (*f == '%') ++f;
      out.text[n][at++] = *f;
    }
    out.length[n] = at;
  }
  return out;
}();

// Converts one of the layouts' std::string lines from the line buffer.
template <class Format>
void intoString(std::string& line, Format format) {
  LineBuffer buffer;
  format(buffer);
  // The text is added to what line already holds; a caller that wants a fresh line clears it
  // first.
  line.append(buffer.view());
}

}  // namespace

void formatDumpHeader(LineBuffer& line, LineEnd lineEnd, const DumpUnits& units,
                      const std::vector<DumpChannelColumn>& channels) {
  const int form = units.form == DumpForm::Csv ? 1 : 0;
  char* text = line.room(kHeaderTexts.length[form]);
  std::memcpy(text, kHeaderTexts.text[form].data(), kHeaderTexts.length[form]);
  // The letter replaces the placeholder c, giving KPH or MPH at the same length.
  text[kHeaderTexts.speedAt[form]] = units.kph ? 'K' : 'M';
  // The end is set before the writer is made, so the channel names follow the fixed columns and do
  // not overwrite them.
  line.setEnd(text + kHeaderTexts.length[form]);
  FieldWriter w(line, lineEnd);
  // Names and values are padded to the same channel width, which keeps each value under its name.
  appendChannels(w, channels, separatorOf(units), true);
  w.endLine();
}

void formatDumpHeader(std::string& line, const DumpUnits& units,
                      const std::vector<DumpChannelColumn>& channels) {
  intoString(line, [&](LineBuffer& b) { formatDumpHeader(b, LineEnd::Lf, units, channels); });
}

void formatDumpRow(std::string& line, const uint8_t* p, const EngineValues& v,
                   double preferredWideband, const DumpUnits& units,
                   const std::vector<DumpChannelColumn>& channels) {
  intoString(line, [&](LineBuffer& b) {
    formatDumpRow(b, LineEnd::Lf, p, v, preferredWideband, units, channels);
  });
}

void formatDumpMarkerLine(std::string& line, const char* markText, const char* timeText) {
  intoString(line,
             [&](LineBuffer& b) { formatDumpMarkerLine(b, LineEnd::Lf, markText, timeText); });
}

void formatDumpRow(LineBuffer& line, LineEnd lineEnd, const uint8_t* p, const EngineValues& v,
                   double preferredWideband, const DumpUnits& units,
                   const std::vector<DumpChannelColumn>& channels, FieldMemos* memos) {
  const char sep = separatorOf(units);
  const bool text = units.form == DumpForm::Text;
  const RunTime& t = v.runtimeClock;
  FieldWriter w(line, lineEnd, memos);
  w.integer(t.hours, 2, true).ch(':').integer(t.minutes, 2, true).ch(':');
  w.integer(t.seconds, 2, true).ch(sep);
  w.integer(v.rpm, 4).ch(sep).fixed(v.vehicleSpeed, 3, 0).ch(sep).fixed(v.map, 3, 0).ch(sep);
  // For this sensor setting the column is a constant 0, padded to the three characters the other
  // branch prints.
  if (v.ecm.mapSensorBars == 1) {
    w.text("  0").ch(sep);
  } else {
    w.fixed(v.psi, 3, 0).ch(sep);
  }
  // These seven share one format, and their order here has to match the header from BRO to I/C.
  for (double value : {v.bro, v.vac, v.ve, v.tps, v.cts, v.iat, v.ic}) w.fixed(value, 3, 0).ch(sep);
  w.fixed(v.o2, 4, 0).ch(sep).integer(v.gs, 3).ch(sep).fixed(v.sa, 2, 0).ch(sep);
  w.fixed(v.rt, 2, 0).ch(sep).integer(v.knkCt, 5).ch(sep);
  w.fixed(capped(v.sPw, kDumpScheduledPwCap), 6, 3).ch(sep);
  w.fixed(capped(v.aPw, kDumpPulseCap), 5, 2).ch(sep);
  // The cast drops the fraction, so 87.9 prints as 87.
  w.integer(static_cast<int>(v.dc), 3).ch(sep);
  // In the text form this extra blank puts each Y or N under the second letter of its two-letter
  // code: Sf covers columns 92 and 93 counted from 0, and its flag lands on 93.
  if (text) w.ch(' ');
  const std::string_view flagSep = text ? "  " : ",";
  // A letter and two blanks take three characters, the same as a two-letter code and its space in
  // the text header. CSV uses a single comma.
  for (int row : kFlagBitRows) w.ch(((v.statusBits >> row) & 1) != 0 ? 'Y' : 'N').text(flagSep);
  appendGear(w, p, units, sep);
  w.integer(closedLoopShown(v.closedLoop), 2).ch(sep).integer(v.integrator, 3).ch(sep);
  w.integer(v.blm, 3).ch(sep).integer(v.bpc, 3).ch(sep).integer(v.iac, 3).ch(sep);
  w.fixed(v.afr, 4, 1).ch(sep).fixed(preferredWideband, 4, 1).ch(sep).fixed(v.dTps, 4, 1).ch(sep);
  w.fixed(capped(v.tpsAe, kDumpPulseCap), 6, 3).ch(sep).fixed(v.dMap, 4, 1).ch(sep);
  w.fixed(capped(v.mapAe, kDumpPulseCap), 6, 3).ch(sep);
  w.fixed(capped(v.aePw, kDumpPulseCap), 6, 3).ch(sep);
  // The text header ends in two spaces, so the row adds one more blank before the channels.
  if (text) w.ch(' ');
  appendChannels(w, channels, sep, false);
  w.endLine();
}

void formatDumpMarkerLine(LineBuffer& line, LineEnd lineEnd, const char* markText,
                          const char* timeText) {
  FieldWriter w(line, lineEnd);
  // A mark text takes precedence and carries the time with it. With both texts empty nothing is
  // written, not even a line end.
  if (markText[0] != '\0') {
    w.text("Marker: ").storedText(markText).text(" @ ").storedText(timeText).endLine();
  } else if (timeText[0] != '\0') {
    w.text("TimeStamp: ").storedText(timeText).endLine();
  }
}

std::string dumpOutputPath(const std::string& logPath, DumpForm form) {
  const char* extension = form == DumpForm::Csv ? ".csv" : ".ARV";
  const size_t nameStart = splitPath(logPath).folder.size();
  size_t dot = logPath.find_last_of('.');
  // A dot inside the folder is no extension. For /logs.old/run the dot is at 5 and the name starts
  // at 10, so .csv is appended; /logs.old/run.dat becomes /logs.old/run.csv.
  if (dot == std::string::npos || dot < nameStart) return logPath + extension;
  return logPath.substr(0, dot) + extension;
}

}  // namespace arv
