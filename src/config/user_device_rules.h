// The rules of the user devices dialog, free of any window: the characters each field accepts,
// the checks that correct a voltage, an output value or the places, and how an entry is shown
// in the fields, stored from them and reset.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "config/settings.h"

namespace arv {

constexpr int kDeviceNameLimit = 48;
constexpr int kDeviceUnitLimit = 4;
constexpr int kVoltageFieldLimit = 5;
constexpr int kOutputFieldLimit = 9;
constexpr int kPlacesFieldLimit = 1;
constexpr int kMaxPlaces = 4;

constexpr const char* kNewDeviceNameText = "Put New Device Name Here";
constexpr const char* kDeviceSavePromptText =
    "This device entry has been modified.\n\nDo you want to save the changes?";
constexpr const char* kDeviceSavePromptCaption = "Warning!";

// A field's text with the characters it does not accept removed; one beep per removed one.
struct FilteredField {
  std::string text;
  int removed = 0;
};
// Voltages and output values: digits, a "-" as the first character, the first ".".
FilteredField filterNumberField(std::string_view text);
// The places: digits.
FilteredField filterDigitsField(std::string_view text);

// A field's check on leaving it and before storing. `text` is what the field shows after a
// correction; `scaled` is the stored number (millivolts, ten-thousandths, places).
struct CheckedField {
  std::string text;
  bool corrected = false;
  int32_t scaled = 0;
};
// 0..5 V, "%.3f"; above 5, below 0 or empty are corrections.
CheckedField checkVoltageField(std::string_view text);
// -999.9999..9999.9999, "%.4f"; beyond either end or empty are corrections.
CheckedField checkOutputField(std::string_view text);
// At most 4; a larger number is a correction.
CheckedField checkPlacesField(std::string_view text);

// "Volts for %s of  " with the unit name.
std::string voltsRowLabel(std::string_view unit);

// The dialog's fields of one entry.
struct UserDeviceFields {
  std::string name, unit;
  std::string voltJ, unitJ;  // the first row: volts and the output at them
  std::string voltK, unitK;  // the second row
  std::string places;
};

UserDeviceFields userDeviceFieldsOf(const UserDevice& device);
// The entry becomes in use with the fields as typed (up to their limits), each number through
// its check; the width is left as it is.
void storeUserDeviceFields(const UserDeviceFields& fields, UserDevice& device);
// "Delete": not in use, "-Available Device Entry-", "NEW", 0 mV to 5000 mV for 0 to 100.0000,
// width 4, places 4.
void resetUserDevice(UserDevice& device);

}  // namespace arv
