// Mapping Qt keys onto the keys the program handles.
#include "platform/qt/qt_input.h"

#include "platform/code_pages.h"

namespace arv {
namespace {

// Turns one Qt key event into the program's key events. keyEventsFor takes the key from keyFor and
// adds any typed character as a separate event after the key-down; a key the switch doesn't list
// still passes on, as Key::Other.
Key keyFor(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return Key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return Key::Enter;
    case Qt::Key_Escape:
      return Key::Escape;
    case Qt::Key_Space:
      return Key::Space;
    case Qt::Key_Shift:
      return Key::Shift;
    case Qt::Key_PageUp:
      return Key::PageUp;
    case Qt::Key_PageDown:
      return Key::PageDown;
    case Qt::Key_Home:
      return Key::Home;
    case Qt::Key_End:
      return Key::End;
    case Qt::Key_Up:
      return Key::Up;
    case Qt::Key_Down:
      return Key::Down;
    case Qt::Key_Left:
      return Key::Left;
    case Qt::Key_Right:
      return Key::Right;
    case Qt::Key_F3:
      return Key::F3;
    default:
      return Key::Other;
  }
}

}  // namespace

std::vector<KeyEvent> keyEventsFor(const QKeyEvent& event) {
  const Key key = keyFor(event.key());
  if (event.type() == QEvent::KeyRelease) {
    // Qt sends release and press pairs while a key is held; dropping these releases leaves
    // repeated key-downs and one final key-up.
    if (event.isAutoRepeat()) return {};
    return {KeyEvent{KeyEventKind::KeyUp, key, 0}};
  }
  std::vector<KeyEvent> events{KeyEvent{KeyEventKind::KeyDown, key, 0}};
  QString text = event.text();
  if (text.isEmpty() && event.key() == Qt::Key_Backtab) text = QStringLiteral("\t");
  if (!text.isEmpty()) {
    // Only the first UTF-16 unit is looked at; without an ANSI byte for it, the key-down goes out
    // alone.
    if (auto byte = unicodeToWindowsAnsi(text.front().unicode())) {
      events.push_back({KeyEventKind::Character, Key::Other, static_cast<char>(*byte)});
    }
  }
  return events;
}

}  // namespace arv
