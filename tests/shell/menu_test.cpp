// The main menu as the user sees it: pull-downs and items in order with their texts and
// separators, the CommPort items with the ports found on the machine, the initial grey states,
// and the items of displays that are not built in yet staying grey and inert.
#include <gtest/gtest.h>

#include <QMenu>
#include <filesystem>
#include <fstream>

#include "desktop_rig.h"
#include "shell/menu_table.h"
#include "shell/serial_port_list.h"

namespace arv {
namespace {

namespace id = menu_id;
using test::DesktopRig;

// The texts of a menu's actions in order, "-" for a separator.
std::vector<std::string> texts(const QList<QAction*>& actions) {
  std::vector<std::string> out;
  // A separator is recognised by its flag and not by its text. The ampersands that mark the
  // mnemonics stay in the texts, so the expected lists below pin the mnemonics as well as the
  // words.
  for (const QAction* a : actions) out.push_back(a->isSeparator() ? "-" : a->text().toStdString());
  return out;
}

// Looks only at the actions it is given, not inside their sub-menus, and the title must match with
// its ampersand. Null means that no such pull-down stands there, which callers can assert on
// before they list its actions.
QMenu* subMenu(const QList<QAction*>& actions, const QString& title) {
  for (QAction* a : actions) {
    if (a->menu() != nullptr && a->text() == title) return a->menu();
  }
  return nullptr;
}

// The identifiers are not one continuous range: COM1 to COM6 take 32776 to 32781, COM7 to COM10
// take 32814 to 32817, and COM11 to COM40 take 32827 to 32856. The rows pick the ends of these
// runs, where a wrong offset would show first. The mnemonic sits on the last digit up to COM10,
// and the rows from COM11 on have none.
TEST(CommPortItems, carryTheirThreeRunsOfIdentifiersAndMnemonics) {
  struct Case {
    int number, id;
    const char* text;
  };
  for (const Case& c : {Case{1, 32776, "COM&1"}, Case{6, 32781, "COM&6"}, Case{7, 32814, "COM&7"},
                        Case{9, 32816, "COM&9"}, Case{10, 32817, "COM1&0"},
                        Case{11, 32827, "COM11"}, Case{40, 32856, "COM40"}}) {
    EXPECT_EQ(commPortMenuId(c.number), c.id) << c.number;
    EXPECT_EQ(commPortNumber(c.id), c.number) << c.id;
    EXPECT_EQ(commPortMenuText(c.number), c.text);
  }
  // These are the neighbours just outside each run: 32775 and 32782 around the first, 32813 and
  // 32818 around the second, 32826 and 32857 around the third. They must give an empty result,
  // since other menu items may use the identifiers in the gaps.
  for (int notAPort : {32775, 32782, 32813, 32818, 32826, 32857}) {
    EXPECT_FALSE(commPortNumber(notAPort).has_value()) << notAPort;
  }
  // Numbers on either side of 1 to 40 give 0, so 0 has to stay unused as the identifier of a port
  // item.
  EXPECT_EQ(commPortMenuId(0), 0);
  EXPECT_EQ(commPortMenuId(41), 0);
}

TEST(MainMenu, pullDownsItemsAndSeparatorsStandInOrder) {
  DesktopRig rig;
  const QList<QAction*> bar = rig.window().menuBar()->actions();
  // The quick selections are actions directly on the bar, after the pull-downs, and the label's
  // leading blanks are part of the comparison.
  EXPECT_EQ(texts(bar), (std::vector<std::string>{"&File", "&Display", "&Help",
                                                  "         Quick Display Selections ->", "&VTX",
                                                  "&TRIP", "&VE", "&SPK", "DIA&G"}));
  QMenu* file = subMenu(bar, "&File");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(texts(file->actions()),
            (std::vector<std::string>{"&CommPort", "-", "&DataLog...", "Close DataLo&g", "-",
                                      "&Playback...", "&Stop Playback", "-", "&Learn VE...",
                                      "St&op Learn VE", "-", "Pre&ferences...", "&User Devices...",
                                      "-", "E&xit"}));
  QMenu* display = subMenu(bar, "&Display");
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(texts(display->actions()),
            (std::vector<std::string>{"&Vantix", "&Trip Info", "&VE Learn", "&SPK Knock",
                                      "&Diagnostic", "-", "&Malf Codes", "&Bank Select", "-",
                                      "&Flash", "&Analysis", "-", "&Graph", "Ta&ble"}));
  QMenu* help = subMenu(bar, "&Help");
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(texts(help->actions()), (std::vector<std::string>{"&Help", "&About"}));

  QMenu* ports = subMenu(file->actions(), "&CommPort");
  ASSERT_NE(ports, nullptr);
  const std::vector<std::string> portTexts = texts(ports->actions());
  // Forty COM names, one separator and "&Other Port..." make 42. Item i holds COM(i+1), so index 9
  // is COM10 and index 39 is COM40.
  ASSERT_EQ(portTexts.size(), 42u);  // no ports on this machine in the test
  EXPECT_EQ(portTexts[0], "COM&1");
  EXPECT_EQ(portTexts[9], "COM1&0");
  EXPECT_EQ(portTexts[39], "COM40");
  EXPECT_EQ(portTexts[40], "-");
  EXPECT_EQ(portTexts[41], "&Other Port...");
}

TEST(MainMenu, theQuickDisplayLabelCannotBeChosen) {
  DesktopRig rig;
  QAction* label = rig.window().menu().action(id::kQuickLabel);
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->isEnabled());
  // False is the same answer that an identifier unknown to the menu gets, so the label is no
  // command even when its identifier is sent directly.
  EXPECT_FALSE(rig.shell().dispatchMenuCommand(id::kQuickLabel));
}

TEST(MainMenu, itemsOfPartsNotBuiltInStayGreyAndDoNothing) {
  DesktopRig rig;
  // Starting from a known display mode makes an unwanted switch by one of the inert items visible.
  rig.shell().switchDisplay(id::kVantix);
  for (int item : {id::kFlash, id::kBankSelect}) {
    EXPECT_TRUE(rig.grey(item)) << item;
    EXPECT_TRUE(rig.shell().dispatchMenuCommand(item)) << item;  // a menu command, ignored
    EXPECT_EQ(rig.program().state.displayMode.load(), DisplayMode::Main) << item;
  }
  // A display's pull-down item and its quick selection have separate identifiers, so both must be
  // checked for their grey state. COM1 and COM40 stand for the two ends of the port items.
  for (int item :
       {id::kQuickVtx,     id::kQuickDiag,   id::kDiagnostic, id::kTripInfo,    id::kQuickTrip,
        id::kSpkKnock,     id::kQuickSpk,    id::kVeLearn,    id::kQuickVe,     id::kLearnVe,
        id::kDataLog,      id::kPlayback,    id::kHelp,       id::kAbout,       id::kMalfCodes,
        id::kExit,         id::kPreferences, id::kAnalysis,   id::kUserDevices, commPortMenuId(1),
        commPortMenuId(40)}) {
    EXPECT_FALSE(rig.grey(item)) << item;
  }
  EXPECT_FALSE(rig.shell().dispatchMenuCommand(12345));  // not the menu's: default handling
}

TEST(MainMenu, choosingAnItemRunsItsCommand) {
  DesktopRig rig;
  rig.shell().switchDisplay(id::kVantix);
  // Triggering the action itself, instead of calling the dispatcher, also covers the connection
  // from the Qt menu to the command.
  rig.window().menu().action(id::kQuickDiag)->trigger();
  EXPECT_EQ(rig.program().state.displayMode.load(), DisplayMode::Diagnostics);
  rig.window().menu().action(commPortMenuId(7))->trigger();
  EXPECT_EQ(rig.program().settings.port, "COM7");
  // The choice is in the saved configuration while the window is still open, so it does not wait
  // for the program to exit.
  EXPECT_NE(rig.configText().find("[PORT] COM7\r\n"), std::string::npos);
}

// A sysfs tty folder with the entries a machine shows.
class FakeSysfs {
 public:
  explicit FakeSysfs(const std::string& root) : root_(root) {}
  void port(const std::string& name, bool device, std::optional<int> type = std::nullopt) {
    // This also creates the root folder on the first call. A port without a type gets no type file
    // at all, which differs from a type of 0.
    std::filesystem::create_directories(root_ + "/" + name);
    if (device) std::filesystem::create_directories(root_ + "/" + name + "/device");
    if (type) std::ofstream(root_ + "/" + name + "/type") << *type << "\n";
  }

 private:
  std::string root_;
};

TEST(SerialPortList, findsAdaptersModemsAndTheSerialPortsWithAUart) {
  test::ScratchFolder folder;
  const std::string root = folder.path("tty");
  FakeSysfs sys(root);
  sys.port("ttyUSB10", true);
  sys.port("ttyUSB0", true);
  sys.port("ttyACM1", true);
  sys.port("ttyS0", true, 4);   // a 16550A answered
  sys.port("ttyS1", true, 0);   // a legacy slot without a UART
  sys.port("ttyS2", false, 4);  // not a device
  sys.port("tty3", true);       // a virtual console
  sys.port("ttyUSBx", true);    // not a numbered port
  // The order is neither that of creation nor alphabetical: the ttyS ports come first, then
  // ttyUSB, then ttyACM, and ttyUSB0 precedes ttyUSB10 although it was created later.
  EXPECT_EQ(detectSerialPorts(root), (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyUSB0",
                                                               "/dev/ttyUSB10", "/dev/ttyACM1"}));
  EXPECT_TRUE(detectSerialPorts(folder.path("missing")).empty());
}

TEST(SerialPortList, detectedPortsFollowCom40AndSelectTheirPath) {
  test::ScratchFolder folder;
  FakeSysfs sys(folder.path("tty"));
  sys.port("ttyUSB0", true);
  sys.port("ttyACM0", true);
  DesktopRig rig(std::nullopt, folder.path("tty"));
  QMenu* file = subMenu(rig.window().menuBar()->actions(), "&File");
  QMenu* ports = subMenu(file->actions(), "&CommPort");
  const std::vector<std::string> portTexts = texts(ports->actions());
  // Two detected ports raise the count from 42 to 44. They take indexes 40 and 41, which leaves 42
  // for the separator and moves "&Other Port..." to 43.
  ASSERT_EQ(portTexts.size(), 44u);
  EXPECT_EQ(portTexts[40], "/dev/ttyUSB0");
  EXPECT_EQ(portTexts[41], "/dev/ttyACM0");
  EXPECT_EQ(portTexts[43], "&Other Port...");
  rig.shell().switchDisplay(id::kVantix);
  // Detected ports are numbered from kFirstDetectedPort in the order of the list, so an offset of
  // 1 is the second one, ttyACM0.
  rig.window().menu().action(id::kFirstDetectedPort + 1)->trigger();
  EXPECT_EQ(rig.program().settings.port, "/dev/ttyACM0");
  EXPECT_EQ(rig.program().comm.portPath(), "/dev/ttyACM0");
  EXPECT_NE(rig.configText().find("[PORT] /dev/ttyACM0\r\n"), std::string::npos);
}

// Any path can be typed as the port; it is kept as the menu's ports are. What is neither a path
// nor COM1 to COM40 is refused with a message and changes nothing, as does a cancel.
TEST(SerialPortList, otherPortTakesATypedPathOrComName) {
  DesktopRig rig;
  rig.shell().switchDisplay(id::kVantix);
  const std::string before = rig.program().settings.port;
  // Each trigger of the menu item uses up one answer, in this order: a cancel, two refused names,
  // a path with blanks around it, and a COM name.
  rig.dialogs.textAnswers = {
      std::nullopt, std::string("ttyUSB0"), std::string("COM41"),
      std::string("  /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 "),
      std::string("COM7")};
  QAction* other = rig.window().menu().action(id::kOtherPort);
  ASSERT_NE(other, nullptr);
  other->trigger();  // cancelled
  EXPECT_EQ(rig.program().settings.port, before);
  EXPECT_TRUE(rig.dialogs.messages.empty());
  ASSERT_EQ(rig.dialogs.textRequests.size(), 1u);
  // The prompt starts with the port now in use.
  EXPECT_EQ(rig.dialogs.textRequests[0].proposedText, before);
  // The first name lacks its folder and so is not a path; the second is one past the highest COM
  // number.
  for (int refused = 0; refused < 2; ++refused) other->trigger();
  EXPECT_EQ(rig.program().settings.port, before);
  ASSERT_EQ(rig.dialogs.messages.size(), 2u);
  EXPECT_NE(rig.dialogs.messages[0].text.find("\"ttyUSB0\" is not a port"), std::string::npos);
  EXPECT_NE(rig.dialogs.messages[1].text.find("\"COM41\""), std::string::npos);

  other->trigger();
  const std::string byId = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
  // The blanks typed before and after the path are gone from both the setting and the path given
  // to the link.
  EXPECT_EQ(rig.program().settings.port, byId);
  EXPECT_EQ(rig.program().comm.portPath(), byId);
  other->trigger();
  EXPECT_EQ(rig.program().settings.port, "COM7");
  EXPECT_NE(rig.configText().find("[PORT] COM7\r\n"), std::string::npos);
}

}  // namespace
}  // namespace arv
