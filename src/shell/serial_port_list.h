// The serial ports present on this machine, for the CommPort menu: USB adapters (ttyUSB), modems
// and USB-CDC devices (ttyACM), and the ttyS ports that have a UART behind them.
#pragma once

#include <string>
#include <vector>

namespace arv {

// Device paths ("/dev/ttyUSB0"), sorted by kind and then by number. sysClassTty is the sysfs
// folder of the tty class; a port counts when its entry there has a "device" link, and a ttyS
// port only when its "type" is not 0 (no UART found).
std::vector<std::string> detectSerialPorts(const std::string& sysClassTty = "/sys/class/tty");

}  // namespace arv
