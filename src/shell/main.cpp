// The desktop program's entry point: the application object, number formats that do not follow
// the user's locale, the start-up, and the message loop.
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/qt_text.h"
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
                         std::fprintf(stderr,
                                      saved ? "vantix: screenshot saved to %s\n"
                                            : "vantix: cannot save a screenshot to %s\n",
                                      path.c_str());
                       });
  }
  if (options.quitAfterSeconds) {
    QTimer::singleShot(static_cast<int>(*options.quitAfterSeconds * 1000), &window,
                       [&window] { window.close(); });
  }
}

// --version and --write-icon need no window; -1 for the options that start the program.
int runStandalone(const std::optional<arv::LaunchOptions>& options) {
  if (!options) return -1;
  if (options->version) {
    std::printf("vantix %s\n", ARV_VERSION);
    return 0;
  }
  if (options->iconSize) {
    if (arv::appIconImage(*options->iconSize).save(arv::pathToQString(options->iconPath), "PNG")) {
      return 0;
    }
    std::fprintf(stderr, "vantix: cannot write %s\n", options->iconPath.c_str());
    return 1;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  // Before the application object, which needs a display.
  const std::vector<std::string> raw(argv + 1, argv + argc);
  if (arv::wantsHelp(raw)) {
    std::fputs(arv::kLaunchHelp, stdout);
    return 0;
  }
  // --version and --write-icon work without a display too (packaging writes the icon files so).
  if (const int status = runStandalone(arv::parseLaunchOptions(raw)); status >= 0) return status;
  QApplication app(argc, argv);
  // Configuration files and logs hold numbers with a decimal point wherever they are written.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName("vantix");
  QApplication::setDesktopFileName("vantix");

  const QStringList qtArgs = QApplication::arguments();
  std::vector<std::string> args;
  for (qsizetype i = 1; i < qtArgs.size(); ++i) args.push_back(qtArgs[i].toStdString());
  const std::optional<arv::LaunchOptions> options = arv::parseLaunchOptions(args);
  if (!options) {
    std::fprintf(stderr, "%s\n", arv::kLaunchUsage);
    return 2;
  }
  if (const int status = runStandalone(options); status >= 0) return status;

  arv::DesktopOptions desktopOptions;
  desktopOptions.flashTools = options->flashTools;
  arv::Desktop desktop{desktopOptions};
  if (desktop.start() != 0) return 0;
  scheduleUnattended(*options, desktop.window());
  const arv::StopSignals stopSignals([&desktop] { desktop.window().close(); });
  return QApplication::exec();
}
