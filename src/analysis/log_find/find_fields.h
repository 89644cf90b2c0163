// The fields a find condition can name: the analysis line's columns under the names its header
// shows, the knock counter the build keeps beside the lines, and the line's mark and time records.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace arv {

enum class FindField : uint8_t {
  Rpm,
  Mph,
  Kph,
  Map,
  Tps,
  Cts,
  Iat,
  O2,
  Gms,
  Sa,
  SPw,
  APw,
  DutyCycle,
  Integrator,
  BlockLearn,
  Iac,
  Wideband,
  AePw,
  RunTime,
  KnockCount,
  // Conditions in themselves, true or false on a line:
  Ae,
  De,
  Pe,
  Dc,
  Cl,
  Ln,
  Knock,
  Mark,
  Time,
};

// One line as a condition sees it. text: its 109 bytes; flag: its own flag byte (the file holds
// the highlight over the selected line's flag); knockCount: the ECM's knock counter of its frame;
// knockRose: the counter went up since the line before.
struct FindLine {
  const char* text = nullptr;
  char flag = '0';
  uint16_t knockCount = 0;
  bool knockRose = false;
};

struct FindFieldSpec {
  std::string_view name;  // as the user types it, matched without regard to case
  FindField field;
};

// The field a name stands for; nothing for a name that is not one.
std::optional<FindField> findFieldNamed(std::string_view name);
// The name a field is shown under (its first name in the table).
std::string_view findFieldName(FindField field);
// True for the fields that hold a value; the others are true or false on their own.
bool isNumericField(FindField field);

// The value of a numeric field on a line (speeds in the unit asked for: the lines hold KPH when
// kphLines); 1 or 0 for the others.
double findFieldValue(FindField field, const FindLine& line, bool kphLines);

// A rise of the ECM's 16-bit knock counter from one frame to the next; a fall of any size, or a
// jump of more than half the range, is a restart of the count rather than knock.
bool knockCounterRose(uint16_t before, uint16_t after);

}  // namespace arv
