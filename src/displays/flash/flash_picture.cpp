// Drawing the flash display's picture.
#include "displays/flash/flash_picture.h"

namespace arv {
namespace {

// Paints a fixed chip drawing relative to one corner point, back to front: pins, body, pin-1 dot,
// then two centred lines of text.
constexpr Rgb kChipBody{40, 44, 52};
constexpr Rgb kChipPin{170, 170, 175};
constexpr Rgb kChipText{255, 153, 0};
constexpr Rgb kChipMark{103, 245, 103};
constexpr int kPins = 14;

}  // namespace

void drawFlashPicture(Canvas& canvas, Point at) {
  // Pins above and below the body, every 11 pixels.
  for (int i = 0; i < kPins; ++i) {
    // The pins start at offsets 18, 29 and so on to 18 + 11 * 13 = 161, so the last ends at 166,
    // inside the body's 8 to 176.
    const int x = at.x + 18 + 11 * i;
    canvas.fillRect({x, at.y, x + 5, at.y + 7}, kChipPin);
    canvas.fillRect({x, at.y + 41, x + 5, at.y + 48}, kChipPin);
  }
  canvas.fillRect({at.x + 8, at.y + 7, at.x + 176, at.y + 41}, kChipBody);
  // The pin-1 dot.
  canvas.setPen({kChipPin, 1, PenStyle::Solid});
  canvas.setBrush({kChipPin, false});
  canvas.ellipse({at.x + 13, at.y + 29, at.x + 19, at.y + 35});
  canvas.setFont(FontId::Fixed);
  canvas.setTextColour(kChipText);
  canvas.setBackgroundColour(kChipBody);
  canvas.setTextAlign({HorizontalAlign::Centre, VerticalAlign::Top});
  canvas.textOut(at.x + 96, at.y + 9, "ARV FLASH");
  canvas.setTextColour(kChipMark);
  canvas.setFont(FontId::SmallFixed);
  canvas.textOut(at.x + 96, at.y + 25, "8 x 4K BANKS");
  // Left and top alignment is set again for later text; the fonts, colours, pen and brush stay
  // changed.
  canvas.setTextAlign({HorizontalAlign::Left, VerticalAlign::Top});
}

}  // namespace arv
