// The desktop program's few command-line options: the flash tools for owners of the ECM's Flash
// edition, and unattended runs (screenshots under a virtual display, measurements). The
// program's settings all come from its configuration file.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace arv {

struct LaunchOptions {
  bool flashTools = false;  // --flash-tools: "&Flash" and "&Bank Select" in the live displays
  std::string port;         // --port PATH: the serial port for this run, kept in [PORT]
  std::optional<double> screenshotAfterSeconds;  // --screenshot-after SECONDS FILE
  std::string screenshotPath;
  std::optional<double> quitAfterSeconds;  // --quit-after SECONDS: closes the window
  // Options that print or write something and end without opening the window.
  bool version = false;         // --version
  std::optional<int> iconSize;  // --write-icon SIZE FILE: the icon as a PNG file
  std::string iconPath;
};

constexpr const char* kLaunchUsage =
    "usage: vantix [--flash-tools] [--port PATH] [--screenshot-after SECONDS FILE]\n"
    "              [--quit-after SECONDS]\n"
    "       vantix --version | --write-icon SIZE FILE";

constexpr const char* kLaunchHelp =
    "usage: vantix [--flash-tools] [--port PATH] [--screenshot-after SECONDS FILE]\n"
    "              [--quit-after SECONDS]\n"
    "       vantix --version | --write-icon SIZE FILE\n"
    "\n"
    "The desktop program of the ARV engine-control unit. Settings come from ARV_Vantix.cfg.\n"
    "\n"
    "  --flash-tools                    offer Display > Flash (programming and reading the\n"
    "                                   calibration banks of a Flash-edition ECM) and\n"
    "                                   Display > Bank Select in the live displays\n"
    "  --port PATH                      use the serial port PATH (a device such as\n"
    "                                   /dev/ttyUSB0, or COM1 to COM40), kept as the\n"
    "                                   configured port\n"
    "  --screenshot-after SECONDS FILE  save a PNG picture of the window after SECONDS\n"
    "  --quit-after SECONDS             close the window after SECONDS\n"
    "  --version                        print the program's version\n"
    "  --write-icon SIZE FILE           write the program's icon, SIZE pixels square, as PNG\n"
    "  --help                           show this text\n";

// Whether the arguments ask for the help text (--help or -h), which is shown before anything else.
bool wantsHelp(const std::vector<std::string>& args);

// Whether an argument is one that Qt's application object takes for itself (-platform, -style,
// -display, ... also spelled with two dashes or with =VALUE).
bool isQtOption(const std::string& arg);

// The options after the program name; nothing when they are not understood, with the reason in
// *problem when given. Arguments that Qt takes for itself have been removed from argv already.
std::optional<LaunchOptions> parseLaunchOptions(const std::vector<std::string>& args,
                                                std::string* problem = nullptr);

}  // namespace arv
