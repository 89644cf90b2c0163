// A desktop program for one test: its own folder with the configuration file, scripted dialogs,
// a counting alert sound, no serial ports from the machine; and helpers that turn the event loop
// while the program's threads work.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "displays/status_panel/panel_colours.h"
#include "platform/dialogs.h"
#include "platform/qt/qt_canvas.h"
#include "platform/sound.h"
#include "shell/desktop.h"
#include "support/arvtool_process.h"
#include "support/test_files.h"

namespace arv::test {

// Turns the event loop until the condition holds; false when timeoutMs passed first.
inline bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeoutMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(2);
  }
  return true;
}

inline void pumpFor(int ms) {
  pumpUntil([] { return false; }, ms);
}

// The shown button of the window with that caption, or null.
inline QAbstractButton* shownButton(QWidget& parent, const QString& text) {
  for (QAbstractButton* b : parent.findChildren<QAbstractButton*>()) {
    if (!b->isHidden() && b->text() == text) return b;
  }
  return nullptr;
}

inline Rgb pixelAt(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return {static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)),
          static_cast<uint8_t>(qBlue(p))};
}

// Whether the image shows `text` exactly as the program draws it: opaque on PanelGrey in the
// font, with its top at y and its left edge, right edge or centre at x.
inline bool showsText(const QImage& image, int x, int y, std::string_view text, FontId font,
                      HorizontalAlign align, Rgb colour = kTextBlack) {
  QImage expected(image.size(), image.format());
  expected.fill(QColor(kPanelGrey.r, kPanelGrey.g, kPanelGrey.b));
  QtFontSet fonts;
  Size size;
  {
    QtCanvas canvas(expected, fonts);
    canvas.setFont(font);
    canvas.setTextColour(colour);
    canvas.setBackgroundColour(kPanelGrey);
    canvas.setTextAlign({align, VerticalAlign::Top});
    size = canvas.textExtent(text);
    canvas.textOut(x, y, text);
  }
  const int left = align == HorizontalAlign::Left    ? x
                   : align == HorizontalAlign::Right ? x - size.width
                                                     : x - size.width / 2;
  for (int py = std::max(0, y); py < std::min(image.height(), y + size.height); ++py) {
    for (int px = std::max(0, left); px < std::min(image.width(), left + size.width); ++px) {
      if (image.pixel(px, py) != expected.pixel(px, py)) return false;
    }
  }
  return size.width > 0;
}

class DesktopRig {
 public:
  // config: the configuration file's text, or nothing for a first start without one.
  // sysClassTty: where serial ports are looked for; by default nowhere. flashTools: the
  // --flash-tools launch option.
  explicit DesktopRig(const std::optional<std::string>& config = std::nullopt,
                      const std::string& sysClassTty = "", bool flashTools = false) {
    if (config) writeTextFile(configPath(), *config);
    DesktopOptions options;
    options.configPath = configPath();
    options.dialogs = &dialogs;
    options.sound = &sound;
    options.sysClassTty = sysClassTty.empty() ? folder.path("no-sysfs") : sysClassTty;
    options.flashTools = flashTools;
    desktop = std::make_unique<Desktop>(options);
  }

  std::string configPath() const { return folder.path("ARV_Vantix.cfg"); }
  std::string configText() const { return readTextFile(configPath()); }
  std::string path(const std::string& name) const { return folder.path(name); }

  Program& program() { return desktop->program(); }
  Shell& shell() { return desktop->shell(); }
  MainWindow& window() { return desktop->window(); }
  SurfaceWidget& surface() { return desktop->window().surface(); }
  bool grey(int id) { return desktop->window().menu().isGrey(id); }
  // The program's own paint of what is pending, as the next repaint would do it.
  QImage image() {
    surface().runPendingPaint();
    return surface().snapshot();
  }

  ScratchFolder folder;
  RecordingDialogs dialogs;
  CountingAlertSound sound;
  std::unique_ptr<Desktop> desktop;
};

// Whether the text holds `line` followed by CR LF.
inline bool hasLine(const std::string& text, const std::string& line) {
  return text.find(line + "\r\n") != std::string::npos;
}

// "[KEY] value" lines as the configuration file holds them.
inline std::string configLines(const std::vector<std::pair<std::string, std::string>>& keys) {
  std::string text;
  for (const auto& [key, value] : keys) text += key + " " + value + "\r\n";
  return text;
}

}  // namespace arv::test
