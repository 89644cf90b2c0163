// Qt key events as the program's key events: a press gives a key-down and, when it types a
// character, a character event; a release gives a key-up (none for auto-repeat).
#pragma once

#include <QKeyEvent>
#include <vector>

#include "platform/input.h"

namespace arv {

std::vector<KeyEvent> keyEventsFor(const QKeyEvent& event);

}  // namespace arv
