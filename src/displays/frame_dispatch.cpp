// The per-frame work of the display thread.
#include "displays/frame_dispatch.h"

#include "decoding/ecm_config.h"
#include "decoding/engine_values.h"
#include "displays/activity_spinner.h"
#include "protocol/status_bits.h"

namespace arv {
namespace {

using enum ModuleSlot;

// Turns the incoming frames into calls on the display modules and hooks, one frame per dispatch().
// A good frame is decoded once, then moves the engine-running latch, refreshes the shared program
// state and converts the channels before anything is shown. The later steps read what the earlier
// ones stored, so their order matters. The tables here give, for a display mode, the order in
// which modules receive the frame, with the one that draws in front.
constexpr std::array<ModuleSlot, 5> kTripOrder = {Trip, Main, VeLearn, Knock, Diagnostics};
constexpr std::array<ModuleSlot, 5> kMainOrder = {Main, Trip, VeLearn, Knock, Diagnostics};
constexpr std::array<ModuleSlot, 5> kVeOrder = {VeLearn, Main, Trip, Knock, Diagnostics};
constexpr std::array<ModuleSlot, 5> kKnockOrder = {Knock, Main, Trip, VeLearn, Diagnostics};
constexpr std::array<ModuleSlot, 5> kDiagnosticsOrder = {Diagnostics, Main, Trip, VeLearn, Knock};

bool engineRunningBit(const EngineValues& v) { return hasStatusBit(v, StatusBitId::Running); }
bool latchEndBit(const EngineValues& v) { return hasStatusBit(v, StatusBitId::LatchEnd); }

}  // namespace

// The spans point at constants that live as long as the program. A mode without a table gets an
// empty span, so callModules() then calls no module.
std::span<const ModuleSlot> moduleOrder(DisplayMode mode) {
  switch (mode) {
    case DisplayMode::Trip:
      return kTripOrder;
    case DisplayMode::Main:
      return kMainOrder;
    case DisplayMode::VeLearn:
      return kVeOrder;
    case DisplayMode::Knock:
      return kKnockOrder;
    case DisplayMode::Diagnostics:
      return kDiagnosticsOrder;
    default:
      return {};
  }
}

FrameDispatch::FrameDispatch(FrameSource& source, ProgramState& state, const Settings& settings,
                             ChannelState& channels, Playback* playback)
    : source_(source),
      state_(state),
      settings_(settings),
      channels_(channels),
      playback_(playback) {}

void FrameDispatch::setModule(ModuleSlot slot, DisplayModule* module) {
  modules_[static_cast<size_t>(slot)] = module;
}

FrameStatus FrameDispatch::dispatch() {
  // Runs ahead of the read, so an auto-save that is due does not depend on a good frame arriving.
  autoSaveVe();
  const FrameStatus status = readFrame(source_, payload_.data(), timeText_, markText_);
  if (status != FrameStatus::Good) return status;
  const uint8_t* p = payload_.data();
  // Decoded once here; every module reads this record.
  const EngineValues values = decodeEngineValues(
      p, DecodeUnits{settings_.temperScale, settings_.kphOrMph, settings_.transType});
  const DecodedFrame frame{p, values};

  const int runtime = values.runtime;
  // The latch goes first, so the knock alert below already sees the state this frame brought
  // about.
  updateLatch(values);
  storeFrameCopies(frame);
  convertChannels(channels_, p, settings_.userDevices, false);

  if (values.rt != 0 && state_.engineRunning.load() && settings_.knockAlert == 1 &&
      hooks_.knockAlert) {
    hooks_.knockAlert();
  }
  if (!playingBack()) turnSpinner();

  // Kept from before catchUpReached(), so the frame that reaches the target is still handled as a
  // catch-up frame. The call needs the frame count that storeFrameCopies() has just updated.
  bool catchUp = playback_ != nullptr && playback_->catchingUp();
  if (catchUp) {
    playback_->catchUpReached(runtime, state_.framesInSecond.load());
  } else if (playingBack() && playback_ != nullptr && playback_->countProgressFrame() &&
             hooks_.progressStep) {
    hooks_.progressStep();
  }
  // Modules hear of a new source before they are given its first frame.
  noticeSourceChange();
  callModules(frame, catchUp);
  updateFloatingWindows(p, catchUp);
  return FrameStatus::Good;
}

long FrameDispatch::runToEnd() {
  long good = 0;
  for (;;) {
    const FrameStatus status = dispatch();
    if (status == FrameStatus::NoMoreBytes) return good;
    if (status == FrameStatus::Good) ++good;
  }
}

void FrameDispatch::resetLatch() {
  // Arming and count are cleared with the latch, so the engine must pass the whole sequence again
  // before it counts as running.
  state_.engineRunning.store(false);
  armed_.store(false);
  runningCount_.store(0);
  if (playback_ != nullptr) playback_->clearCatchUp();
}

void FrameDispatch::autoSaveVe() {
  if (settings_.autoVSave != 1) return;
  const uint32_t ticks = state_.secondTicks.load();
  if (ticks < nextVeSave_->load()) return;
  // The next time counts from now and not from the missed one: at tick 1000 with an interval of 5
  // it becomes 1300. The dispatch's own time starts at 0, so its first check with auto-save on
  // saves at once.
  nextVeSave_->store(ticks + static_cast<uint32_t>(settings_.autoVTime) * 60);
  if (hooks_.veAutoSave) hooks_.veAutoSave();
}

void FrameDispatch::updateLatch(const EngineValues& v) {
  // The first frame with the running bit and a clock below 16 hours arms the latch without being
  // counted; 34 more such running frames set it, 35 in all. A frame without the bit in between
  // leaves arming and count alone, so they need not be consecutive.
  if (!state_.engineRunning.load()) {
    if (engineRunningBit(v)) {
      if (!armed_.load()) {
        if (v.runtimeClock.hours < kLatchArmingHoursLimit) armed_.store(true);
      } else if (runningCount_.fetch_add(1) + 1 >= kLatchFramesToRun) {
        state_.engineRunning.store(true);
      }
    } else if (playback_ != nullptr) {
      playback_->clearCatchUp();
    }
    return;
  }
  // Once set, the latch falls on a single frame: running bit gone, end bit set or runtime zero.
  // The trip hook is called on that fall and not by resetLatch().
  if (!engineRunningBit(v) || latchEndBit(v) || v.runtime == 0) {
    state_.engineRunning.store(false);
    armed_.store(false);
    runningCount_.store(0);
    if (hooks_.tripRunReset) hooks_.tripRunReset();
  }
}

void FrameDispatch::storeFrameCopies(const DecodedFrame& frame) {
  const EngineValues& v = frame.values;
  // Counts from 0 within a clock second: three frames at second 12 followed by one at 13 give 0,
  // 1, 2, 0 when 12 has just begun.
  int frames = state_.framesInSecond.load() + 1;
  if (v.runtimeClock.seconds != previousSeconds_) frames = 0;
  previousSeconds_ = v.runtimeClock.seconds;
  state_.framesInSecond.store(frames);
  state_.runtime.store(v.runtime);
  state_.statusWord16.store(v.statusWord16);

  const EcmConfig& ecm = v.ecm;
  state_.engineSpeed.store(v.rpm);
  state_.cylinderCode.store(ecm.cylinderCode);
  state_.multiPort.store(ecm.multiPort);
  state_.mapSensorBars.store(ecm.mapSensorBars);
  state_.ecmCodeLevel.store(ecm.ecmCodeLevel);
  state_.flashEdition.store(v.flashEdition);
  state_.currentBank.store(v.bank);
}

void FrameDispatch::turnSpinner() {
  if (++spinnerCalls_ < kSpinnerFramesPerStep) return;
  spinnerCalls_ = 0;
  const int erase = spinner_;
  // The position runs up to kSpinnerSpokes - 1 and wraps to 0; the hook gets the old spoke to
  // erase along with the new one.
  spinner_ = spinner_ + 1 == kSpinnerSpokes ? 0 : spinner_ + 1;
  if (hooks_.spinner) hooks_.spinner(erase, spinner_);
}

void FrameDispatch::noticeSourceChange() {
  const SourceMode mode = source_.mode();
  const uint32_t epoch = state_.liveStreamEpoch.load();
  // A new epoch counts in live mode alone. Both values are remembered before the early return, so
  // one change is announced once.
  const bool changed = mode != frameMode_ || (mode == SourceMode::Live && epoch != frameEpoch_);
  frameMode_ = mode;
  frameEpoch_ = epoch;
  if (!changed) return;
  for (DisplayModule* module : modules_) {
    if (module != nullptr) module->sourceChanged();
  }
}

// The one check of the active display for every display: the mode cannot change before the
// frame is done, since a switch first holds the display thread between two frames.
void FrameDispatch::callModules(const DecodedFrame& frame, bool catchUp) {
  const DisplayMode mode = state_.displayMode.load();
  if (catchUp) {
    // Replayed frames after a back-up redraw the screen but are not counted twice.
    if (mode != DisplayMode::Main && mode != DisplayMode::Diagnostics) return;
    // Just the front module gets a catch-up frame, since it is the one on screen.
    DisplayModule* shown = modules_[static_cast<size_t>(moduleOrder(mode).front())];
    if (shown != nullptr) shown->frame(frame, true);
    return;
  }
  bool draw = true;
  for (ModuleSlot slot : moduleOrder(mode)) {
    DisplayModule* module = modules_[static_cast<size_t>(slot)];
    if (module != nullptr) module->frame(frame, draw);
    // Cleared after the first slot even when that slot is empty, so a module further down never
    // draws in its place.
    draw = false;
  }
}

void FrameDispatch::updateFloatingWindows(const uint8_t* p, bool catchUp) {
  if (state_.malfunctionWindowOpen.load() && hooks_.malfunctionCodes) hooks_.malfunctionCodes(p);
  // The malfunction window above is fed during catch-up as well; the bank window is not.
  if (catchUp || !state_.bankWindowOpen.load() || !hooks_.bankSelect) return;
  const int bank = state_.currentBank.load();
  // The shown bank is left alone while the window is closed, so a bank that changed meanwhile is
  // passed on with the first ordinary frame after it opens.
  if (bank == shownBank_) return;
  shownBank_ = bank;
  hooks_.bankSelect(bank);
}

}  // namespace arv
