// The VE learn display's child controls: the "Display" box with the three view radio buttons,
// and "Clear Data" in a group of its own.
#pragma once

#include <array>

#include "platform/controls.h"
#include "velearn/ve_learn_state.h"

namespace arv {

enum class VeControlRole { Box, View, Clear };

// One child control of the display: where it sits, what it is and which view it selects.
struct VeControlLayout {
  int id;
  const char* text;
  ControlRect rect;
  VeControlRole role;
  ButtonStyle style;  // not used for the box
  VeView view;        // the view a radio button selects
};

constexpr ButtonStyle veViewRadio(bool first) {
  ButtonStyle s;
  s.kind = ButtonKind::Radio;
  s.textLeft = true;
  s.startsGroup = first;
  return s;
}

constexpr ButtonStyle veClearButton() {
  ButtonStyle s;
  s.startsGroup = true;
  return s;
}

constexpr int kVeControlCount = 5;

// In creation order; ids in the 300s, apart from the other displays' and the playback strip's.
inline constexpr std::array<VeControlLayout, kVeControlCount> kVeControls = {{
    {301, "Display", {675, 80, 105, 120}, VeControlRole::Box, {}, VeView::Original},
    {302, "Orig", {685, 100, 80, 30}, VeControlRole::View, veViewRadio(true), VeView::Original},
    {303, "New", {685, 130, 80, 30}, VeControlRole::View, veViewRadio(false), VeView::New},
    {304,
     "Corectns",
     {685, 160, 80, 30},
     VeControlRole::View,
     veViewRadio(false),
     VeView::Corrections},
    {305,
     "Clear Data",
     {686, 220, 80, 30},
     VeControlRole::Clear,
     veClearButton(),
     VeView::Original},
}};

}  // namespace arv
