// The flash display's picture: a calibration chip with its pins and the edition's name, drawn
// in a 184 x 48 box.
#pragma once

#include "platform/canvas.h"

namespace arv {

void drawFlashPicture(Canvas& canvas, Point topLeft);

}  // namespace arv
