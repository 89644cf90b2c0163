// The termios port over a real pseudo-terminal: names, line settings, reads and hang-ups, and
// the paths refused as a port.
#include "acquisition/serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/arvtool_process.h"
#include "support/link_peer.h"
#include "support/test_files.h"

namespace arv {
namespace {

using test::Bytes;
using test::PtyPeer;

// Opens SerialPort on the slave end of a pseudo-terminal and uses PtyPeer at the other end to
// send, receive and hang up, so the kernel's own terminal code takes part. An open gives a
// PortOpenResult; when it is refused, the port must hold no handle, and lastError() feeds
// portOpenFailureText(). Reads tell three cases apart: a positive count, 0 for nothing waiting and
// -1 for a lost line.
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
  // COMn becomes ttyS(n-1), so COM10 gives /dev/ttyS9. A number below 1, trailing text, lower case
  // or a number too long for an int leaves the name as it was.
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
  // With both at 0 a read returns at once with whatever has arrived, which lets the read below
  // come back with 0 instead of blocking.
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
  // A pseudo-terminal may hand the bytes over in pieces, so they are gathered until all eleven are
  // there or two seconds have passed.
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
  // The loss must not look like 0, which stands for an idle line; a caller that polls would
  // otherwise wait on a dead device.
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

TEST(SerialPortRefusal, anythingButATerminalIsRefusedWithoutAHandleAndLeftUntouched) {
  test::ScratchFolder folder;
  const std::string victim = folder.path("victim.dat");
  const std::string content = "a log the user keeps\r\n";
  test::writeTextFile(victim, content);
  const std::string fifo = folder.path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Nobody holds the other end of the FIFO, so an open that waited for a partner would hang the
  // test.
  for (const std::string& path :
       {victim, folder.path(""), fifo, std::string("/dev/null"), std::string("/dev/zero")}) {
    SerialPort port;
    EXPECT_EQ(port.open(path), PortOpenResult::NotATerminal) << path;
    EXPECT_FALSE(port.isOpen()) << path;
    EXPECT_EQ(port.lastError(), ENOTTY) << path;
    EXPECT_NE(portOpenFailureText(path, port.lastError()).find("not a serial port"),
              std::string::npos);
  }
  EXPECT_EQ(test::readTextFile(victim), content);
}

// Terminals that are no port: a pseudo-terminal's master side (reads there would wait for
// ever) and the program's own controlling terminal (the start command would reach the screen).
TEST(SerialPortRefusal, aPtyMasterAndTheControllingTerminalAreRefused) {
  for (const char* path : {"/dev/ptmx", "/dev/pts/ptmx"}) {
    SerialPort port;
    EXPECT_EQ(port.open(path), PortOpenResult::NotATerminal) << path;
    EXPECT_FALSE(port.isOpen());
  }
  PtyPeer peer;
  ASSERT_TRUE(peer.ok());
  // A child in a session of its own whose controlling terminal is the pty.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setsid() < 0) _exit(3);
    const int tty = ::open(peer.slavePath().c_str(), O_RDWR);
    if (tty < 0 || ioctl(tty, TIOCSCTTY, 0) != 0) _exit(4);
    for (const std::string& path : {std::string("/dev/tty"), peer.slavePath()}) {
      SerialPort port;
      if (port.open(path) != PortOpenResult::NotATerminal || port.isOpen()) _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // No one's terminal any more: a port like any other.
  SerialPort port;
  EXPECT_EQ(port.open(peer.slavePath()), PortOpenResult::Ok);
}

// A second program on the same port is refused, also as the superuser, whom TIOCEXCL lets in.
TEST(SerialPortRefusal, aPortAnotherProgramHasIsInUse) {
  PtyPeer peer;
  ASSERT_TRUE(peer.ok());
  SerialPort first;
  ASSERT_EQ(first.open(peer.slavePath()), PortOpenResult::Ok);
  SerialPort second;
  EXPECT_EQ(second.open(peer.slavePath()), PortOpenResult::InUse);
  EXPECT_FALSE(second.isOpen());
  EXPECT_EQ(second.lastError(), EBUSY);
  EXPECT_EQ(portOpenFailureText(peer.slavePath(), EBUSY),
            peer.slavePath() + ": port in use by another program");
  first.close();
  EXPECT_EQ(second.open(peer.slavePath()), PortOpenResult::Ok);
}

// The port's settings are put back when it closes: a terminal shared with the user is not left
// raw, without echo, at 57600 baud.
TEST(SerialPortOnPty, theLineSettingsFoundAreRestoredOnClose) {
  PtyPeer peer;
  ASSERT_TRUE(peer.ok());
  const int watcher = ::open(peer.slavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(watcher, 0);
  termios before{};
  ASSERT_EQ(tcgetattr(watcher, &before), 0);
  before.c_lflag |= ECHO | ICANON;
  cfsetispeed(&before, B9600);
  cfsetospeed(&before, B9600);
  ASSERT_EQ(tcsetattr(watcher, TCSANOW, &before), 0);
  {
    SerialPort port;
    ASSERT_EQ(port.open(peer.slavePath()), PortOpenResult::Ok);
    termios during{};
    ASSERT_EQ(tcgetattr(watcher, &during), 0);
    EXPECT_EQ(during.c_lflag & ECHO, 0u);
  }
  termios after{};
  ASSERT_EQ(tcgetattr(watcher, &after), 0);
  ::close(watcher);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(cfgetispeed(&after), B9600);
}

TEST(SerialPortRefusal, aPortTheUserMayNotOpenSaysSoAndNamesTheDialoutFix) {
  PtyPeer peer;
  ASSERT_TRUE(peer.ok());
  ASSERT_EQ(chmod(peer.slavePath().c_str(), 0600), 0);
  // The superuser opens anything: the check runs in a child that gives that up.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child reports through its exit code: 0 when the checks hold, 1 when one fails, 3 or 4 when
  // its rights could not be dropped. _exit keeps it from running the test program's own cleanup.
  if (child == 0) {
    // An ordinary user owns the pseudo-terminal and could still open it with mode 0600, so the
    // owner's access is taken away too.
    if (geteuid() != 0 && chmod(peer.slavePath().c_str(), 0) != 0) _exit(4);
    // The group goes first, since after setuid the process may no longer change it. Mode 0600
    // gives a different user no access, whatever groups remain.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    SerialPort port;
    const bool refused = port.open(peer.slavePath()) == PortOpenResult::NoPermission;
    const std::string text = portOpenFailureText(peer.slavePath(), port.lastError());
    const bool named = text.find("dialout") != std::string::npos &&
                       text.find("sudo usermod -aG dialout \"$USER\"") != std::string::npos &&
                       text.find(peer.slavePath()) != std::string::npos;
    _exit(refused && !port.isOpen() && named ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace arv
