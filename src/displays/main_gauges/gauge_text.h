// Drawing helpers of the main gauge display: opaque texts with every attribute set at the call,
// and a guard that hands a borrowed canvas back in the state it came in.
#pragma once

#include <string_view>

#include "platform/canvas.h"

namespace arv {

// TEXT with its top at Y and its left edge, right edge or centre at X by ALIGN.
inline void gaugeText(Canvas& c, int x, int y, std::string_view text, FontId font,
                      HorizontalAlign align, Rgb colour, Rgb background) {
  c.setFont(font);
  c.setTextAlign({align, VerticalAlign::Top});
  c.setTextColour(colour);
  c.setBackgroundColour(background);
  c.setBackgroundMode(BackgroundMode::Opaque);
  c.textOut(x, y, text);
}

// Remembers the canvas attributes the display changes and puts them back when it goes.
class CanvasAttributesGuard {
 public:
  explicit CanvasAttributesGuard(Canvas& c)
      : c_(c),
        pen_(c.setPen(Canvas::kDefaultPen)),
        brush_(c.setBrush(Canvas::kDefaultBrush)),
        font_(c.setFont(FontId::System)),
        textColour_(c.setTextColour(Canvas::kDefaultTextColour)),
        background_(c.setBackgroundColour(Canvas::kDefaultBackgroundColour)),
        mode_(c.setBackgroundMode(BackgroundMode::Opaque)),
        align_(c.setTextAlign({})) {}
  ~CanvasAttributesGuard() {
    c_.setPen(pen_);
    c_.setBrush(brush_);
    c_.setFont(font_);
    c_.setTextColour(textColour_);
    c_.setBackgroundColour(background_);
    c_.setBackgroundMode(mode_);
    c_.setTextAlign(align_);
  }
  CanvasAttributesGuard(const CanvasAttributesGuard&) = delete;
  CanvasAttributesGuard& operator=(const CanvasAttributesGuard&) = delete;

 private:
  Canvas& c_;
  Pen pen_;
  Brush brush_;
  FontId font_;
  Rgb textColour_;
  Rgb background_;
  BackgroundMode mode_;
  TextAlign align_;
};

}  // namespace arv
