// The serial port to the ECM over POSIX termios: raw 57600 8N1, no flow control, a non-blocking
// descriptor whose reads return at once with whatever has arrived. Works on real ports, USB
// adapters and pseudo-terminals; the line settings found are put back when the port closes.
#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace arv {

// "COMn" names the n-th standard port (/dev/ttyS<n-1>); anything else is taken as a device path.
std::string devicePathForPort(const std::string& portName);

enum class PortOpenResult {
  Ok,
  NoDevice,      // the device could not be opened: no handle
  NoPermission,  // the device is there but the user may not open it: no handle
  NotATerminal,  // no terminal device (a file, /dev/null), a pseudo-terminal's master side or
                 // the program's own controlling terminal: refused, no handle
  InUse,         // another program has the port: refused, no handle
  SetupFailed,   // a terminal, but its line settings could not be applied: the handle stays open
};

// One line for the user on why PATH could not be opened as the port, from the errno of the failed
// open (EACCES names the dialout group and the fix; ENOTTY says the path is no serial port; EBUSY
// that another program has it).
std::string portOpenFailureText(const std::string& devicePath, int error);

class SerialPort {
 public:
  SerialPort() = default;
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens the device exclusively (TIOCEXCL, and a lock that also holds against the superuser)
  // and applies the line settings. Any open handle is closed first. Anything but a terminal
  // device is refused before a byte could reach it.
  PortOpenResult open(const std::string& devicePath);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Reads whatever has arrived, up to capacity bytes, without waiting. Returns the byte count
  // (0 when nothing is waiting) or -1 when the line hung up or the device vanished.
  long readAvailable(uint8_t* buffer, size_t capacity);

  // Writes every byte, waiting as long as the driver needs. Returns 0, or -1 on failure.
  int writeAll(const uint8_t* bytes, size_t length);

  // errno of the last failed call, for messages.
  int lastError() const { return lastError_; }

 private:
  int applyLineSettings();
  PortOpenResult refuse(int fd, PortOpenResult result, int error);
  int fd_ = -1;
  termios saved_{};  // the settings found at open, put back at close
  bool savedValid_ = false;
  int lastError_ = 0;
};

}  // namespace arv
