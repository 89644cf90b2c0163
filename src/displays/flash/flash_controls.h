// The flash display's child controls on the main window, in creation (and tab) order: the bank
// buttons, the action and option choices, the file-name boxes, the message box, "Close" and
// "Apply".
#pragma once

#include <array>

#include "platform/controls.h"

namespace arv {

enum class FlashControlRole {
  Box,
  Bank,
  Program,
  Read,
  SelectBin,
  Verify,
  SetBank,
  ProgramNameBox,
  ReadNameBox,
  Close,
  Apply
};

struct FlashControlSpec {
  int id;
  const char* text;
  ControlRect rect;
  FlashControlRole role;
  ButtonStyle style;  // not used for the boxes
  int bank;           // the bank of a bank button
};

constexpr ButtonStyle flashButton(ButtonKind kind, bool startsGroup = false) {
  ButtonStyle s;
  s.kind = kind;
  s.startsGroup = startsGroup;
  return s;
}

constexpr FlashControlSpec bankButton(int bank) {
  constexpr const char* kNames[] = {"0", "1", "2", "3", "4", "5", "6", "7"};
  return {611 + bank,
          kNames[bank],
          {120 + 50 * bank, 80, 30, 20},
          FlashControlRole::Bank,
          flashButton(ButtonKind::Radio, bank == 0),
          bank};
}

inline constexpr int kFlashControlCount = 21;

// Ids in the 600s, apart from those of the other displays on the same window.
inline constexpr std::array<FlashControlSpec, kFlashControlCount> kFlashControls = {{
    {610, "Flash Bank", {100, 60, 420, 50}, FlashControlRole::Box, {}, 0},
    bankButton(0),
    bankButton(1),
    bankButton(2),
    bankButton(3),
    bankButton(4),
    bankButton(5),
    bankButton(6),
    bankButton(7),
    {620, "Action", {100, 140, 170, 92}, FlashControlRole::Box, {}, 0},
    {621,
     "Program Bank",
     {120, 170, 130, 20},
     FlashControlRole::Program,
     flashButton(ButtonKind::Radio, true),
     0},
    {622,
     "Read Bank",
     {120, 200, 130, 20},
     FlashControlRole::Read,
     flashButton(ButtonKind::Radio),
     0},
    {623,
     "Select BIN",
     {330, 242, 80, 30},
     FlashControlRole::SelectBin,
     flashButton(ButtonKind::Push, true),
     0},
    {630, "Options", {100, 304, 170, 92}, FlashControlRole::Box, {}, 0},
    {631,
     "Verify",
     {120, 334, 130, 20},
     FlashControlRole::Verify,
     flashButton(ButtonKind::CheckBox),
     0},
    {632,
     "Set Bank Active",
     {120, 364, 130, 20},
     FlashControlRole::SetBank,
     flashButton(ButtonKind::CheckBox),
     0},
    {640, "Program File Name", {330, 140, 390, 42}, FlashControlRole::ProgramNameBox, {}, 0},
    {641, "Read File Name", {330, 192, 390, 42}, FlashControlRole::ReadNameBox, {}, 0},
    {650, "Messages", {330, 304, 394, 161}, FlashControlRole::Box, {}, 0},
    {660, "Close", {540, 500, 80, 30}, FlashControlRole::Close, flashButton(ButtonKind::Push), 0},
    {661, "Apply", {640, 500, 80, 30}, FlashControlRole::Apply, flashButton(ButtonKind::Push), 0},
}};

}  // namespace arv
