// The program object: everything one run of the desktop program owns — settings, the shared
// state, the receive ring and frame source, the communication thread, the data log and
// playback, the channels, the statistics, the frame dispatch and display thread, and the
// displays. main() creates one; tests build a fresh one each.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "acquisition/byte_source.h"
#include "acquisition/comm_thread.h"
#include "acquisition/log_recorder.h"
#include "acquisition/playback.h"
#include "acquisition/ring_buffer.h"
#include "config/settings.h"
#include "decoding/adc_channels.h"
#include "decoding/sensor_devices.h"
#include "displays/analysis/analysis_display.h"
#include "displays/analysis/quarter_mile_display.h"
#include "displays/bank_select/bank_select_view.h"
#include "displays/diagnostics/diagnostics_display.h"
#include "displays/display_screen.h"
#include "displays/display_thread.h"
#include "displays/flash/flash_view.h"
#include "displays/frame_dispatch.h"
#include "displays/knock/knock_display.h"
#include "displays/main_gauges/main_gauge_display.h"
#include "displays/malfunction/malfunction_codes.h"
#include "displays/program_state.h"
#include "displays/stats_modules.h"
#include "displays/status_panel/panel_log_sources.h"
#include "displays/status_panel/panel_log_state.h"
#include "displays/status_panel/status_panel.h"
#include "displays/trip/trip_display.h"
#include "displays/ve_learn/ve_learn_display.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/sound.h"
#include "platform/window_surface.h"
#include "shell/config_lock.h"
#include "shell/playback_progress.h"
#include "stats/knock_map.h"
#include "stats/trip_computer.h"
#include "velearn/ve_learn_state.h"

namespace arv {

// What a program is made with; all of it must outlive the program.
struct ProgramEnvironment {
  Clock& clock;
  Dialogs& dialogs;
  AlertSound& sound;
  std::string configPath;  // the configuration file, normally configFilePath()
};

constexpr int kDisplayModeSlots = 8;  // DisplayMode values 1..7

// Whether a request to the display thread was served; one that was not is told on stderr,
// naming the STEP that was therefore not done.
bool answered(RequestResult result, const char* step);

struct Program {
  // Start-up steps before the window: [PORT] "COM2", the configuration loaded from
  // configPath, the device list and the eight channels set up from it.
  explicit Program(const ProgramEnvironment& environment);
  // Joins the threads: playback stopped first, so the display thread is not idling in an ended
  // file, then the display thread, then the communication thread.
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The display of a mode, or nullptr when that display is not part of the program.
  DisplayScreen* screen(DisplayMode mode) const;
  void setScreen(DisplayMode mode, DisplayScreen* screen);

  // Once the main window exists, before the display thread starts: makes the status panel and
  // the displays that draw on the window's surface, gives the displays to the frame dispatch,
  // and connects the dispatch's drawing (activity indicator, progress steps, knock alert, the
  // repaint at the end of a played log). UI thread.
  void attachWindow(WindowSurface& surface);

  // saveConfig to configPath with the trip computer's current totals, showing what it reports
  // (or, with `quiet`, writing it as one line to stderr: no message box may wait then); a
  // read-only file, told once at start-up, is not reported again. Out-of-range settings stay
  // clamped. 0, or -1 when not saved. UI thread.
  int saveConfig(bool quiet = false);
  // Communication thread (the ring's one writer), as the port opens: what still waits in the
  // ring is the rest of the old stream, and the frames that follow belong to a new one.
  void liveStreamStarted();

  // UI thread, after `settings` changed in what the display thread reads: hands a whole copy
  // over, which the display thread takes between two frames (at once while it is not running);
  // returns once it has. SET_UP_CHANNELS also rebuilds the channels from the copy there.
  void handOverSettings(bool setUpChannels);

  // The display thread's requests: the display switch's hold, VE stop, playback stop and the
  // settings hand-over go through it.
  RequestInbox& displayRequests() { return displayThread.requests(); }

  // The destructor's joins, also for the window's owner before the surface goes; repeatable.
  void stopThreads();

  Clock& clock;
  Dialogs& dialogs;
  AlertSound& sound;
  const std::string configPath;
  // Another running program has the configuration file: this one loads it but never saves.
  ConfigLock configLock;
  // Its folder, with the trailing '/' (empty for a bare name): the program's other files of the
  // user go there too.
  const std::string configFolder;
  // The configuration file cannot be replaced, and the user has been told so.
  bool configReadOnlyShown = false;
  // The file was there but refused at the start (too large, unreadable, not a regular file): a
  // save must not put the built-in values over what it holds.
  bool configNotRead = false;

  // The settings the user-interface thread reads and edits, and which are saved.
  Settings settings;
  // The settings the display thread draws and learns with: a copy of `settings`, replaced
  // whole between frames (handOverSettings). Written by the display thread alone, under the
  // window surface's lock and the VE learning state's mutex, so that the paint and the VE
  // image writes on the user-interface thread read it whole too.
  Settings frameSettings;
  ProgramState state;
  RingBuffer ring;
  ArrivalSignal arrivals;  // the communication thread's bytes-arrived signal to the display thread
  FrameSource source;
  CommThread comm;
  LogRecorder recorder;
  Playback playback;
  DeviceList devices;
  ChannelState channels;

  KnockMap knockMap;
  TripComputer trip;
  VeLearnState veLearn;
  KnockModule knockModule;
  TripModule tripModule;
  VeLearnModule veLearnModule;
  // The malfunction-codes window's lamps, drawn by the display thread while the window is open.
  MalfunctionCodes malfunctionCodes{state};
  // The bank-select window's squares, redrawn by the display thread while the window is open.
  BankSelectView bankSelect{state};
  // The flash display's messages, kept for the program's run.
  MessageListView flashMessages;

  FrameDispatch dispatch;
  DisplayThread displayThread;

  // --- made by attachWindow ---
  PanelLogState panelLog;  // refreshed by the shell before the panel is painted
  PlaybackProgress progress;
  std::unique_ptr<StatusPanel> statusPanel;
  std::unique_ptr<MainGaugeDisplay> mainDisplay;
  std::unique_ptr<DiagnosticsDisplay> diagnostics;
  std::unique_ptr<TripDisplay> tripDisplay;
  std::unique_ptr<KnockDisplay> knockDisplay;
  std::unique_ptr<VeLearnDisplay> veLearnDisplay;
  std::unique_ptr<FlashView> flashView;
  std::unique_ptr<AnalysisDisplay> analysisDisplay;
  std::unique_ptr<QuarterMileDisplay> quarterMileDisplay;  // the graph window's contents
  // The VE auto-save of the dispatch, set by the shell before the threads start; runs on the
  // display thread.
  std::function<void()> autoSaveVe;

 private:
  // Display thread (or the UI thread while that one is not running).
  void takeSettings(Settings& copy, bool setUpChannels);

  std::array<DisplayScreen*, kDisplayModeSlots> screens_{};
  WindowSurface* surface_ = nullptr;
};

}  // namespace arv
