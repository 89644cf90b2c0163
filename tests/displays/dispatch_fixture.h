// A frame dispatch with real parts around it (ring, byte source, playback, channels) and display
// modules that record the calls they get.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <utility>
#include <vector>

#include "acquisition/comm_thread.h"
#include "acquisition/log_recorder.h"
#include "acquisition/playback.h"
#include "displays/frame_dispatch.h"
#include "support/dispatch_payloads.h"

namespace arv::test {

using ModuleCall = std::pair<ModuleSlot, bool>;  // slot, draw

// Shared by all recording modules of one test; thread-safe for the threaded tests.
class CallLog {
 public:
  void add(ModuleSlot slot, bool draw, const uint8_t* payload, const EngineValues& values) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.emplace_back(slot, draw);
    runtimes_.push_back(payloadWord(payload, 235));
    records_.push_back(&values);
    coolantTemps_.push_back(values.cts);
  }
  // The values record each call was handed, and the coolant temperature it held.
  std::vector<const EngineValues*> records() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_;
  }
  std::vector<double> coolantTemps() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return coolantTemps_;
  }
  std::vector<ModuleCall> calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  std::vector<int> runtimes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return runtimes_;
  }
  size_t size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_.size();
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
    runtimes_.clear();
    records_.clear();
    coolantTemps_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<ModuleCall> calls_;
  std::vector<int> runtimes_;
  std::vector<const EngineValues*> records_;
  std::vector<double> coolantTemps_;
};

class RecordingModule : public DisplayModule {
 public:
  RecordingModule(ModuleSlot slot, CallLog& log) : slot_(slot), log_(log) {}
  using DisplayModule::frame;
  void frame(const DecodedFrame& frame, bool draw) override {
    log_.add(slot_, draw, frame.payload, frame.values);
  }

 private:
  ModuleSlot slot_;
  CallLog& log_;
};

// Everything a dispatch needs, built from real parts; the clock is chosen by the test.
struct DispatchRig {
  explicit DispatchRig(Clock& c) : clock(c) {
    for (int i = 0; i < kModuleSlotCount; ++i) {
      dispatch.setModule(static_cast<ModuleSlot>(i), &modules[static_cast<size_t>(i)]);
    }
  }

  Clock& clock;
  RingBuffer ring;
  FrameSource source{ring, clock};
  ProgramState state;
  Settings settings;
  ChannelState channels;
  CommThread comm{ring, clock};
  LogRecorder recorder{comm, clock};
  Playback playback{source, recorder};
  FrameDispatch dispatch{source, state, settings, channels, &playback};
  CallLog log;
  std::array<RecordingModule, kModuleSlotCount> modules{{{ModuleSlot::Main, log},
                                                         {ModuleSlot::Trip, log},
                                                         {ModuleSlot::VeLearn, log},
                                                         {ModuleSlot::Knock, log},
                                                         {ModuleSlot::Diagnostics, log}}};
};

}  // namespace arv::test
