// The program's icon, drawn in code: a dial with its needle.
#pragma once

#include <QIcon>
#include <QImage>

namespace arv {

QIcon appIcon();

// The same drawing at SIZE x SIZE pixels, for the icon files of an installed program; needs no
// display.
QImage appIconImage(int size);

}  // namespace arv
