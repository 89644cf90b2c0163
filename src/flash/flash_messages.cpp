// Colour names for text output and the scrolling of the stored message lines.
#include "flash/flash_messages.h"

#include <cstdio>
#include <utility>

namespace arv {

std::string messageColourName(Rgb colour) {
  if (colour == kMessageNormal) return "normal";
  if (colour == kMessageFailure) return "failure";
  if (colour == kMessageFinalFailure) return "final-failure";
  if (colour == kMessageFinalSuccess) return "final-success";
  char text[24];
  // Three-digit components give at most 16 characters and the terminator, which fits the buffer.
  std::snprintf(text, sizeof text, "rgb(%d,%d,%d)", colour.r, colour.g, colour.b);
  return text;
}

// An empty list has last_ at -1, so the first line goes to row 0. From the ninth line on, the row
// stays at 7 and each call reports a scroll.
MessageList::Placement MessageList::add(Rgb colour, std::string_view text) {
  bool scrolled = false;
  int row = last_ + 1;
  if (row == kLines) {
    for (int i = 1; i < kLines; ++i) lines_[i - 1] = std::move(lines_[i]);
    row = kLines - 1;
    scrolled = true;
  }
  // Cutting and padding give every row the full width, so an empty text becomes 48 spaces.
  std::string padded(text.substr(0, kWidth));
  padded.resize(kWidth, ' ');
  lines_[static_cast<size_t>(row)] = Line{colour, std::move(padded)};
  last_ = row;
  return {row, scrolled};
}

}  // namespace arv
