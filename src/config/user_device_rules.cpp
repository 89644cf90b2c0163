// The user devices dialog's rules.
#include "config/user_device_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "config/number_text.h"

namespace arv {
namespace {

// Turns the text of the user device fields into scaled integers and back. The filter functions
// drop characters a field does not accept, and the check functions hold a number within its range
// and return both the integer to store and the text to show. Voltages and output values share
// checkNumber and differ only in range, scale and decimals. storeUserDeviceFields runs the checks
// again itself, so it does not depend on the dialog having done so, and userDeviceFieldsOf divides
// by the same scales to fill the fields.
bool digit(char c) { return c >= '0' && c <= '9'; }

bool blankText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

std::string fixed(double value, int precision) { return formatFixed(value, 0, precision); }

// The field's number held within LOW..HIGH (an empty field as 0), scaled by SCALE and rounded
// by adding 0.55 away from zero before truncating, as the stored values have always been.
CheckedField checkNumber(std::string_view text, double low, double high, double scale,
                         int precision) {
  CheckedField checked;
  double value = readDecimalReal(text);
  // Blank text already reads as 0, which lies within both ranges; the separate test is what flags
  // it as corrected.
  if (blankText(text)) {
    value = 0;
    checked.corrected = true;
  } else if (value > high) {
    value = high;
    checked.corrected = true;
  } else if (value < low) {
    value = low;
    checked.corrected = true;
  }
  // With 0.55 a fraction of about .45 or more rounds away from zero: 1.2345 V gives 1234.5 + 0.55
  // = 1235.05 and is stored as 1235. The sign follows the value so that negative outputs round the
  // same way.
  const double scaled = value * scale + (value < 0 ? -0.55 : 0.55);
  checked.scaled = static_cast<int32_t>(std::trunc(scaled));
  // Built from the rounded integer, so the text shows what is stored: "7" volts is held at 5,
  // stored as 5000 and shown as "5.000".
  checked.text = fixed(checked.scaled / scale, precision);
  return checked;
}

std::string limited(const std::string& text, int limit) {
  return text.substr(0, static_cast<size_t>(limit));
}

}  // namespace

FilteredField filterNumberField(std::string_view text) {
  FilteredField out;
  bool point = false;
  for (char c : text) {
    // The "-" test looks at the text kept so far, not at the input position: "a-1.2.3" becomes
    // "-1.23" with two characters removed.
    const bool allowed = digit(c) || (c == '-' && out.text.empty()) || (c == '.' && !point);
    if (!allowed) {
      ++out.removed;
      continue;
    }
    if (c == '.') point = true;
    out.text += c;
  }
  return out;
}

FilteredField filterDigitsField(std::string_view text) {
  FilteredField out;
  for (char c : text) {
    if (digit(c)) {
      out.text += c;
    } else {
      ++out.removed;
    }
  }
  return out;
}

CheckedField checkVoltageField(std::string_view text) {
  // Below 0 the lowest value is 0, not the output values' negative end.
  return checkNumber(text, 0.0, 5.0, 1000, 3);
}

CheckedField checkOutputField(std::string_view text) {
  return checkNumber(text, -999.9999, 9999.9999, 10000, 4);
}

CheckedField checkPlacesField(std::string_view text) {
  CheckedField checked;
  checked.text = std::string(text);
  // Empty text and negative numbers become 0 places without counting as a correction, and the text
  // stays as typed.
  checked.scaled = std::max(readDecimalInteger(text), 0);
  if (checked.scaled > kMaxPlaces) {
    checked.scaled = kMaxPlaces;
    checked.text = std::to_string(kMaxPlaces);
    checked.corrected = true;
  }
  return checked;
}

std::string voltsRowLabel(std::string_view unit) {
  return "Volts for " + std::string(unit) + " of  ";
}

UserDeviceFields userDeviceFieldsOf(const UserDevice& d) {
  UserDeviceFields f;
  // An entry not in use shows the prompt text instead of its stored name.
  f.name = d.active != 0 ? d.name : kNewDeviceNameText;
  f.unit = d.unit;
  f.voltJ = fixed(d.voltJ / 1000.0, 3);
  f.unitJ = fixed(d.unitJ / 10000.0, 4);
  f.voltK = fixed(d.voltK / 1000.0, 3);
  f.unitK = fixed(d.unitK / 10000.0, 4);
  f.places = std::to_string(d.preci);
  return f;
}

void storeUserDeviceFields(const UserDeviceFields& f, UserDevice& d) {
  d.active = 1;
  d.name = limited(f.name, kDeviceNameLimit);
  d.unit = limited(f.unit, kDeviceUnitLimit);
  // Only the scaled number is taken, so a value out of range is stored at the nearer limit without
  // the caller being told.
  d.voltJ = checkVoltageField(f.voltJ).scaled;
  d.unitJ = checkOutputField(f.unitJ).scaled;
  d.voltK = checkVoltageField(f.voltK).scaled;
  d.unitK = checkOutputField(f.unitK).scaled;
  d.preci = checkPlacesField(f.places).scaled;
}

void resetUserDevice(UserDevice& d) {
  // The code identifies the entry in the device list, and a default UserDevice would set it to 0
  // for every entry.
  const int32_t code = d.code;
  d = UserDevice{};
  d.code = code;
}

}  // namespace arv
