// The desktop program's entry point: the application object, number formats that do not follow
// the user's locale, the start-up, and the message loop.
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/qt/qt_text.h"
#include "shell/desktop.h"
#include "shell/launch_options.h"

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

}  // namespace

int main(int argc, char** argv) {
  // Before the application object, which needs a display.
  if (arv::wantsHelp(std::vector<std::string>(argv + 1, argv + argc))) {
    std::fputs(arv::kLaunchHelp, stdout);
    return 0;
  }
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

  arv::DesktopOptions desktopOptions;
  desktopOptions.flashTools = options->flashTools;
  arv::Desktop desktop{desktopOptions};
  if (desktop.start() != 0) return 0;
  scheduleUnattended(*options, desktop.window());
  return QApplication::exec();
}
