// The malfunction-codes window's content: the twenty codes the ECM reports, three lamps each
// from three sets of flag bytes of the data frame, painted whole or updated lamp by lamp.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "displays/program_state.h"
#include "platform/canvas.h"
#include "platform/window_surface.h"
#include "protocol/malfunction_flags.h"

namespace arv {

struct MalfIndicator {
  const char* label;  // drawn for the first lamp of each code only, else nullptr
  int payloadByte;
  uint8_t mask;
  bool invert;  // the lamp is on when the bit is clear
  int x;        // the lamp's top left corner in the client area
  int y;
};

inline constexpr int kMalfCodeCount = kMalfunctionCodeCount;
inline constexpr int kMalfIndicatorCount = 3 * kMalfCodeCount;
inline constexpr int kMalfWindowWidth = 150;
inline constexpr int kMalfWindowHeight = 340;
inline constexpr int kMalfLampWidth = 13;
inline constexpr int kMalfLampHeight = 9;
inline constexpr int kMalfLabelX = 10;
inline constexpr Rgb kMalfLampOn{255, 153, 0};
inline constexpr Rgb kMalfLampOff{10, 80, 10};

namespace malf_detail {

// The lamps' places: a row of three per code, 15 pixels apart from y = 10.
inline constexpr int kFirstLampY = 10;
inline constexpr int kLampRowStep = 15;
inline constexpr std::array<int, 3> kLampX = {80, 100, 120};

constexpr std::array<MalfIndicator, kMalfIndicatorCount> buildIndicators() {
  std::array<MalfIndicator, kMalfIndicatorCount> table{};
  for (size_t c = 0; c < kMalfunctionFlags.size(); ++c) {
    for (size_t lamp = 0; lamp < 3; ++lamp) {
      const MalfunctionFlag& code = kMalfunctionFlags[c];
      table[3 * c + lamp] = {lamp == 0 ? code.label : nullptr,
                             kMalfunctionFlagSets[lamp] + code.byteOffset,
                             static_cast<uint8_t>(1u << code.bit),
                             false,
                             kLampX[lamp],
                             kFirstLampY + kLampRowStep * static_cast<int>(c)};
    }
  }
  return table;
}

}  // namespace malf_detail

inline constexpr std::array<MalfIndicator, kMalfIndicatorCount> kMalfIndicators =
    malf_detail::buildIndicators();

class MalfunctionCodes {
 public:
  explicit MalfunctionCodes(ProgramState& state);
  MalfunctionCodes(const MalfunctionCodes&) = delete;
  MalfunctionCodes& operator=(const MalfunctionCodes&) = delete;

  // The window's surface while it exists; from then on the display thread updates the lamps.
  // Detaching waits for an update that is drawing. UI thread.
  void attach(WindowSurface& surface);
  void detach();

  // The whole window: outlines, labels and lamps as last drawn (off before the first frame).
  void paint(Canvas& canvas) const;

  // For a frame's payload: the lamps whose state changed are stored and drawn, on the attached
  // surface (nothing when detached or nothing changed). Display thread.
  void updateMalfIndicators(const uint8_t* payload);
  // The same onto a given canvas; returns how many lamps were drawn.
  int updateLamps(const uint8_t* payload, Canvas& canvas);

  // The last state drawn of a lamp: -1 not drawn yet, 0 off, 1 on.
  int lampState(int index) const { return states_[static_cast<size_t>(index)].load(); }

 private:
  bool anyChange(const uint8_t* payload) const;

  ProgramState& state_;
  // Kept for the program's run: a reopened window shows the lamps as they were.
  std::array<std::atomic<int8_t>, kMalfIndicatorCount> states_;
  std::mutex surfaceMutex_;  // guards surface_ against the window going while it is drawn on
  WindowSurface* surface_ = nullptr;
};

}  // namespace arv
