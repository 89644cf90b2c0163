// The main menu's fixed table and the CommPort numbering.
#include "shell/menu_table.h"

#include <array>

namespace arv {
namespace {

using enum MenuEntryKind;
namespace id = menu_id;

// Builds one selectable command. Its last field stays false, so an entry that is disabled yet
// drawn as normal text, such as the quick-display label, is spelled out as a MenuEntry instead.
constexpr MenuEntry item(int commandId, const char* text, bool grey = false) {
  return {Item, commandId, text, grey, false};
}
constexpr MenuEntry popup(const char* text) { return {Popup, 0, text, false, false}; }
constexpr MenuEntry kEnd{PopupEnd, 0, "", false, false};
constexpr MenuEntry kSeparator{Separator, 0, "", false, false};

// Nesting is carried by position alone: CommPort opens inside File, so its kEnd closes the
// sub-menu and a later one closes File. Dropping a kEnd would put the entries after it into the
// wrong pull-down. The quick-display entries follow the kEnd of Help and so stand on the bar
// itself.
constexpr std::array kMainMenu = {
    popup("&File"),
    popup("&CommPort"),
    MenuEntry{CommPorts, 0, "", false, false},
    kSeparator,
    item(id::kOtherPort, "&Other Port..."),
    kEnd,
    kSeparator,
    item(id::kDataLog, "&DataLog..."),
    item(id::kCloseDataLog, "Close DataLo&g", true),
    kSeparator,
    item(id::kPlayback, "&Playback..."),
    item(id::kStopPlayback, "&Stop Playback", true),
    kSeparator,
    item(id::kLearnVe, "&Learn VE..."),
    item(id::kStopLearnVe, "St&op Learn VE", true),
    kSeparator,
    item(id::kPreferences, "Pre&ferences..."),
    item(id::kUserDevices, "&User Devices..."),
    kSeparator,
    item(id::kExit, "E&xit"),
    kEnd,
    popup("&Display"),
    item(id::kVantix, "&Vantix", true),
    item(id::kTripInfo, "&Trip Info"),
    item(id::kVeLearn, "&VE Learn"),
    item(id::kSpkKnock, "&SPK Knock"),
    item(id::kDiagnostic, "&Diagnostic"),
    kSeparator,
    item(id::kMalfCodes, "&Malf Codes"),
    item(id::kBankSelect, "&Bank Select"),
    kSeparator,
    item(id::kFlash, "&Flash"),
    item(id::kAnalysis, "&Analysis"),
    kSeparator,
    item(id::kGraph, "&Graph", true),
    item(id::kTable, "Ta&ble", true),
    kEnd,
    popup("&Help"),
    item(id::kHelp, "&Help"),
    item(id::kAbout, "&About"),
    kEnd,
    MenuEntry{Item, id::kQuickLabel, "         Quick Display Selections ->", false, true},
    item(id::kQuickVtx, "&VTX"),
    item(id::kQuickTrip, "&TRIP"),
    item(id::kQuickVe, "&VE"),
    item(id::kQuickSpk, "&SPK"),
    item(id::kQuickDiag, "DIA&G"),
};

// COM1-COM6, COM7-COM10 and COM11-COM40 were added to the menu at different times and carry
// three runs of identifiers.
constexpr int kFirstRunBase = 32775;   // COM1 = 32776
constexpr int kSecondRunBase = 32807;  // COM7 = 32814
constexpr int kThirdRunBase = 32816;   // COM11 = 32827

}  // namespace

// The span points into a constant array of static storage, so it stays valid for the whole run.
std::span<const MenuEntry> mainMenu() { return kMainMenu; }

int commPortMenuId(int number) {
  if (number >= 1 && number <= 6) return kFirstRunBase + number;
  if (number >= 7 && number <= 10) return kSecondRunBase + number;
  if (number >= 11 && number <= kCommPortCount) return kThirdRunBase + number;
  return 0;
}

std::optional<int> commPortNumber(int id) {
  for (int base : {kFirstRunBase, kSecondRunBase, kThirdRunBase}) {
    const int number = id - base;
    // Subtracting a base gives only a candidate, which must map back to the same identifier. 32785
    // (Playback) less the first base is 10, but COM10 is 32817, so the candidate is dropped and
    // the next base is tried.
    if (commPortMenuId(number) == id) return number;
  }
  return std::nullopt;
}

// The ampersand marks the access key: digits 1 to 9, then 0 for COM10. From COM11 on there is
// none, as the ten digits are used up.
std::string commPortMenuText(int number) {
  if (number <= 9) return "COM&" + std::to_string(number);
  if (number == 10) return "COM1&0";
  return "COM" + std::to_string(number);
}

}  // namespace arv
