// What the VE learn display draws: the table of the view shown, its heading and title, the
// highlighted breakpoint and the notes, in client-area pixels (all text in FixedFont).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "velearn/ve_learn_state.h"

namespace arv {

constexpr const char* kVeLearnDisplayTitle = "Volumetric Efficiency Learn";
constexpr const char* kBlmWarningText =
    "BLM not at 128 while in WB learn mode. Force open loop mode.";

inline constexpr Rgb kVeCellTaken{20, 220, 10};     // the latest frame gave a sample
inline constexpr Rgb kVeCellRejected{255, 255, 0};  // it did not

struct VeText {
  int x = 0;
  int y = 0;
  std::string text;
  friend bool operator==(const VeText&, const VeText&) = default;
};

// The current breakpoint: a filled rectangle, then the cell's text on a transparent background.
struct VeHighlight {
  Rect cell;
  Rgb colour;
  VeText text;
  friend bool operator==(const VeHighlight&, const VeHighlight&) = default;
};

struct VeLearnTexts {
  VeText heading;
  VeText title;
  std::vector<VeText> rows;              // one per RPM breakpoint of the table in use
  std::optional<VeHighlight> highlight;  // only when the latest frame had EngineRunning
  std::optional<VeText> blmWarning;
  std::vector<VeText> overflowNote;  // empty, or the text, the RPM line and the MAP line
  VeText rpm;
  VeText map;
};

// drawVeLearn's content: rebuilds the tables and the nearest breakpoint first, as the drawing
// does, then gives every text of the state's VeView. Takes the mutex.
VeLearnTexts veLearnTexts(VeLearnState& state);

// The view titles.
const char* veViewTitle(VeView view);

// drawVeBorder: a closed outline with 2-pixel chamfered corners, 1-pixel solid TextBlack pen.
inline constexpr std::array<Point, 9> kVeBorderOutline = {
    Point{152, 50},  Point{662, 50},  Point{664, 52}, Point{664, 536}, Point{662, 538},
    Point{152, 538}, Point{150, 536}, Point{150, 52}, Point{152, 50}};

}  // namespace arv
