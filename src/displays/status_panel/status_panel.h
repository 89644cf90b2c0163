// The status panel of the live displays: the column of labelled values at the top left (run time,
// log name, PROM id, injection, MAP sensor, flash bank, port, logging, playback, VE learning),
// the edition line of the main display and the activity indicator at the top right.
#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "config/settings.h"
#include "displays/activity_spinner.h"
#include "displays/program_state.h"
#include "displays/status_panel/panel_log_state.h"
#include "platform/canvas.h"
#include "platform/window_surface.h"

namespace arv {

// The panel has no window of its own: it draws on the canvas it is handed, or on the main
// window's surface for the two calls that come from the communication and display threads.
// All panel text is in the system font, TextBlack on PanelGrey; each call leaves the canvas's
// state as it found it.
class StatusPanel {
 public:
  // UI thread, the only writer of the settings; all references must outlive the panel.
  StatusPanel(WindowSurface& surface, const Settings& settings, const ProgramState& state,
              const PanelLogState& log);
  StatusPanel(const StatusPanel&) = delete;
  StatusPanel& operator=(const StatusPanel&) = delete;

  // UI thread: the whole panel, labels and values, then the playback, learning and (while
  // playing back) "Progress" texts; idle spokes while no log is played back.
  void paintStatusPanel(Canvas& canvas);
  // Any thread: the frame-dependent values, the port line and, in the main display, the edition
  // line. The live displays call it after each frame they draw.
  void paintPanelValues(Canvas& canvas);
  // UI thread: the logging value alone, after a key changed the paused state.
  void paintLoggingValue(Canvas& canvas);
  // Any thread: stores the port-open flag and, in a live display, redraws the port line on the
  // surface. The communication thread calls it when it opened or closed the port; the port step
  // calls it with false before reopening.
  void showPortState(bool open);
  // UI thread: the open port brings no data ("No Data" instead of "Open") or brings it again.
  // Opening or closing the port ends the silence.
  void showLinkSilent(bool silent);
  bool linkSilent() const { return silent_.load(); }
  // All twelve spokes of the activity indicator in the idle colour.
  void paintActivityIdle(Canvas& canvas);
  // Display thread, the frame dispatch's spinner hook: the spoke `erase` back to idle and the
  // spoke `draw` dark, on the surface, in a live display.
  void showSpinnerStep(int erase, int draw);

  // UI thread, when the link dropped: the live values stay on the screen but are veiled, so that
  // nobody reads a dead link as a running engine, until a display draws the next frame.
  void showValuesStale();
  bool valuesStale() const { return stale_.load(); }
  // The veil over the display's values; the window's paint adds it last while they are stale.
  void paintStaleVeil(Canvas& canvas);

  // The port-open flag, 1 while the serial port is open; read by the port step.
  bool portOpen() const { return portOpen_.load(); }

 private:
  // The frame-dependent values; each is drawn only when it differs from what the panel shows.
  enum class PanelValue : size_t {
    RunTime,
    PromId,
    Injection,
    MapSensor,
    Port,
    Bank,
    Edition,
    Count
  };
  void paintValues(Canvas& canvas);
  void showValue(Canvas& canvas, PanelValue value, Point at, const char* text);
  std::string portLineText();  // what the port line shows: the name and the state
  const char* portStateText() const;
  void redrawPortLine();  // on the surface, in a live display
  void paintLabels(Canvas& canvas);
  void paintFileName(Canvas& canvas);
  void paintPlaybackAndLearning(Canvas& canvas);
  void paintPortLine(Canvas& canvas);
  void paintEditionLine(Canvas& canvas);
  void paintSpoke(Canvas& canvas, int spoke, Rgb colour);
  // [PORT] as read on the user-interface thread: the other threads draw the copy taken there, so
  // that they never read the settings while that thread may change them.
  std::string portName();

  WindowSurface& surface_;
  const Settings& settings_;
  const ProgramState& state_;
  const PanelLogState& log_;
  const std::array<SpinnerSpoke, kSpinnerSpokes> spokes_;
  const std::thread::id uiThread_;
  std::atomic<bool> portOpen_{false};
  std::atomic<bool> stale_{false};
  std::atomic<bool> silent_{false};
  // What the panel shows, guarded by the surface's drawing lock like the pixels themselves.
  std::array<std::string, static_cast<size_t>(PanelValue::Count)> shown_{};
  std::mutex portNameMutex_;
  std::string portName_;
};

}  // namespace arv
