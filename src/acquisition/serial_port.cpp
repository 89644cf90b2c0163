// termios implementation of the serial port.
#include "acquisition/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/error_text.h"

namespace arv {

std::string devicePathForPort(const std::string& portName) {
  if (portName.size() < 4 || portName.size() > 9 || portName.compare(0, 3, "COM") != 0) {
    return portName;
  }
  long n = 0;
  for (size_t i = 3; i < portName.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(portName[i]))) return portName;
    n = n * 10 + (portName[i] - '0');
  }
  if (n < 1) return portName;
  return "/dev/ttyS" + std::to_string(n - 1);
}

std::string portOpenFailureText(const std::string& devicePath, int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "no permission to open " + devicePath +
             ": serial ports belong to the dialout group; run sudo usermod -aG dialout \"$USER\""
             " and log out and in again";
    case ENOTTY:
      return devicePath + " is not a serial port (no terminal device); refused as the port";
    case EBUSY:
      return devicePath + ": port in use by another program";
    default:
      return "cannot open " + devicePath + ": " + errorText(error);
  }
}

SerialPort::~SerialPort() { close(); }

PortOpenResult SerialPort::open(const std::string& devicePath) {
  close();
  // A file, folder or pipe is never opened: the start command would be written into it.
  struct stat st {};
  if (::stat(devicePath.c_str(), &st) == 0 && !S_ISCHR(st.st_mode)) {
    lastError_ = ENOTTY;
    return PortOpenResult::NotATerminal;
  }
  // Non-blocking for good: a port without carrier does not hang the open, and no read ever
  // waits (a pseudo-terminal's master ignores VMIN and VTIME).
  int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    lastError_ = errno;
    if (errno == EBUSY) return PortOpenResult::InUse;  // another program's TIOCEXCL
    return errno == EACCES || errno == EPERM ? PortOpenResult::NoPermission
                                             : PortOpenResult::NoDevice;
  }
  // Character devices that are no terminal (/dev/null, /dev/zero) would pass for a silent or a
  // flooding ECM.
  if (!::isatty(fd)) return refuse(fd, PortOpenResult::NotATerminal, ENOTTY);
  // /dev/ptmx makes a new master nobody talks to; the user's own terminal would get the start
  // command on the screen and be left raw.
  unsigned int ptyNumber = 0;
  if (ioctl(fd, TIOCGPTN, &ptyNumber) == 0 || tcgetsid(fd) == getsid(0)) {
    return refuse(fd, PortOpenResult::NotATerminal, ENOTTY);
  }
  // TIOCEXCL does not hold against the superuser; the lock does, between our programs.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return refuse(fd, PortOpenResult::InUse, EBUSY);
  fd_ = fd;
  savedValid_ = tcgetattr(fd_, &saved_) == 0;
  if (ioctl(fd_, TIOCEXCL) != 0 || applyLineSettings() != 0) {
    lastError_ = errno;
    return PortOpenResult::SetupFailed;
  }
  // A pseudo-terminal has no modem lines; that is no reason to refuse the link.
  int lines = TIOCM_DTR | TIOCM_RTS;
  (void)ioctl(fd_, TIOCMBIS, &lines);
  return PortOpenResult::Ok;
}

int SerialPort::applyLineSettings() {
  termios tio{};
  if (tcgetattr(fd_, &tio) != 0) return -1;
  // Only the fields that matter are changed; the rest keep what the driver reported.
  tio.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF | IXANY | INPCK | IGNPAR);
  tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CREAD | CLOCAL;
  tio.c_cc[VMIN] = 0;  // a read returns at once with whatever has arrived
  tio.c_cc[VTIME] = 0;
  tio.c_cc[VSTART] = 0;
  tio.c_cc[VSTOP] = 0;
  if (cfsetispeed(&tio, B57600) != 0 || cfsetospeed(&tio, B57600) != 0) return -1;
  return tcsetattr(fd_, TCSANOW, &tio);
}

PortOpenResult SerialPort::refuse(int fd, PortOpenResult result, int error) {
  ::close(fd);
  lastError_ = error;
  return result;
}

void SerialPort::close() {
  if (fd_ < 0) return;
  // The device is left as it was found (a terminal the user shares, an adapter's settings).
  if (savedValid_) (void)tcsetattr(fd_, TCSANOW, &saved_);
  savedValid_ = false;
  (void)ioctl(fd_, TIOCNXCL);  // so that the next open, ours or another program's, may succeed
  ::close(fd_);                // also drops the lock
  fd_ = -1;
}

long SerialPort::readAvailable(uint8_t* buffer, size_t capacity) {
  if (fd_ < 0) return -1;
  ssize_t n = ::read(fd_, buffer, capacity);
  if (n > 0) return n;
  if (n < 0 && errno != EAGAIN && errno != EINTR) {
    lastError_ = errno;  // EIO, ENXIO, ENODEV: hung up or unplugged
    return -1;
  }
  // A read of 0 is either "nothing yet" or a line that hung up; only poll tells them apart.
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
    lastError_ = EIO;
    return -1;
  }
  return 0;
}

int SerialPort::writeAll(const uint8_t* bytes, size_t length) {
  if (fd_ < 0) return -1;
  size_t done = 0;
  while (done < length) {
    ssize_t n = ::write(fd_, bytes + done, length - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, 1000) < 0 && errno != EINTR) {
        lastError_ = errno;
        return -1;
      }
      if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) {
        lastError_ = EIO;
        return -1;
      }
    } else {
      lastError_ = n < 0 ? errno : EIO;
      return -1;
    }
  }
  return 0;
}

}  // namespace arv
