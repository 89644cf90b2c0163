// The rules of the preferences dialog, free of any window: how its fields read, the gauge range
// rounding, the temperature field conversion, the entries of its lists, the one preferred
// channel per column, and how each page is filled from and stored into the settings.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/settings.h"

namespace arv {

// A number field: leading blanks, then decimal digits; anything else reads as 0. Values beyond
// the 32-bit range are held at its top.
int32_t readUnsignedField(std::string_view text);

// "Max Speedometer:": held within 10..340, then to the nearest multiple of 10, halves up.
int32_t speedometerRangeOf(int32_t typed);
// "Max Tachometer:": held within 1000..8000, then to the nearest multiple of 1000, halves up.
int32_t tachometerRangeOf(int32_t typed);

// The CTS fields when the scale buttons switch: truncate((F - 32) / 1.8 + 0.5) and
// truncate(C * 1.8 + 32 + 0.5).
int32_t fahrenheitFieldToCelsius(int32_t fahrenheit);
int32_t celsiusFieldToFahrenheit(int32_t celsius);
// A converted temperature below 0 is shown as 0: the field holds unsigned numbers and the
// learning limits start at 0.
std::string temperatureFieldText(int32_t value);

// "Display Update", list index = [UPDATERATE].
inline constexpr std::array<const char*, 4> kDisplayUpdateEntries = {
    "  4 Times a Second", "  6 Times a Second", "  9 Times a Second", "17 Times a Second"};

// "Filter:" entries, index 0 for 0 % (fast) up to index 10 for 100 % (slow).
constexpr int kFilterEntryCount = 11;
std::string filterEntryText(int index);
// The entry that shows [ADnFILTER]: (100 - filter) / 10.
int filterEntryOf(int32_t filter);
// [ADnFILTER] from an entry's text: 100 minus the number it starts with.
int32_t filterOfEntryText(std::string_view text);

// A click on a button of a "Preferred:" column: CURRENT is the column's checked button (or -1),
// CLICKED the one clicked, NOW_CHECKED its state after the click. Returns the column's checked
// button afterwards: at most one stays checked, and clicking the checked one leaves none.
int preferredAfterClick(int current, int clicked, bool nowChecked);

// The "General Setup" page as its controls hold it.
struct GeneralPage {
  int trackbar = 50;  // position 0..100, = 100 - [PBSPD]
  bool celsius = true;
  std::string minCts, maxCts;  // the two learning limits in the page's scale
  bool wideband = false;       // "WB" checked, else "BLM"
  std::string smoothing;
  bool autoUpdate = false;
  std::string autoInterval;
  int updateRate = 0;  // the list's selection
  bool knockAlert = false;
  bool enterPause = false;
  bool saveTrip = false;
  bool automatic = false;  // "Auto", else "Stick"
  bool kph = false;
  std::string maxSpeed, maxRpm, redline;
};

GeneralPage generalPageOf(const Settings& settings);
// Stores every control back; true when the temperature or the speed unit changed. The display
// frame-skip count follows the update rate at once.
bool applyGeneralPage(const GeneralPage& page, Settings& settings);

// One row of the "ADC Channels" page; `device` is the chosen device list entry's fields.
struct AdcRow {
  int32_t type = -1;
  int32_t index = 0;
  int32_t code = 0;
  std::string name = "None";
  std::string filterText;  // the chosen "Filter:" entry
  bool wideband = false;
  bool fuel = false;
};
void applyAdcRow(const AdcRow& row, AdcChannelConfig& channel);

}  // namespace arv
