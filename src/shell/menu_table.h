// The main menu: command identifiers, the fixed table of pull-downs, items and separators with
// their texts and initial grey states, and the CommPort items COM1 to COM40.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace arv {

namespace menu_id {
constexpr int kDataLog = 32771;
constexpr int kCloseDataLog = 32772;
constexpr int kHelp = 32774;
constexpr int kVantix = 32782;
constexpr int kTripInfo = 32783;
constexpr int kVeLearn = 32784;
constexpr int kPlayback = 32785;
constexpr int kStopPlayback = 32786;
constexpr int kPreferences = 32787;
constexpr int kLearnVe = 32791;
constexpr int kStopLearnVe = 32792;
constexpr int kSpkKnock = 32795;
constexpr int kMalfCodes = 32806;
constexpr int kAnalysis = 32808;
constexpr int kQuickLabel = 32809;
constexpr int kQuickVtx = 32810;
constexpr int kQuickTrip = 32811;
constexpr int kQuickVe = 32812;
constexpr int kQuickSpk = 32813;
constexpr int kBankSelect = 32819;
constexpr int kFlash = 32821;
constexpr int kDiagnostic = 32824;
constexpr int kQuickDiag = 32825;
constexpr int kUserDevices = 32826;
constexpr int kGraph = 32900;      // the log graph beside the analysis display
constexpr int kTable = 32901;      // the log table beside it
constexpr int kOtherPort = 32950;  // a port typed by its path, at the end of the CommPort menu
constexpr int kAbout = 104;
constexpr int kExit = 105;
// Ports found on the machine follow the fixed items, numbered from here.
constexpr int kFirstDetectedPort = 33000;
constexpr int kMaxDetectedPorts = 64;
}  // namespace menu_id

constexpr int kCommPortCount = 40;

// The stop item is created as "St&op Learn VE" and rewritten so when learning is switched on.
constexpr const char* kStopVeLearnRunningText = "St&op VeLearn";

enum class MenuEntryKind {
  Popup,  // opens a pull-down (or a sub-menu inside one); ends at the matching PopupEnd
  PopupEnd,
  Item,  // a command
  Separator,
  CommPorts,  // where the CommPort items go: COM1 to COM40 and the ports found on the machine
};

struct MenuEntry {
  MenuEntryKind kind;
  int id;  // 0 for pull-downs and separators
  const char* text;
  bool grey;      // the state in the menu resource
  bool disabled;  // not selectable but drawn as normal text (the quick-display label)
};

// The menu bar from left to right, pull-downs in order with their items.
std::span<const MenuEntry> mainMenu();

// The menu identifier of COM1 .. COM40, or 0 for another number.
int commPortMenuId(int number);
// The port number 1 .. 40 of a CommPort identifier.
std::optional<int> commPortNumber(int id);
// "COM&1" .. "COM&9", "COM1&0", "COM11" .. "COM40".
std::string commPortMenuText(int number);

}  // namespace arv
