// The spark knock display's child controls: the "Display" box with the four statistic radio
// buttons, "Clear Data", and the two flat tab buttons that choose the set.
#pragma once

#include <array>

#include "platform/controls.h"
#include "stats/knock_map.h"

namespace arv {

enum class KnockControlRole { Box, View, Set, Clear };

// One child control of the display: where it sits, what it is and what it selects.
struct KnockControlLayout {
  int id;
  const char* text;
  ControlRect rect;
  KnockControlRole role;
  ButtonStyle style;  // not used for the box
  int value;          // the KnockView or KnockSet the control selects
};

constexpr ButtonStyle knockRadio(bool first) {
  ButtonStyle s;
  s.kind = ButtonKind::Radio;
  s.textLeft = true;
  s.startsGroup = first;
  return s;
}

constexpr ButtonStyle knockPush(bool flat, bool ownGroup) {
  ButtonStyle s;
  s.flat = flat;
  s.startsGroup = ownGroup;
  return s;
}

constexpr int kKnockControlCount = 8;

// In creation order; ids in the 400s, apart from those of the playback strip on the same window.
inline constexpr std::array<KnockControlLayout, kKnockControlCount> kKnockControls = {{
    {401, "Display", {650, 80, 120, 150}, KnockControlRole::Box, {}, 0},
    {402, "Average", {670, 100, 80, 30}, KnockControlRole::View, knockRadio(true), 0},
    {403, "Peak", {670, 130, 80, 30}, KnockControlRole::View, knockRadio(false), 1},
    {404, "Total", {670, 160, 80, 30}, KnockControlRole::View, knockRadio(false), 2},
    {405, "Counts", {670, 190, 80, 30}, KnockControlRole::View, knockRadio(false), 3},
    {406, "Clear Data", {670, 250, 80, 30}, KnockControlRole::Clear, knockPush(false, true), 0},
    {407, "Standard", {169, 81, 82, 20}, KnockControlRole::Set, knockPush(true, true), 0},
    {408, "Boost", {259, 81, 82, 20}, KnockControlRole::Set, knockPush(true, false), 1},
}};

}  // namespace arv
