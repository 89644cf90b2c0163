// The malfunction-codes window's content: the twenty codes the ECM reports, three lamps each
// from three sets of flag bytes of the data frame, painted whole or updated lamp by lamp.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "decoding/payload_fields.h"
#include "displays/program_state.h"
#include "platform/canvas.h"
#include "platform/window_surface.h"

namespace arv {

struct MalfIndicator {
  const char* label;  // drawn for the first lamp of each code only, else nullptr
  int payloadByte;
  uint8_t mask;
  bool invert;  // the lamp is on when the bit is clear
  int x;        // the lamp's top left corner in the client area
  int y;
};

inline constexpr int kMalfCodeCount = 20;
inline constexpr int kMalfIndicatorCount = 3 * kMalfCodeCount;
inline constexpr int kMalfWindowWidth = 150;
inline constexpr int kMalfWindowHeight = 340;
inline constexpr int kMalfLampWidth = 13;
inline constexpr int kMalfLampHeight = 9;
inline constexpr int kMalfLabelX = 10;
inline constexpr Rgb kMalfLampOn{255, 153, 0};
inline constexpr Rgb kMalfLampOff{10, 80, 10};

namespace malf_detail {

struct MalfCode {
  const char* label;
  int y;
  int bit;
  int byteOffset;  // 0 to 2 within each flag set
};

// Bytes 18-20, 21-23 and 224-226 are three flag sets with the same layout; not every bit of
// the middle byte is a code.
inline constexpr std::array<MalfCode, kMalfCodeCount> kCodes = {{
    {"DRP    12", 10, 7, 0},  {"O2     13", 25, 6, 0},  {"CTS HI 14", 40, 5, 0},
    {"CTS LO 15", 55, 4, 0},  {"TPS HI 21", 70, 3, 0},  {"TPS LO 22", 85, 2, 0},
    {"IAT LO 23", 100, 1, 0}, {"VSS    24", 115, 0, 0}, {"IAT HI 25", 130, 7, 1},
    {"MAP HI 33", 145, 4, 1}, {"MAP LO 34", 160, 3, 1}, {"EST    42", 175, 0, 1},
    {"ESC    43", 190, 7, 2}, {"O2 LN  44", 205, 6, 2}, {"O2 RH  45", 220, 5, 2},
    {"PROM   51", 235, 4, 2}, {"CALPAK 52", 250, 3, 2}, {"VATs   53", 265, 2, 2},
    {"FP RLY 54", 280, 1, 2}, {"ADU    55", 295, 0, 2},
}};
inline constexpr std::array<int, 3> kFlagSets = {
    field::kMalfunctionFlagsA, field::kMalfunctionFlagsB, field::kMalfunctionFlagsC};
inline constexpr std::array<int, 3> kLampX = {80, 100, 120};

constexpr std::array<MalfIndicator, kMalfIndicatorCount> buildIndicators() {
  std::array<MalfIndicator, kMalfIndicatorCount> table{};
  for (size_t c = 0; c < kCodes.size(); ++c) {
    for (size_t lamp = 0; lamp < 3; ++lamp) {
      const MalfCode& code = kCodes[c];
      table[3 * c + lamp] = {lamp == 0 ? code.label : nullptr,
                             kFlagSets[lamp] + code.byteOffset,
                             static_cast<uint8_t>(1u << code.bit),
                             false,
                             kLampX[lamp],
                             code.y};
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
  void UpdateMalfIndicators(const uint8_t* payload);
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
