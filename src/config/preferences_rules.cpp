// The preferences dialog's rules.
#include "config/preferences_rules.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "config/number_text.h"

namespace arv {
namespace {

// Translates between the values of the preferences controls and the stored settings. generalPageOf
// fills a page from the settings and applyGeneralPage writes it back, passing typed numbers
// through readUnsignedField and the two gauge ranges on through roundedToStep. That helper clamps
// first and then rounds, so with step 1000 a typed 1499 becomes 1000 and 1500 becomes 2000; its
// callers pass bounds that are multiples of the step, which keeps the result within them. The
// filter functions convert between a stored weight, a list index and the entry's text, and
// applyAdcRow uses the last of these.
int32_t roundedToStep(int32_t typed, int32_t lower, int32_t upper, int32_t step) {
  const int32_t held = std::clamp(typed, lower, upper);
  return (held + step / 2) / step * step;
}

std::string decimal(int32_t value) { return std::to_string(value); }

}  // namespace

int32_t readUnsignedField(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  int64_t value = 0;
  bool digits = false;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') break;
    digits = true;
    // Capping after each digit keeps the 64-bit product from overflowing on a long run of digits.
    value = std::min<int64_t>(value * 10 + (text[at] - '0'), std::numeric_limits<int32_t>::max());
  }
  // The digits must reach the end of the text: "12a", "-5" and even "12 " with a trailing blank
  // read as 0.
  if (!digits || at != text.size()) return 0;
  return static_cast<int32_t>(value);
}

int32_t speedometerRangeOf(int32_t typed) { return roundedToStep(typed, 10, 340, 10); }

int32_t tachometerRangeOf(int32_t typed) { return roundedToStep(typed, 1000, 8000, 1000); }

int32_t fahrenheitFieldToCelsius(int32_t fahrenheit) {
  // The cast truncates toward zero, so adding 0.5 rounds to nearest for results from 0 up: 167
  // gives 75.5 and then 75. Below that it does not: 0 gives -17.28 and then -17.
  return static_cast<int32_t>((fahrenheit - 32) / 1.8 + 0.5);
}

int32_t celsiusFieldToFahrenheit(int32_t celsius) {
  return static_cast<int32_t>(celsius * 1.8 + 32 + 0.5);
}

std::string temperatureFieldText(int32_t value) { return decimal(std::max(value, 0)); }

// filterOfEntryText parses this text back, so nothing but blanks may stand before the number.
std::string filterEntryText(int index) {
  const int percent = std::clamp(index, 0, kFilterEntryCount - 1) * 10;
  char text[32];
  if (percent == 0) {
    std::snprintf(text, sizeof text, "   %3d %%    (fast)", percent);
  } else if (percent == 100) {
    std::snprintf(text, sizeof text, "   %3d %%  (slow)", percent);
  } else {
    std::snprintf(text, sizeof text, "   %3d %%", percent);
  }
  return text;
}

int filterEntryOf(int32_t filter) {
  // The division drops the remainder: a filter of 35 gives 65 / 10 = 6, the "60 %" entry, and
  // storing that entry again writes 40.
  return std::clamp((100 - filter) / 10, 0, kFilterEntryCount - 1);
}

int32_t filterOfEntryText(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  int32_t percent = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    percent = percent * 10 + (text[at] - '0');
  }
  // Text without a number leaves percent at 0 and yields 100, where the newest sample counts in
  // full; an AdcRow with its default empty filterText ends up here.
  return 100 - percent;
}

int preferredAfterClick(int current, int clicked, bool nowChecked) {
  (void)current;  // the caller unchecks it; only the clicked button can be checked now
  return nowChecked ? clicked : -1;
}

GeneralPage generalPageOf(const Settings& s) {
  GeneralPage page;
  page.trackbar = 100 - s.pbSpd;
  page.celsius = s.temperScale == 1;
  page.minCts = decimal(s.lrnLwr);
  page.maxCts = decimal(s.lrnUpr);
  page.wideband = s.lrnInp == 1;
  page.smoothing = decimal(s.smoothFac);
  page.autoUpdate = s.autoVSave == 1;
  page.autoInterval = decimal(s.autoVTime);
  page.updateRate = std::clamp(s.updateRate, 0, 3);
  page.knockAlert = s.knockAlert == 1;
  page.enterPause = s.enterPause == 1;
  page.saveTrip = s.saveTrip == 1;
  page.automatic = s.transType != 0;
  page.kph = s.kphOrMph == 1;
  page.maxSpeed = decimal(s.mphRange);
  page.maxRpm = decimal(s.rpmRange);
  page.redline = decimal(s.rdln);
  return page;
}

bool applyGeneralPage(const GeneralPage& page, Settings& s) {
  const int32_t temperScale = page.celsius ? 1 : 0;
  const int32_t kphOrMph = page.kph ? 1 : 0;
  // Must be worked out before the assignments below overwrite the old units, or the comparison
  // would find no change.
  const bool unitsChanged = temperScale != s.temperScale || kphOrMph != s.kphOrMph;
  // The trackbar runs opposite to the setting: position 30 is stored as 70. Clamping keeps the
  // stored value within 0..100.
  s.pbSpd = 100 - std::clamp(page.trackbar, 0, 100);
  s.temperScale = temperScale;
  // Both limits are stored as typed, in the scale the page shows; no conversion happens here.
  s.lrnLwr = readUnsignedField(page.minCts);
  s.lrnUpr = readUnsignedField(page.maxCts);
  s.lrnInp = page.wideband ? 1 : 0;
  s.smoothFac = std::min(readUnsignedField(page.smoothing), 20);
  s.autoVSave = page.autoUpdate ? 1 : 0;
  s.autoVTime = readUnsignedField(page.autoInterval);
  s.updateRate = page.updateRate;
  // Derived from updateRate, so the two have to be set together.
  s.frameSkipCount = frameSkipCount(page.updateRate);
  s.knockAlert = page.knockAlert ? 1 : 0;
  s.enterPause = page.enterPause ? 1 : 0;
  s.saveTrip = page.saveTrip ? 1 : 0;
  // generalPageOf shows any nonzero transType as automatic, so such a value is stored back as 1.
  s.transType = page.automatic ? 1 : 0;
  s.kphOrMph = kphOrMph;
  s.mphRange = speedometerRangeOf(readUnsignedField(page.maxSpeed));
  s.rpmRange = tachometerRangeOf(readUnsignedField(page.maxRpm));
  s.rdln = std::min(readUnsignedField(page.redline), 8000);
  return unitsChanged;
}

void applyAdcRow(const AdcRow& row, AdcChannelConfig& channel) {
  // The type, not the index, marks an unassigned channel, since index 0 is also a valid row.
  channel.type = row.type;
  // "None" has no row in any table; its index is stored as the key's lowest value.
  channel.index = std::max(row.index, 0);
  channel.insta = row.code;
  channel.name = row.name;
  channel.filter = filterOfEntryText(row.filterText);
  channel.wbPref = row.wideband ? 1 : 0;
  channel.fpPref = row.fuel ? 1 : 0;
}

}  // namespace arv
