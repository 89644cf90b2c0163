// The main window: fixed size, the menu bar above an 800 x 560 surface that the displays draw
// on, its place on the desktop, and its input routed to the shell. The close runs the shutdown.
#pragma once

#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qt_controls.h"
#include "platform/qt/surface_widget.h"
#include "shell/bank_select_window.h"
#include "shell/log_graph_window.h"
#include "shell/log_table_window.h"
#include "shell/malfunction_window.h"
#include "shell/program.h"
#include "shell/qt_about_dialogs.h"
#include "shell/qt_config_dialogs.h"
#include "shell/qt_menu_bar.h"
#include "shell/quarter_mile_window.h"
#include "shell/shell.h"
#include "shell/window_host.h"

namespace arv {

constexpr int kClientWidth = 800;
constexpr int kClientHeight = 560;
constexpr const char* kWindowTitle = "Vantix";
constexpr const char* kWindowClass = "VANTIX";
// The window's outer size on the desktop, which centring is computed for.
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;

class MainWindow : public QMainWindow, public WindowHost {
 public:
  // Attaches the program to the window's surface and places the window; show() follows.
  MainWindow(Program& program, const std::vector<std::string>& detectedPorts);
  ~MainWindow() override;

  Shell& shell() { return *shell_; }
  SurfaceWidget& surface() { return *surface_; }
  QtMenuBar& menu() { return *menu_; }
  MalfunctionWindow& malfunctionWindow() { return *malfWindow_; }
  BankSelectWindow& bankSelectWindow() { return *bankWindow_; }
  QuarterMileWindow& quarterMileWindow() { return *quarterMileWindow_; }
  LogGraphWindow& logGraphWindow() { return *logGraphWindow_; }
  LogTableWindow& logTableWindow() { return *logTableWindow_; }

  // WindowHost.
  void closeWindow() override;
  bool minimized() const override;
  Point position() const override;
  bool isForeground() const override;
  void post(std::function<void()> call) override;
  void setInputBlocked(bool blocked) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void place();
  void connectAnalysis();

  Program& program_;
  SurfaceWidget* surface_;  // owned by the window
  std::unique_ptr<QtControlFactory> factory_;
  std::unique_ptr<QtMenuBar> menu_;
  std::unique_ptr<Shell> shell_;
  std::unique_ptr<MalfunctionWindow> malfWindow_;
  std::unique_ptr<BankSelectWindow> bankWindow_;
  std::unique_ptr<QtAboutDialogs> aboutDialogs_;
  std::unique_ptr<QtConfigDialogs> configDialogs_;
  std::unique_ptr<QuarterMileWindow> quarterMileWindow_;
  std::unique_ptr<LogGraphWindow> logGraphWindow_;
  std::unique_ptr<LogTableWindow> logTableWindow_;
  bool shutDown_ = false;
  bool shutdownOk_ = true;
  std::unique_ptr<QObject> inputBlocker_;  // installed on the application while input is blocked
};

}  // namespace arv
