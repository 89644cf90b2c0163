// The main display's status lamps for the ECM's status bits and the service-engine-soon lamp:
// their fixed table, their state in a frame, their colours and rectangles.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "decoding/engine_values.h"
#include "displays/main_gauges/gauge_palette.h"
#include "platform/canvas.h"
#include "protocol/status_bits.h"

namespace arv {

// A lamp shows the status bit its label names: the bit's set text, or for an inverted lamp its
// clear text.
struct StatusLamp {
  const char* label;
  bool invert;  // on while the bit is clear
  int x, y;     // top-left of the lamp
  int colour;   // index into kLampColours, used while on
  int width = 13;
  int height = 9;
  Rgb offColour = kLampOff;
};

constexpr int kStatusLampCount = 23;

inline constexpr std::array<StatusLamp, kStatusLampCount> kStatusLamps = {{
    {"Running", false, 220, 40, 0}, {"ClsdThrt", false, 220, 58, 0}, {"Idle", false, 220, 76, 0},
    {"Valet", false, 220, 94, 0},   {"ClsdLp", false, 296, 40, 0},   {"BLM Ln", false, 296, 58, 0},
    {"LeanCr", false, 296, 76, 0},  {"CCP", false, 296, 94, 0},      {"AE", false, 372, 40, 0},
    {"DE", false, 372, 58, 0},      {"DFCO", false, 372, 76, 0},     {"EGR", false, 372, 94, 0},
    {"PE", false, 448, 40, 3},      {"Async", false, 448, 58, 0},    {"Launch", false, 448, 76, 0},
    {"S/F", false, 448, 94, 0},     {"TCC", false, 524, 40, 0},      {"Shift", false, 524, 58, 0},
    {"N2O", false, 524, 76, 0},     {"Fan", false, 524, 94, 0},      {"FuelCut", true, 600, 40, 0},
    {"A/C Rq", false, 600, 58, 4},  {"A/C On", false, 600, 76, 2},
}};

inline constexpr StatusLamp kSesLamp{"SES", false, 394, 266, 1, 25, 17, kSesOff};

// The row of kStatusBits that the lamp shows; -1 when its label names none.
constexpr int lampStatusBit(const StatusLamp& lamp) {
  for (int n = 0; n < kStatusBitCount; ++n) {
    const std::string_view text = lamp.invert ? kStatusBits[n].clearText : kStatusBits[n].setText;
    if (text == lamp.label) return n;
  }
  return -1;
}

inline bool lampState(const StatusLamp& lamp, const EngineValues& values) {
  const bool set = (values.statusBits >> lampStatusBit(lamp) & 1u) != 0;
  return set != lamp.invert;
}

inline Rgb lampFillColour(const StatusLamp& lamp, bool on) {
  return on ? kLampColours[static_cast<size_t>(lamp.colour)] : lamp.offColour;
}

// The lamp itself, and the one-pixel frame just around it.
inline Rect lampRect(const StatusLamp& lamp) {
  return {lamp.x, lamp.y, lamp.x + lamp.width, lamp.y + lamp.height};
}
inline Rect lampFrameRect(const StatusLamp& lamp) {
  return {lamp.x - 1, lamp.y - 1, lamp.x + lamp.width + 1, lamp.y + lamp.height + 1};
}

}  // namespace arv
