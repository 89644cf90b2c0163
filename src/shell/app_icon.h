// The program's icon, drawn in code: a dial with its needle.
#pragma once

#include <QIcon>

namespace arv {

QIcon appIcon();

}  // namespace arv
