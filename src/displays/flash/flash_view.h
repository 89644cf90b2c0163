// The flash display (display mode 6): a bank of a Flash-edition ECM programmed from a BIN image,
// with an optional verify pass, or read into a new image. While it is open the frame reader is
// in its flash mode (the display thread idles) and a running data log is paused, so that only
// the flash loader's reply receiver reads the ring; a 100 ms timer counts the ticks its waits
// and the elapsed time use. A run goes on a worker thread while the window takes no input, and
// reports into the message list as it goes.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "acquisition/byte_source.h"
#include "acquisition/comm_thread.h"
#include "config/settings.h"
#include "displays/display_screen.h"
#include "displays/flash/flash_controls.h"
#include "displays/program_state.h"
#include "flash/bank_sequences.h"
#include "flash/message_list_view.h"
#include "flash/tick_source.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/window_surface.h"

namespace arv {

inline constexpr const char* kFlashTitle = "ARV Flash Program";
inline constexpr Point kFlashTitleAt{312, 6};
inline constexpr Point kFlashPictureAt{580, 40};
inline constexpr int kFlashPictureWidth = 184;
inline constexpr int kFlashPictureHeight = 48;
inline constexpr Rgb kFileNameGrey{130, 130, 130};

// What the display needs of the main window; all of it runs on the user-interface thread.
struct FlashViewHost {
  std::function<void(bool blocked)> blockInput;     // the window takes no input while set
  std::function<void(std::function<void()>)> post;  // any thread: run later on the UI thread
  std::function<void()> showMainDisplay;            // "Close": the main gauge display's command
};

class FlashView : public DisplayScreen {
 public:
  FlashView(WindowSurface& surface, Settings& settings, ProgramState& state, FrameSource& source,
            CommThread& comm, Dialogs& dialogs, Clock& clock, MessageListView& messages);
  ~FlashView() override;
  FlashView(const FlashView&) = delete;
  FlashView& operator=(const FlashView&) = delete;

  void setHost(FlashViewHost host) { host_ = std::move(host); }

  // openFlashView and closeFlashView: the source mode, the log's pause, the controls and the
  // timer. UI thread.
  void createControls(ControlFactory& factory) override;
  void destroyControls() override;
  // paintFlashView: the picture, the title, the message list and the file names.
  void paint(Canvas& canvas) override;
  // flashCommand.
  void onNotification(const ControlNotification& notification) override;

  // A run is going on its worker thread.
  bool running() const { return running_.load(); }
  // Ends a run that is going at its next step and waits for its thread; the port is left as
  // the link has it. Returns, for a run it stopped, the list's last line (the failing step) and
  // a line on the state the bank is left in; nothing when no run was going. UI thread.
  std::vector<std::string> stopRun();

 private:
  ButtonControl* button(FlashControlRole role, int bank = 0) const;
  void readChoices();
  void enableForAction();
  void drawFileNames();
  void paintFileNames(Canvas& canvas);
  void chooseProgramBin();
  void chooseReadBin();
  void apply();
  void runFinished();
  // The start command, once the link's outgoing slot takes it. Any thread.
  void restartStream();
  // A key on the control at `index` of kFlashControls, which has the focus.
  bool onKey(size_t index, const KeyEvent& key);
  void focusNext(size_t from, bool backwards);
  void focusSelectedBank();
  int action() const { return settings_.flshAction; }

  WindowSurface& surface_;
  Settings& settings_;
  ProgramState& state_;
  FrameSource& source_;
  CommThread& comm_;
  Dialogs& dialogs_;
  Clock& clock_;
  MessageListView& messages_;
  FlashViewHost host_;

  // In kFlashControls order while the display is open; UI thread only.
  std::array<std::unique_ptr<Control>, kFlashControlCount> controls_;
  SourceMode savedSourceMode_ = SourceMode::Live;
  bool savedLogPaused_ = false;
  bool shiftHeld_ = false;
  bool ranSinceOpening_ = false;  // UI thread
  std::unique_ptr<TimerTicks> ticks_;

  // The run going on the worker, set before it starts; UI thread.
  FlashAction runAction_ = FlashAction::None;
  int runBank_ = 0;
  std::atomic<bool> running_{false};
  std::atomic<bool> cancel_{false};
  std::thread worker_;
};

}  // namespace arv
