// Building the main window and routing its events.
#include "shell/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

#include "displays/status_panel/panel_colours.h"
#include "shell/app_icon.h"

namespace arv {

MainWindow::MainWindow(Program& program, const std::vector<std::string>& detectedPorts)
    : program_(program) {
  setObjectName(kWindowClass);
  setWindowTitle(kWindowTitle);
  setWindowIcon(appIcon());
  // Caption, system menu and minimize box; no maximize box and no sizing border.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  surface_ = new SurfaceWidget(kClientHeight, kPanelGrey, this);
  setCentralWidget(surface_);
  program_.attachWindow(*surface_);
  factory_ = std::make_unique<QtControlFactory>(*surface_, NotificationHandler{});
  menu_ = std::make_unique<QtMenuBar>(*menuBar(), detectedPorts, [this](int id) {
    if (shell_) shell_->dispatchMenuCommand(id);
  });
  shell_ = std::make_unique<Shell>(program_, *this, *surface_, *factory_, *menu_, detectedPorts);
  aboutDialogs_ = std::make_unique<QtAboutDialogs>(this);
  shell_->setAboutDialogs(*aboutDialogs_);
  configDialogs_ = std::make_unique<QtConfigDialogs>(this);
  shell_->setConfigDialogs(*configDialogs_);
  malfWindow_ = std::make_unique<MalfunctionWindow>(
      program_, *this, *surface_, [this](const KeyEvent& key) { shell_->onKey(key); });
  shell_->setMalfunctionWindow(*malfWindow_);
  bankWindow_ = std::make_unique<BankSelectWindow>(
      program_, *this, *surface_, [this](const KeyEvent& key) { shell_->onKey(key); });
  shell_->setBankSelectWindow(*bankWindow_);
  connectAnalysis();
  factory_->setNotificationHandler(
      [this](const ControlNotification& notification) { shell_->onNotification(notification); });
  surface_->setPaintHandler([this](Canvas& canvas) { shell_->paint(canvas); });
  surface_->setKeyHandler([this](const KeyEvent& key) { shell_->onKey(key); });
  surface_->setMouseHandler([this](const MouseEvent& mouse) { shell_->onMouse(mouse); });

  setFixedSize(kClientWidth, menuBar()->heightForWidth(kClientWidth) + kClientHeight);
  place();
  surface_->setFocus(Qt::OtherFocusReason);  // the keys of the live displays work at once
}

MainWindow::~MainWindow() {
  // The surface goes with the window; no thread may draw on it any more.
  program_.stopThreads();
  // A long build is stopped rather than waited out, so that closing takes no longer than a frame.
  program_.analysisDisplay->cancelJob();
  program_.analysisDisplay->finishJob();
  program_.analysisDisplay->setGraphWindow(nullptr);
  program_.analysisDisplay->setLogGraph(nullptr);
  program_.analysisDisplay->setLogTable(nullptr);
}

// The analysis display's graph window, its jobs' way back to this thread, and the menu blocked
// while a job runs.
void MainWindow::connectAnalysis() {
  AnalysisDisplay& analysis = *program_.analysisDisplay;
  quarterMileWindow_ =
      std::make_unique<QuarterMileWindow>(analysis, *program_.quarterMileDisplay, *this);
  analysis.setGraphWindow(quarterMileWindow_.get());
  // The graph's and the table's settings files go beside the configuration file.
  logGraphWindow_ = std::make_unique<LogGraphWindow>(analysis, *this,
                                                     program_.configFolder + kLogGraphStateFileName,
                                                     program_.settings, program_.dialogs);
  analysis.setLogGraph(logGraphWindow_.get());
  logTableWindow_ = std::make_unique<LogTableWindow>(analysis, *this,
                                                     program_.configFolder + kTableStateFileName);
  analysis.setLogTable(logTableWindow_.get());
  analysis.setPoster([this](std::function<void()> call) { post(std::move(call)); });
  analysis.setInputBlocker([this](bool blocked) { menuBar()->setEnabled(!blocked); });
}

void MainWindow::place() {
  const Settings& settings = program_.settings;
  // Only the left edge decides whether the window is centred.
  if (settings.xPosHwnd == -1) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // On a 1920 x 1080 screen the window goes to 560, 240; the fallback size without a screen
    // gives 0, 0.
    const QRect desktop = screen != nullptr ? screen->geometry() : QRect(0, 0, 800, 600);
    move(desktop.width() / 2 - kWindowWidth / 2, desktop.height() / 2 - kWindowHeight / 2);
  } else {
    move(settings.xPosHwnd, settings.yPosHwnd);
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!shutDown_) {
    // A bank half programmed leaves the ECM in its loader: the user decides.
    if (!shell_->confirmClose()) {
      event->ignore();
      return;
    }
    shutDown_ = true;
    shutdownOk_ = shell_->shutdown();
  }
  event->accept();
  QCoreApplication::exit(shutdownOk_ ? 0 : 1);
}

void MainWindow::closeWindow() { close(); }

bool MainWindow::minimized() const { return isMinimized(); }

Point MainWindow::position() const { return {x(), y()}; }

bool MainWindow::isForeground() const { return isActiveWindow(); }

namespace {

// Swallows the user's keys and clicks for one window and its children.
class InputBlocker : public QObject {
 public:
  explicit InputBlocker(QWidget& window) : window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::ContextMenu: {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The filter sits on the application and sees the events of other windows too. Returning
        // true drops the event; a dialog with a window of its own is not counted as a descendant
        // by isAncestorOf and keeps its input.
        return widget != nullptr && (widget == &window_ || window_.isAncestorOf(widget));
      }
      default:
        return false;
    }
  }

 private:
  QWidget& window_;
};

}  // namespace

void MainWindow::setInputBlocked(bool blocked) {
  // The blocker's existence is the state, so calls do not nest: one false undoes any number of
  // trues.
  if (blocked == (inputBlocker_ != nullptr)) return;
  if (blocked) {
    inputBlocker_ = std::make_unique<InputBlocker>(*this);
    QCoreApplication::instance()->installEventFilter(inputBlocker_.get());
  } else {
    QCoreApplication::instance()->removeEventFilter(inputBlocker_.get());
    inputBlocker_.reset();
  }
}

void MainWindow::post(std::function<void()> call) {
  // Queued even when called on the window's own thread, so the call runs later from the event loop
  // and never inside post(). Qt discards calls still waiting when the window is destroyed.
  QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

}  // namespace arv
