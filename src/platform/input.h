// Keyboard and mouse input as windows and controls report it to the program: key-down, key-up and
// character events (a key press that types a character gives a key-down, then a character), and
// the mouse events of a window's client area.
#pragma once

#include <functional>

namespace arv {

enum class Key {
  Other,
  Tab,
  Enter,
  Escape,
  Space,
  Shift,
  PageUp,
  PageDown,
  Home,
  End,
  Up,
  Down,
  Left,
  Right,
  F3,
};

enum class KeyEventKind { KeyDown, KeyUp, Character };

struct KeyEvent {
  KeyEventKind kind = KeyEventKind::KeyDown;
  Key key = Key::Other;  // for KeyDown and KeyUp
  char character = 0;    // for Character: the Windows-ANSI byte typed ('\t', '\r', ' ', '1', ...)
};

// Returns true when it consumed the event, so that the control does not see it.
using KeyFilter = std::function<bool(const KeyEvent&)>;

enum class MouseEventKind { Move, LeftDown, LeftUp, LeftDoubleClick, Wheel, Leave };

struct MouseEvent {
  MouseEventKind kind = MouseEventKind::Move;
  int x = 0, y = 0;         // client pixels
  int wheelDelta = 0;       // for Wheel: positive away from the user, 120 per notch
  bool leftButton = false;  // the left button is held
  bool shift = false;       // Shift was held when the event happened
};

}  // namespace arv
