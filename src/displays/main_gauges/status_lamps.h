// The main display's status lamps for the ECM's status bits and the service-engine-soon lamp:
// their fixed table, their state in a frame, their colours and rectangles.
#pragma once

#include <array>
#include <cstdint>

#include "displays/main_gauges/gauge_palette.h"
#include "platform/canvas.h"

namespace arv {

struct StatusLamp {
  const char* label;
  int byte;  // payload byte
  uint8_t mask;
  bool invert;  // on while the bit is clear
  int x, y;     // top-left of the lamp
  int colour;   // index into kLampColours, used while on
  int width = 13;
  int height = 9;
  Rgb offColour = kLampOff;
};

constexpr int kStatusLampCount = 23;

inline constexpr std::array<StatusLamp, kStatusLampCount> kStatusLamps = {{
    {"Running", 1, 0x80, false, 220, 40, 0}, {"ClsdThrt", 3, 0x08, false, 220, 58, 0},
    {"Idle", 2, 0x80, false, 220, 76, 0},    {"Valet", 252, 0x80, false, 220, 94, 0},
    {"ClsdLp", 14, 0x80, false, 296, 40, 0}, {"BLM Ln", 14, 0x02, false, 296, 58, 0},
    {"LeanCr", 3, 0x04, false, 296, 76, 0},  {"CCP", 6, 0x01, false, 296, 94, 0},
    {"AE", 13, 0x40, false, 372, 40, 0},     {"DE", 13, 0x10, false, 372, 58, 0},
    {"DFCO", 8, 0x08, false, 372, 76, 0},    {"EGR", 180, 0x80, false, 372, 94, 0},
    {"PE", 13, 0x80, false, 448, 40, 3},     {"Async", 14, 0x10, false, 448, 58, 0},
    {"Launch", 6, 0x04, false, 448, 76, 0},  {"S/F", 54, 0x80, false, 448, 94, 0},
    {"TCC", 5, 0x80, false, 524, 40, 0},     {"Shift", 5, 0x10, false, 524, 58, 0},
    {"N2O", 6, 0x08, false, 524, 76, 0},     {"Fan", 5, 0x01, false, 524, 94, 0},
    {"FuelCut", 6, 0x80, true, 600, 40, 0},  {"A/C Rq", 15, 0x08, false, 600, 58, 4},
    {"A/C On", 5, 0x08, false, 600, 76, 2},
}};

inline constexpr StatusLamp kSesLamp{"SES", 11, 0x01, false, 394, 266, 1, 25, 17, kSesOff};

inline bool lampState(const StatusLamp& lamp, const uint8_t* payload) {
  return ((payload[lamp.byte] & lamp.mask) != 0) != lamp.invert;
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
