// A scope that sets a canvas's text state (font, colours, opaque background, alignment) and puts
// the caller's state back when it ends, so that panel and display code can be called in the
// middle of someone else's drawing.
#pragma once

#include "platform/canvas.h"

namespace arv {

class TextStyleScope {
 public:
  TextStyleScope(Canvas& canvas, FontId font, Rgb text, Rgb background, TextAlign align)
      : canvas_(canvas),
        font_(canvas.setFont(font)),
        text_(canvas.setTextColour(text)),
        background_(canvas.setBackgroundColour(background)),
        mode_(canvas.setBackgroundMode(BackgroundMode::Opaque)),
        align_(canvas.setTextAlign(align)) {}
  ~TextStyleScope() {
    canvas_.setTextAlign(align_);
    canvas_.setBackgroundMode(mode_);
    canvas_.setBackgroundColour(background_);
    canvas_.setTextColour(text_);
    canvas_.setFont(font_);
  }
  TextStyleScope(const TextStyleScope&) = delete;
  TextStyleScope& operator=(const TextStyleScope&) = delete;

 private:
  Canvas& canvas_;
  FontId font_;
  Rgb text_;
  Rgb background_;
  BackgroundMode mode_;
  TextAlign align_;
};

inline constexpr TextAlign kLeftTop{HorizontalAlign::Left, VerticalAlign::Top};
inline constexpr TextAlign kRightTop{HorizontalAlign::Right, VerticalAlign::Top};

}  // namespace arv
