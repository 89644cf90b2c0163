// Reading a find condition's fields straight from the columns of an analysis line, without
// copying the text: a condition is evaluated on every line of a log.
#include "analysis/log_find/find_fields.h"

#include <array>

#include "analysis/analysis_line.h"
#include "analysis/same_name.h"

namespace arv {

namespace {

constexpr double kKmPerMile = 1.609344;

constexpr std::array<FindFieldSpec, 30> kFindFields{{
    {"RPM", FindField::Rpm},
    {"MPH", FindField::Mph},
    {"KPH", FindField::Kph},
    {"MAP", FindField::Map},
    {"TPS", FindField::Tps},
    {"CTS", FindField::Cts},
    {"IAT", FindField::Iat},
    {"O2", FindField::O2},
    {"Gms", FindField::Gms},
    {"SA", FindField::Sa},
    {"sPW", FindField::SPw},
    {"aPW", FindField::APw},
    {"DC%", FindField::DutyCycle},
    {"INT", FindField::Integrator},
    {"BLM", FindField::BlockLearn},
    {"IAC", FindField::Iac},
    {"WB", FindField::Wideband},
    {"AFR", FindField::Wideband},
    {"aePW", FindField::AePw},
    {"RUNTIME", FindField::RunTime},
    {"KnkCt", FindField::KnockCount},
    {"AE", FindField::Ae},
    {"DE", FindField::De},
    {"PE", FindField::Pe},
    {"DC", FindField::Dc},
    {"CL", FindField::Cl},
    {"LN", FindField::Ln},
    {"knock", FindField::Knock},
    {"mark", FindField::Mark},
    {"time", FindField::Time},
}};

// First and last column of each numeric field held in the line's text, in FindField order.
struct Columns {
  int first;
  int last;
};
constexpr std::array<Columns, 18> kNumberColumns{{
    {20, 23},    // RPM
    {25, 27},    // MPH
    {25, 27},    // KPH
    {29, 31},    // MAP
    {33, 35},    // TPS
    {37, 39},    // CTS
    {41, 43},    // IAT
    {45, 48},    // O2
    {50, 52},    // Gms
    {54, 55},    // SA
    {57, 60},    // sPW
    {62, 65},    // aPW
    {67, 69},    // DC%
    {84, 86},    // INT
    {88, 90},    // BLM
    {92, 94},    // IAC
    {96, 99},    // WB
    {101, 105},  // aePW
}};
static_assert(kNumberColumns.size() == static_cast<size_t>(FindField::RunTime));

// The Y/N columns of AE, DE, PE, DC, CL and LN.
constexpr int kFirstYesNoColumn = 72;

constexpr std::array<double, 4> kTenths{1.0, 10.0, 100.0, 1000.0};

// A right-aligned decimal of the line's own formats ("-12", " 3.5", "99.90"); the digits are
// summed as an integer and divided once, so the value is the nearest double to the text, the same
// as a literal of the condition read with strtod.
double columnValue(const char* text, int first, int last) {
  bool negative = false;
  double digits = 0;
  int decimals = -1;
  for (int i = first; i <= last; ++i) {
    const char c = text[i];
    if (c == '-') {
      negative = true;
    } else if (c == '.') {
      decimals = 0;
    } else if (c >= '0' && c <= '9') {
      digits = digits * 10 + (c - '0');
      if (decimals >= 0 && decimals < 3) ++decimals;
    }
  }
  const double value = decimals > 0 ? digits / kTenths[static_cast<size_t>(decimals)] : digits;
  return negative ? -value : value;
}

int digitAt(const char* text, int column) { return text[column] - '0'; }

double runSeconds(const char* text) {
  return digitAt(text, 12) * 3600.0 + (digitAt(text, 14) * 10 + digitAt(text, 15)) * 60.0 +
         digitAt(text, 17) * 10 + digitAt(text, 18);
}

}  // namespace

bool knockCounterRose(uint16_t before, uint16_t after) {
  const auto rise = static_cast<uint16_t>(after - before);
  return rise != 0 && rise < 0x8000;
}

std::optional<FindField> findFieldNamed(std::string_view name) {
  for (const FindFieldSpec& spec : kFindFields) {
    if (sameNameIgnoringCase(spec.name, name)) return spec.field;
  }
  return std::nullopt;
}

std::string_view findFieldName(FindField field) {
  for (const FindFieldSpec& spec : kFindFields) {
    if (spec.field == field) return spec.name;
  }
  return {};
}

bool isNumericField(FindField field) {
  return static_cast<int>(field) <= static_cast<int>(FindField::KnockCount);
}

double findFieldValue(FindField field, const FindLine& line, bool kphLines) {
  const auto index = static_cast<size_t>(field);
  if (index < kNumberColumns.size()) {
    const double value =
        columnValue(line.text, kNumberColumns[index].first, kNumberColumns[index].last);
    if (field == FindField::Mph && kphLines) return value / kKmPerMile;
    if (field == FindField::Kph && !kphLines) return value * kKmPerMile;
    return value;
  }
  switch (field) {
    case FindField::RunTime:
      return runSeconds(line.text);
    case FindField::KnockCount:
      return line.knockCount;
    case FindField::Knock:
      return line.knockRose ? 1 : 0;
    case FindField::Mark:
      return line.flag == static_cast<char>(LineFlag::Mark) ? 1 : 0;
    case FindField::Time:  // a mark record carries its time too
      return line.flag == static_cast<char>(LineFlag::Time) ||
                     line.flag == static_cast<char>(LineFlag::Mark)
                 ? 1
                 : 0;
    default:
      break;
  }
  const int yesNo = static_cast<int>(field) - static_cast<int>(FindField::Ae);
  return line.text[kFirstYesNoColumn + 2 * yesNo] == 'Y' ? 1 : 0;
}

}  // namespace arv
