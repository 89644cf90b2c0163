// The program-wide items that the UI, communication and display threads share: the active
// display, the shell's counters and flags, the engine-running latch and the frame dispatch's
// copies of the last frame. Every field is atomic; one writer each, as noted.
#pragma once

#include <atomic>
#include <cstdint>

#include "decoding/engine_values.h"

namespace arv {

// DisplayMode: 1 trip, 2 main gauges, 3 VE learning, 4 spark knock, 5 analysis, 6 flash,
// 7 sensor diagnostics. Other values select no display.
enum class DisplayMode : int {
  Trip = 1,
  Main = 2,
  VeLearn = 3,
  Knock = 4,
  Analysis = 5,
  Flash = 6,
  Diagnostics = 7,
};

struct ProgramState {
  // --- written by the UI thread ---
  std::atomic<DisplayMode> displayMode{DisplayMode::Main};
  std::atomic<uint32_t> secondTicks{0};  // SecondTicks, once a second from the shell's timer
  std::atomic<bool> settingsChanged{false};
  std::atomic<bool> modalOpen{false};
  std::atomic<bool> malfunctionWindowOpen{false};
  std::atomic<bool> bankWindowOpen{false};  // the bank-select window exists

  // --- written by the communication thread ---
  // Counts the port's opens: each starts a new stream of frames.
  std::atomic<uint32_t> liveStreamEpoch{0};

  // --- written by the display thread (the frame dispatch and the knock map) ---
  std::atomic<bool> engineRunning{false};  // EngineRunning
  std::atomic<uint16_t> knockTotal{0};     // KnockTotal, knock events since start or clear
  std::atomic<int> runtime{0};             // RUNTIME of the last frame, seconds
  std::atomic<int> framesInSecond{0};      // frames seen with the last frame's runtime seconds
  std::atomic<int> statusWord16{0};        // payload bytes 16-17 of the last frame
  std::atomic<int> engineSpeed{0};         // RPM of the last frame
  std::atomic<int> cylinderCode{0};
  std::atomic<int> mapSensorBars{1};
  std::atomic<int> ecmCodeLevel{0};
  std::atomic<bool> multiPort{false};     // payload byte 204 bit 4
  std::atomic<bool> flashEdition{false};  // payload byte 256 bit 7
  std::atomic<int> currentBank{-1};       // payload byte 256 bits 0-2; -1 before a frame

  // Hours, minutes and seconds of the last frame's RUNTIME.
  RunTime runtimeClock() const { return splitRuntime(runtime.load()); }
};

}  // namespace arv
