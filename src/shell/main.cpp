// The desktop program's entry point: the application object, number formats that do not follow
// the user's locale, the start-up, and the message loop.
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_replace.h"
#include "platform/qt/qt_text.h"
#include "platform/stderr_print.h"
#include "shell/app_icon.h"
#include "shell/desktop.h"
#include "shell/launch_options.h"
#include "shell/stop_signals.h"

namespace {

void scheduleUnattended(const arv::LaunchOptions& options, arv::MainWindow& window) {
  if (options.screenshotAfterSeconds) {
    const std::string path = options.screenshotPath;
    QTimer::singleShot(static_cast<int>(*options.screenshotAfterSeconds * 1000), &window,
                       [&window, path] {
                         const bool saved = window.grab().save(arv::pathToQString(path), "PNG");
                         arv::printStderr(saved ? "vantix: screenshot saved to %s\n"
                                                : "vantix: cannot save a screenshot to %s\n",
                                          path.c_str());
                       });
  }
  if (options.quitAfterSeconds) {
    QTimer::singleShot(static_cast<int>(*options.quitAfterSeconds * 1000), &window,
                       [&window] { window.close(); });
  }
}

// The icon as a PNG file; 0, or 1 after a line with the system's reason.
int writeIcon(int size, const std::string& path) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  arv::appIconImage(size).save(&buffer, "PNG");
  const arv::ReplaceResult written =
      arv::replaceFile(path, std::string_view(png.constData(), static_cast<size_t>(png.size())));
  if (!written.ok()) {
    arv::printStderr("vantix: cannot write %s: %s\n", path.c_str(), written.reason.c_str());
    return 1;
  }
  return 0;
}

// 0 when standard output took what was WRITTEN, else 1 after saying so.
int stdoutStatus(bool written) {
  if (written && std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
  arv::printStderr("vantix: cannot write standard output\n");
  return 1;
}

// --version and --write-icon need no window; -1 for the options that start the program.
int runStandalone(const std::optional<arv::LaunchOptions>& options) {
  if (!options) return -1;
  if (options->version) return stdoutStatus(std::printf("vantix %s\n", ARV_VERSION) >= 0);
  if (options->iconSize) return writeIcon(*options->iconSize, options->iconPath);
  return -1;
}

// Qt ends a program it cannot give a display with a long text about reinstalling and an abort;
// until the application object stands, its last complaint is said in one line and the program
// ends with status 1 instead.
QString firstQtWarning;
bool startingUp = true;

void startUpMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (!startingUp) {
    arv::printStderr("%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    return;
  }
  if (type != QtFatalMsg) {
    // The first complaint is the cause ("could not connect to display"); later ones follow it.
    if (firstQtWarning.isEmpty()) firstQtWarning = text;
    return;
  }
  const char* display = std::getenv("DISPLAY");  // NOLINT(concurrency-mt-unsafe): never set
  if (display == nullptr || *display == '\0') {
    arv::printStderr(
        "vantix: no display: DISPLAY is not set (start it on a desktop, or under xvfb-run)\n");
  } else {
    arv::printStderr(
        "vantix: cannot open the display %s (%s)\n", display,
        qPrintable(firstQtWarning.isEmpty() ? text.section('\n', 0, 0) : firstQtWarning));
  }
  std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  // Before the application object, which needs a display.
  const std::vector<std::string> raw(argv + 1, argv + argc);
  if (arv::wantsHelp(raw)) {
    return stdoutStatus(std::fputs(arv::kLaunchHelp, stdout) >= 0);
  }
  // --version and --write-icon work without a display too (packaging writes the icon files so),
  // and a mistake is told at once unless Qt may still take some of the arguments.
  std::string problem;
  const std::optional<arv::LaunchOptions> early = arv::parseLaunchOptions(raw, &problem);
  if (!early && std::none_of(raw.begin(), raw.end(), arv::isQtOption)) {
    arv::printStderr("vantix: %s\n%s\n", problem.c_str(), arv::kLaunchUsage);
    return 2;
  }
  if (const int status = runStandalone(early); status >= 0) return status;
  const QtMessageHandler qtMessages = qInstallMessageHandler(startUpMessages);
  QApplication app(argc, argv);
  startingUp = false;
  qInstallMessageHandler(qtMessages);
  // Configuration files and logs hold numbers with a decimal point wherever they are written.
  // Once at start-up, before the program starts its own threads (after QApplication, which sets
  // the locale from the environment); "C" always exists, so this cannot fail.
  (void)std::setlocale(LC_NUMERIC, "C");  // NOLINT(concurrency-mt-unsafe)
  QApplication::setApplicationName("vantix");
  QApplication::setDesktopFileName("vantix");

  const QStringList qtArgs = QApplication::arguments();
  std::vector<std::string> args;
  for (qsizetype i = 1; i < qtArgs.size(); ++i) args.push_back(qtArgs[i].toStdString());
  const std::optional<arv::LaunchOptions> options = arv::parseLaunchOptions(args, &problem);
  if (!options) {
    arv::printStderr("vantix: %s\n%s\n", problem.c_str(), arv::kLaunchUsage);
    return 2;
  }
  if (const int status = runStandalone(options); status >= 0) return status;

  // A log that reaches the file-size limit is a write error to report, not a reason to die.
  (void)std::signal(SIGXFSZ, SIG_IGN);  // cannot fail for a valid signal
  arv::DesktopOptions desktopOptions;
  desktopOptions.flashTools = options->flashTools;
  desktopOptions.port = options->port;
  // Before the start-up, whose message boxes wait for a click: a stop signal then closes the box
  // and ends the program before its link opens, with nothing to save. From the start on, a
  // signal waits for the event loop, where the ordinary shutdown closes the stream and the log.
  arv::Desktop* running = nullptr;
  bool stoppedEarly = false;
  const arv::StopSignals stopSignals([&running, &stoppedEarly] {
    if (running == nullptr) {
      stoppedEarly = true;
      if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->reject();
      return;
    }
    running->window().shell().stopBySignal();
    running->window().close();
  });
  arv::Desktop desktop{desktopOptions};
  if (stoppedEarly) return 0;
  running = &desktop;
  if (desktop.start() != 0) return 0;
  scheduleUnattended(*options, desktop.window());
  return QApplication::exec();
}
