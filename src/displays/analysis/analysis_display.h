// The log analysis display (display mode 5): the controls across the top, the header lines and
// 26 rows of the analysis file with their scroll bar, selection with the mouse, "Find Mark",
// "Dump Log", and the quarter-mile graph window kept in step. Building the file and dumping run
// on a worker thread with the progress bar shown; the window keeps painting and takes no input.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "analysis/analysis_view.h"
#include "displays/analysis/analysis_find.h"
#include "displays/analysis/analysis_progress.h"
#include "displays/display_screen.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/input.h"
#include "platform/window_surface.h"

namespace arv {

// What the display needs of the "1/4 Mile Graph" window, which the desktop program makes.
class QuarterMileGraphWindow {
 public:
  virtual ~QuarterMileGraphWindow() = default;
  virtual bool exists() const = 0;
  virtual void open() = 0;
  virtual void close() = 0;
  // The start line, the selection or the results changed: its scroll bar takes the analysis
  // scroll bar's range, page and position, and it repaints.
  virtual void refresh() = 0;
  // Where the user is dragging its scroll bar's thumb.
  virtual int trackPosition() const = 0;
};

// What the display needs of the "Log Graph" window beside it, which the desktop program makes.
class LogGraphLink {
 public:
  virtual ~LogGraphLink() = default;
  virtual bool exists() const = 0;
  virtual void open() = 0;
  virtual void close() = 0;
  // After every change of the view: the graph reads a new file and follows the selection.
  virtual void analysisChanged() = 0;
};

class AnalysisDisplay : public DisplayScreen {
 public:
  // Posts a call to the user-interface thread; any thread.
  using Post = std::function<void(std::function<void()>)>;

  // The references must outlive the display. dataFolder: where the temporary file goes.
  AnalysisDisplay(WindowSurface& surface, AnalysisContext context, Dialogs& dialogs,
                  std::string dataFolder);
  ~AnalysisDisplay() override;
  AnalysisDisplay(const AnalysisDisplay&) = delete;
  AnalysisDisplay& operator=(const AnalysisDisplay&) = delete;

  // Without a poster the jobs run at once on the calling thread.
  void setPoster(Post post) { post_ = std::move(post); }
  void setGraphWindow(QuarterMileGraphWindow* graph) { graph_ = graph; }
  void setLogGraph(LogGraphLink* logGraph) { logGraph_ = logGraph; }
  // The "Log Table" window, which keeps in step with the view the same way.
  void setLogTable(LogGraphLink* logTable) { logTable_ = logTable; }
  // Called with true when a job starts and false when it ends: the window's own input (its menu)
  // is blocked meanwhile.
  void setInputBlocker(std::function<void(bool)> block) { blockInput_ = std::move(block); }

  // DisplayScreen; UI thread. createControls is openAnalysisView, destroyControls
  // closeAnalysisView.
  void paint(Canvas& canvas) override;
  void createControls(ControlFactory& factory) override;
  void destroyControls() override;
  void onNotification(const ControlNotification& notification) override;

  // The main window's keys and mouse while this display is shown; UI thread.
  void onKey(const KeyEvent& key);
  void onMouse(const MouseEvent& mouse);
  // The graph window's keys, wheel and scroll bar (trackPosition for ThumbTrack).
  void scrollFromGraph(ScrollCode code, int trackPosition = 0);
  // The user closed the graph window.
  void graphClosedByUser();
  // "Graph" from the menu or the key G: opens the log graph window.
  void openLogGraph();
  // "Table" from the menu or the key T: opens the log table window.
  void openLogTable();
  // A line picked in the log graph or the log table: selected here and scrolled into the rows.
  void selectFromLogGraph(long line);

  // After the preferences or user-devices dialog changed units or devices: the lines are built
  // again from the log, the highlight stays on its line and an open graph is reopened. Nothing
  // without a file. UI thread.
  void rebuildAfterSettingsChange();

  // A job is running.
  bool busy() const { return view_.busy(); }
  // Ends a running job now (joins the worker and finishes it); UI thread.
  void finishJob();
  // Asks a running job to stop at its next frame (the lines so far stay); any thread.
  void cancelJob() { cancel_.store(true); }

  AnalysisView& view() { return view_; }
  // Where the display's messages and file dialogs go; windows beside it use them too.
  Dialogs& dialogs() { return dialogs_; }
  AnalysisContext& context() { return context_; }
  AnalysisFind& find() { return find_; }

 private:
  void runJob(std::function<void()> job, std::function<void()> done);
  void setInputEnabled(bool enabled);
  void afterChange();
  void applyFocus();
  void scrollBy(ScrollCode code, long trackPosition);
  bool controlKey(const KeyEvent& key);
  void moveFocus(bool forward);
  bool windowKey(const KeyEvent& key);
  bool findKey(const KeyEvent& key);
  void afterFind();

  // The log the user picks for View Log or Dump Log (title), from the last analysed log's folder.
  std::optional<std::string> chooseLog(const char* title);

  WindowSurface& surface_;
  AnalysisContext context_;
  Dialogs& dialogs_;
  AnalysisView view_;
  Point press_{};  // where the left button went down on the rows
  AnalysisFind find_;
  Post post_;
  QuarterMileGraphWindow* graph_ = nullptr;
  LogGraphLink* logGraph_ = nullptr;
  LogGraphLink* logTable_ = nullptr;
  std::function<void(bool)> blockInput_;

  // In kAnalysisButtons order, then the scroll bar; UI thread only.
  std::array<std::unique_ptr<ButtonControl>, 6> buttons_;
  std::unique_ptr<ScrollBarControl> scrollBar_;
  std::unique_ptr<ButtonControl> findButton_;
  std::unique_ptr<Control> findCount_;
  ControlFactory* factory_ = nullptr;
  std::unique_ptr<ProgressControl> progressBar_;
  std::unique_ptr<PixelStepProgress> progress_;

  std::thread worker_;
  // Set to end the worker's job early: the display going, or Escape while it runs.
  std::atomic<bool> cancel_{false};
  std::function<void()> jobDone_;
  // Cleared when the display goes, so that a finish posted by the worker finds it gone.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace arv
