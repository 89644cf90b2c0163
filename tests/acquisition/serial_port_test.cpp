// The termios port over a real pseudo-terminal: names, line settings, reads and hang-ups.
#include "acquisition/serial_port.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>

#include "support/link_peer.h"

namespace arv {
namespace {

using test::Bytes;
using test::PtyPeer;

TEST(PortNames, comNamesMapToTheStandardPortsAndPathsStayAsGiven) {
  struct Case {
    const char* name;
    const char* path;
  } cases[] = {{"COM1", "/dev/ttyS0"},
               {"COM2", "/dev/ttyS1"},
               {"COM10", "/dev/ttyS9"},
               {"COM40", "/dev/ttyS39"},
               {"/dev/ttyUSB0", "/dev/ttyUSB0"},
               {"/dev/pts/7", "/dev/pts/7"},
               {"COM0", "COM0"},
               {"COM", "COM"},
               {"COM1x", "COM1x"},
               {"com3", "com3"},
               {"COM123456789012", "COM123456789012"}};
  for (const Case& c : cases) EXPECT_EQ(devicePathForPort(c.name), c.path) << c.name;
}

TEST(SerialPortOnPty, opensExclusiveRaw57600EightNOneWithReadsThatReturnAtOnce) {
  PtyPeer peer;
  ASSERT_TRUE(peer.ok());
  SerialPort port;
  ASSERT_EQ(port.open(peer.slavePath()), PortOpenResult::Ok);  // no modem lines on a pty

  termios tio{};
  ASSERT_EQ(tcgetattr(port.fd(), &tio), 0);
  EXPECT_EQ(cfgetispeed(&tio), B57600);
  EXPECT_EQ(cfgetospeed(&tio), B57600);
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u);
  EXPECT_EQ(tio.c_cc[VMIN], 0);
  EXPECT_EQ(tio.c_cc[VTIME], 0);
  int exclusive = 0;
  ASSERT_EQ(ioctl(port.fd(), TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 1);

  uint8_t buffer[64];
  EXPECT_EQ(port.readAvailable(buffer, sizeof buffer), 0);  // nothing waiting: no wait either
}

TEST(SerialPortOnPty, bytesPassUnchangedBothWays) {
  PtyPeer peer;
  SerialPort port;
  ASSERT_EQ(port.open(peer.slavePath()), PortOpenResult::Ok);
  // Bytes a cooked line would alter: CR, LF, XON, XOFF, ^C, 0xFF, NUL.
  Bytes tricky{0x0D, 0x0A, 0x11, 0x13, 0x03, 0xFF, 0x00, 0x55, 0xAA, 0x04, 0x1A};
  peer.send(tricky);
  Bytes got;
  test::waitUntil(
      [&] {
        uint8_t buffer[64];
        long n = port.readAvailable(buffer, sizeof buffer);
        if (n > 0) got.insert(got.end(), buffer, buffer + n);
        return got.size() >= tricky.size();
      },
      2000);
  EXPECT_EQ(got, tricky);

  ASSERT_EQ(port.writeAll(tricky.data(), tricky.size()), 0);
  EXPECT_EQ(peer.receive(tricky.size(), 2000), tricky);
}

TEST(SerialPortOnPty, hangUpIsAReadFailureAfterTheLastBytes) {
  PtyPeer peer;
  SerialPort port;
  ASSERT_EQ(port.open(peer.slavePath()), PortOpenResult::Ok);
  peer.hangUp();
  uint8_t buffer[16];
  EXPECT_EQ(port.readAvailable(buffer, sizeof buffer), -1);
  EXPECT_EQ(port.writeAll(buffer, 4), -1);
}

TEST(SerialPortOnPty, missingDeviceGivesNoHandleAndCloseFreesTheDevice) {
  SerialPort port;
  EXPECT_EQ(port.open("/nonexistent/ttyX"), PortOpenResult::NoDevice);
  EXPECT_FALSE(port.isOpen());

  PtyPeer peer;
  ASSERT_EQ(port.open(peer.slavePath()), PortOpenResult::Ok);
  port.close();
  EXPECT_TRUE(peer.waitSlaveClosed(1000));
  SerialPort again;
  EXPECT_EQ(again.open(peer.slavePath()), PortOpenResult::Ok);
}

TEST(SerialPortOnPty, aDeviceThatIsNoTerminalFailsItsSetupButKeepsTheHandle) {
  SerialPort port;
  EXPECT_EQ(port.open("/dev/null"), PortOpenResult::SetupFailed);
  EXPECT_TRUE(port.isOpen());
}

}  // namespace
}  // namespace arv
