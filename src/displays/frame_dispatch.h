// The frame dispatch: reads one frame, keeps the runtime clock, the engine-running latch and the
// copies of the frame's ECM configuration, converts the preferred channels, sounds the knock
// alert, turns the activity indicator and feeds the display modules of the active display.
#pragma once

#include <array>
#include <atomic>
#include <functional>

#include "acquisition/byte_source.h"
#include "acquisition/data_frame.h"
#include "acquisition/frame_reader.h"
#include "acquisition/playback.h"
#include "config/settings.h"
#include "decoding/adc_channels.h"
#include "displays/display_module.h"
#include "displays/program_state.h"

namespace arv {

constexpr int kLatchFramesToRun = 34;  // counted frames after arming
constexpr int kLatchArmingHoursLimit = 16;

// What the dispatch calls beyond the display modules, all on the display thread. Set them
// before frames flow; an empty one is skipped.
struct DispatchHooks {
  std::function<void()> veAutoSave;                  // [AUTOVSAVE] interval reached
  std::function<void()> tripRunReset;                // EngineRunning dropped
  std::function<void()> knockAlert;                  // the system exclamation sound
  std::function<void(int erase, int draw)> spinner;  // spoke indexes 0..11, live only
  std::function<void()> progressStep;                // every 17 frames while playing back
  std::function<void(const uint8_t* payload)> malfunctionCodes;  // while its window is open
  std::function<void(int bank)> bankSelect;  // the bank-select window is open, the bank changed
};

class FrameDispatch {
 public:
  // playback may be null where no log is ever played through the shell's controls (tools).
  FrameDispatch(FrameSource& source, ProgramState& state, const Settings& settings,
                ChannelState& channels, Playback* playback);
  FrameDispatch(const FrameDispatch&) = delete;
  FrameDispatch& operator=(const FrameDispatch&) = delete;

  // Before frames flow. A slot left empty is a display that is not part of the program.
  void setModule(ModuleSlot slot, DisplayModule* module);
  void setHooks(DispatchHooks hooks) { hooks_ = std::move(hooks); }
  // Before frames flow: the next VE auto-save time (SecondTicks) is the VE learn run's, which
  // also sets it when learning starts. Without this the dispatch keeps a time of its own.
  void shareNextVeSave(std::atomic<uint32_t>& nextSave) { nextVeSave_ = &nextSave; }

  // One dispatch: reads a frame and, when it is good, processes it. Display thread.
  FrameStatus dispatch();

  // Dispatches frame after frame, without pauses, until the source has no more bytes; for
  // playing a whole log on the calling thread. Returns the number of good frames.
  long runToEnd();

  // Stopping playback: the latch, its arming and count, and the catch-up flag. Any thread.
  void resetLatch();

  bool armed() const { return armed_.load(); }
  int runningCount() const { return runningCount_.load(); }
  int spinnerPosition() const { return spinner_; }

 private:
  void autoSaveVe();
  void updateLatch(const EngineValues& values);
  void storeFrameCopies(const DecodedFrame& frame);
  void turnSpinner();
  void noticeSourceChange();
  void callModules(const DecodedFrame& frame, bool catchUp);
  void updateFloatingWindows(const uint8_t* p, bool catchUp);
  bool playingBack() const { return source_.mode() == SourceMode::Playback; }

  FrameSource& source_;
  ProgramState& state_;
  const Settings& settings_;
  ChannelState& channels_;
  Playback* playback_;
  DispatchHooks hooks_;
  std::array<DisplayModule*, kModuleSlotCount> modules_{};

  DataFrame payload_{};
  char timeText_[kTimeTextBufferSize] = {};
  char markText_[kMarkTextBufferSize] = {};
  std::atomic<bool> armed_{false};
  std::atomic<int> runningCount_{0};
  int previousSeconds_ = 0;
  std::atomic<uint32_t> ownNextVeSave_{0};
  std::atomic<uint32_t>* nextVeSave_ = &ownNextVeSave_;
  // Where the previous good frame came from.
  SourceMode frameMode_ = SourceMode::Live;
  uint32_t frameEpoch_ = 0;
  int spinnerCalls_ = 0;
  int spinner_ = 0;
  int shownBank_ = -1;  // the running bank when the bank squares were last redrawn
};

}  // namespace arv
