// The configuration key table: one row per line of the configuration file, in file order, with
// the key, the kind of value, its limits, the default text and the setting it fills.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/config_file_lines.h"
#include "config/settings.h"

namespace arv {

// The most characters of a [PORT] value plus its line end: the longest line a piece of the
// reader holds, less "[PORT] " and one, so that a piece cut from a longer line exceeds it.
constexpr int32_t kConfigPortLimit = static_cast<int32_t>(kConfigPieceLimit) - 7 - 1;

// The kind selects how a value is parsed and written, and which ConfigField pointer is
// dereferenced. Integer and Short are range-checked on loading and clamped on saving, Real has no
// limits, and Text is checked for length only.
enum class ConfigKind : uint8_t { Integer, Short, Real, Text };
// None marks a row that is written but never read back: the loader skips it because hasTarget() is
// false, and the writer falls back to its default text.
enum class ConfigScope : uint8_t { None, Settings, UserDevice, AdChannel };

// Where a row's value lives. Exactly the member pointer that matches the row's kind and scope is
// set; for the family rows, entry is the user-device or channel number.
struct ConfigTarget {
  // These are member pointers, not addresses, so the table can be built at compile time and serve
  // more than one Settings object; fieldOf binds them to the one it is given.
  ConfigScope scope = ConfigScope::None;
  int8_t entry = 0;
  int32_t Settings::*integer = nullptr;
  int16_t Settings::*shortInt = nullptr;
  double Settings::*real = nullptr;
  std::string Settings::*text = nullptr;
  int32_t UserDevice::*deviceInteger = nullptr;
  std::string UserDevice::*deviceText = nullptr;
  int32_t AdcChannelConfig::*channelInteger = nullptr;
  std::string AdcChannelConfig::*channelText = nullptr;
};

struct ConfigRow {
  // The array is zero-filled, which supplies the terminator key() looks for. The brackets take two
  // of the 16 characters.
  std::array<char, 16> keyText{};  // "[KEY]", NUL-terminated
  ConfigKind kind = ConfigKind::Text;
  // For text the limit counts the line end too and is measured before trimming, so a line-ended
  // value keeps at most limit - 1 characters.
  int32_t lower = 0;                  // integer/short: lowest value; text: the length limit
  int32_t upper = 0;                  // integer/short: highest value
  const char* defaultText = nullptr;  // nullptr: the row has none
  ConfigTarget target;

  // Bounded by the array, so a key that fills all 16 characters cannot run past it.
  constexpr std::string_view key() const {
    // The view returned points into this row's own array, so it must not outlive the row. The hash
    // slots keep such views, which works because ConfigTable has static storage.
    size_t n = 0;
    while (n < keyText.size() && keyText[n] != '\0') ++n;
    return {keyText.data(), n};
  }
  constexpr bool hasTarget() const { return target.scope != ConfigScope::None; }
};

// Pointers to the setting a row fills; the one matching the row's kind is set, none for the
// header row.
struct ConfigField {
  // The loader dereferences the pointer for the row's kind without a null check, so a row's kind
  // and its target member must agree. Only the writer's text case expects null, for the header
  // row.
  int32_t* integer = nullptr;
  int16_t* shortInt = nullptr;
  double* real = nullptr;
  std::string* text = nullptr;
};

// The pointers lead into the given settings object: writing through them changes it directly, and
// they are valid only as long as it lives.
ConfigField fieldOf(Settings& settings, const ConfigRow& row);

// The sum is 59 single rows, 16 devices with 9 rows each and 8 channels with 7 each: 59 + 144 + 56
// = 259. Change it with the rows, and keep it below the hash slot count, since a lookup for an
// unknown key stops only at an empty slot.
constexpr int kConfigRowCount = 259;
constexpr const char* kConfigHeaderText = "ARV Classic Vantix Display";

namespace config_rows {

// Number 12 with stem UD and suffix NAME gives [UD12NAME]; a negative number adds no digits.
// Numbers must stay below 100. A key longer than the array indexes past its end, which stops the
// build when the table is evaluated.
constexpr std::array<char, 16> makeKey(std::string_view stem, int number = -1,
                                       std::string_view suffix = {}) {
  std::array<char, 16> key{};
  size_t at = 0;
  auto put = [&](char c) { key[at++] = c; };
  put('[');
  for (char c : stem) put(c);
  // The tens digit appears only from 10 up, so 7 becomes "7" and not "07"; lookup compares keys
  // exactly, so a padded number in a file would not match.
  if (number >= 10) put(static_cast<char>('0' + number / 10));
  if (number >= 0) put(static_cast<char>('0' + number % 10));
  for (char c : suffix) put(c);
  put(']');
  return key;
}

// The type of the member pointer picks the overload and with it the kind. Loading and saving treat
// the limits differently: an RPMRANGE of 9000 in the file loads as the default 7000, but 9000 in
// memory is saved as 8000.
constexpr ConfigRow row(std::string_view name, int32_t lower, int32_t upper, const char* def,
                        int32_t Settings::*field) {
  ConfigRow r{makeKey(name), ConfigKind::Integer, lower, upper, def, {}};
  r.target.scope = ConfigScope::Settings;
  r.target.integer = field;
  return r;
}

// The loader narrows to 16 bits after the range check, so the limits and the default must
// themselves fit int16_t.
constexpr ConfigRow row(std::string_view name, int32_t lower, int32_t upper, const char* def,
                        int16_t Settings::*field) {
  ConfigRow r{makeKey(name), ConfigKind::Short, lower, upper, def, {}};
  r.target.scope = ConfigScope::Settings;
  r.target.shortInt = field;
  return r;
}

// A value over the limit is replaced whole by the default, not cut short. Saving does not apply
// the limit, so a longer text set in memory is written in full and replaced at the next load.
constexpr ConfigRow row(std::string_view name, int32_t limit, const char* def,
                        std::string Settings::*field) {
  ConfigRow r{makeKey(name), ConfigKind::Text, limit, 0, def, {}};
  r.target.scope = ConfigScope::Settings;
  r.target.text = field;
  return r;
}

constexpr ConfigRow row(std::string_view name, double Settings::*field) {
  ConfigRow r{makeKey(name), ConfigKind::Real, 0, 0, nullptr, {}};
  r.target.scope = ConfigScope::Settings;
  r.target.real = field;
  return r;
}

// The one number n forms both the key and the array index, so [UD3UNITJ] cannot end up filling
// another device than userDevices[3].
constexpr ConfigRow deviceRow(int n, std::string_view suffix, int32_t lower, int32_t upper,
                              const char* def, int32_t UserDevice::*field) {
  ConfigRow r{makeKey("UD", n, suffix), ConfigKind::Integer, lower, upper, def, {}};
  r.target.scope = ConfigScope::UserDevice;
  r.target.entry = static_cast<int8_t>(n);
  r.target.deviceInteger = field;
  return r;
}

constexpr ConfigRow deviceRow(int n, std::string_view suffix, int32_t limit, const char* def,
                              std::string UserDevice::*field) {
  ConfigRow r{makeKey("UD", n, suffix), ConfigKind::Text, limit, 0, def, {}};
  r.target.scope = ConfigScope::UserDevice;
  r.target.entry = static_cast<int8_t>(n);
  r.target.deviceText = field;
  return r;
}

constexpr ConfigRow channelRow(int n, std::string_view suffix, int32_t lower, int32_t upper,
                               const char* def, int32_t AdcChannelConfig::*field) {
  ConfigRow r{makeKey("AD", n, suffix), ConfigKind::Integer, lower, upper, def, {}};
  r.target.scope = ConfigScope::AdChannel;
  r.target.entry = static_cast<int8_t>(n);
  r.target.channelInteger = field;
  return r;
}

constexpr ConfigRow channelRow(int n, std::string_view suffix, int32_t limit, const char* def,
                               std::string AdcChannelConfig::*field) {
  ConfigRow r{makeKey("AD", n, suffix), ConfigKind::Text, limit, 0, def, {}};
  r.target.scope = ConfigScope::AdChannel;
  r.target.entry = static_cast<int8_t>(n);
  r.target.channelText = field;
  return r;
}

constexpr std::array<ConfigRow, kConfigRowCount> makeConfigTable() {
  using S = Settings;
  std::array<ConfigRow, kConfigRowCount> t{};
  size_t i = 0;
  t[i++] = ConfigRow{makeKey("ID"), ConfigKind::Text, 0, 0, kConfigHeaderText, {}};
  // Device paths such as /dev/serial/by-id/… names: as long as a line of the file can carry
  // whole (a longer value would arrive cut at the piece end, so it is refused rather than cut).
  t[i++] = row("PORT", kConfigPortLimit, "COM2", &S::port);
  t[i++] = row("DLOG", 1023, "C:\\", &S::dlog);
  t[i++] = row("DLOGNAME", 1023, "", &S::dlogName);
  t[i++] = row("DLOGPATH", 1023, "", &S::dlogPath);
  t[i++] = row("PLAY", 1023, "C:\\", &S::play);
  t[i++] = row("PLAYNAME", 1023, "", &S::playName);
  t[i++] = row("PLAYPATH", 1023, "", &S::playPath);
  t[i++] = row("LEARNVE", 1023, "C:\\", &S::learnVe);
  t[i++] = row("LEARNVENAME", 1023, "", &S::learnVeName);
  t[i++] = row("LEARNVEPATH", 1023, "", &S::learnVePath);
  t[i++] = row("NEWVE", 1023, "C:\\", &S::newVe);
  t[i++] = row("NEWVENAME", 1023, "", &S::newVeName);
  t[i++] = row("NEWVEPATH", 1023, "", &S::newVePath);
  t[i++] = row("ANALYSIS", 1023, "C:\\", &S::analysis);
  t[i++] = row("ANALYSISNAME", 1023, "", &S::analysisName);
  t[i++] = row("ANALYSISPATH", 1023, "", &S::analysisPath);
  t[i++] = row("TEMPERSCALE", 0, 1, "1", &S::temperScale);
  // Coolant temperatures in the scale of [TEMPERSCALE]: 0 to 220 degrees C, so up to 428 in
  // Fahrenheit; the top in Celsius is held after the whole file is read (kCelsiusLearnTop).
  t[i++] = row("LRNLWR", 0, 428, "80", &S::lrnLwr);
  t[i++] = row("LRNUPR", 0, 428, "110", &S::lrnUpr);
  t[i++] = row("LRNINP", 0, 1, "0", &S::lrnInp);
  t[i++] = row("PBSPD", 0, 100, "50", &S::pbSpd);
  t[i++] = row("RDLN", 0, 8000, "6400", &S::rdln);
  t[i++] = row("RPMRANGE", 1000, 8000, "7000", &S::rpmRange);
  t[i++] = row("MPHRANGE", 10, 340, "120", &S::mphRange);
  t[i++] = row("KPHORMPH", 0, 1, "0", &S::kphOrMph);
  t[i++] = row("SMOOTHFAC", 0, 20, "12", &S::smoothFac);
  t[i++] = row("AUTOVSAVE", 0, 1, "0", &S::autoVSave);
  t[i++] = row("AUTOVTIME", 1, 60, "5", &S::autoVTime);
  t[i++] = row("AUTOVSHOW", 0, 1, "", &S::autoVShow);
  t[i++] = row("KNOCKALERT", 0, 1, "", &S::knockAlert);
  t[i++] = row("SAVETRIP", 0, 1, "", &S::saveTrip);
  t[i++] = row("BFRVSSPPM", 0, 65535, "0", &S::bfrVssPpm);
  t[i++] = row("BFRFLWCNST", 0, 65535, "0", &S::bfrFlwCnst);
  t[i++] = row("TOTALPW", &S::totalPw);
  t[i++] = row("TOTALVSS", &S::totalVss);
  t[i++] = row("XPOSMALF", -1, 1280, "-1", &S::xPosMalf);
  t[i++] = row("YPOSMALF", -1, 1024, "-1", &S::yPosMalf);
  t[i++] = row("ACTVMALF", -1, 1, "-1", &S::actvMalf);
  t[i++] = row("XPOSFBNK", -1, 1280, "-1", &S::xPosFbnk);
  t[i++] = row("YPOSFBNK", -1, 1024, "-1", &S::yPosFbnk);
  t[i++] = row("ACTVFBNK", -1, -1, "-1", &S::actvFbnk);
  t[i++] = row("XPOSHWND", -1, 1280, "-1", &S::xPosHwnd);
  t[i++] = row("YPOSHWND", -1, 1024, "-1", &S::yPosHwnd);
  t[i++] = row("FLSHBANK", 0, 7, "0", &S::flshBank);
  t[i++] = row("FLSHVERIFY", 0, 1, "1", &S::flshVerify);
  t[i++] = row("FLSHSETBANK", 0, 1, "1", &S::flshSetBank);
  t[i++] = row("FLSHACTION", 0, 2, "1", &S::flshAction);
  t[i++] = row("FLSHBIN", 1023, "C:\\", &S::flshBin);
  t[i++] = row("FLSHBINFILE", 1023, "", &S::flshBinFile);
  t[i++] = row("FLSHBINPATH", 1023, "", &S::flshBinPath);
  t[i++] = row("READBIN", 1023, "C:\\", &S::readBin);
  t[i++] = row("READBINFILE", 1023, "", &S::readBinFile);
  t[i++] = row("READBINPATH", 1023, "", &S::readBinPath);
  t[i++] = row("ANASHEADER", 0, 1, "0", &S::anaSHeader);
  t[i++] = row("ANA.CSV", 0, 1, "0", &S::anaCsv);
  t[i++] = row("ENTERPAUSE", 0, 1, "0", &S::enterPause);
  t[i++] = row("TRANSTYPE", 0, 1, "0", &S::transType);
  t[i++] = row("UPDATERATE", 0, 3, "0", &S::updateRate);

  using D = UserDevice;
  // The lower limit of the two output values has seven nines, the upper eight.
  constexpr int32_t kUnitLow = -9999999;
  constexpr int32_t kUnitHigh = 99999999;
  for (int n = 0; n < kUserDeviceCount; ++n) {
    t[i++] = deviceRow(n, "ACTIVE", 0, 1, nullptr, &D::active);
    t[i++] = deviceRow(n, "NAME", 49, "-Available Device Entry-", &D::name);
    t[i++] = deviceRow(n, "UNIT", 5, "NEW", &D::unit);
    t[i++] = deviceRow(n, "VOLTJ", 0, 5000, "0", &D::voltJ);
    t[i++] = deviceRow(n, "VOLTK", 0, 5000, "5000", &D::voltK);
    t[i++] = deviceRow(n, "UNITJ", kUnitLow, kUnitHigh, "0", &D::unitJ);
    t[i++] = deviceRow(n, "UNITK", kUnitLow, kUnitHigh, "1000000", &D::unitK);
    t[i++] = deviceRow(n, "WIDTH", 0, 10, "4", &D::width);
    t[i++] = deviceRow(n, "PRECI", 0, 10, "3", &D::preci);
  }

  using A = AdcChannelConfig;
  for (int n = 0; n < kAdcChannelCount; ++n) {
    t[i++] = channelRow(n, "TYPE", -1, 100, "-1", &A::type);
    t[i++] = channelRow(n, "INSTA", 0, 100, "0", &A::insta);
    t[i++] = channelRow(n, "INDEX", 0, 100, "0", &A::index);
    t[i++] = channelRow(n, "NAME", 49, "None", &A::name);
    t[i++] = channelRow(n, "FILTER", 0, 100, "100", &A::filter);
    t[i++] = channelRow(n, "WBPREF", 0, 1, "0", &A::wbPref);
    t[i++] = channelRow(n, "FPPREF", 0, 1, "0", &A::fpPref);
  }
  return t;
}

}  // namespace config_rows

// Being inline, the table is one object for the whole program, so row pointers from findConfigRow
// refer to the same rows everywhere.
inline constexpr std::array<ConfigRow, kConfigRowCount> ConfigTable =
    config_rows::makeConfigTable();

// Too many rows fail the constant evaluation itself; too few leave the last row empty.
static_assert(ConfigTable.back().key() == "[AD7FPPREF]");

// The row whose key is exactly KEY, or nullptr.
const ConfigRow* findConfigRow(std::string_view key);

}  // namespace arv
