// The message list of the flash display as the flash steps report into it, and the stored lines
// the display draws and repaints.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/canvas.h"

namespace arv {

// Background colours of the lines; the text itself is always drawn dark.
constexpr Rgb kMessageNormal{220, 220, 220};
constexpr Rgb kMessageFailure{255, 255, 0};
constexpr Rgb kMessageFinalFailure{245, 80, 80};
constexpr Rgb kMessageFinalSuccess{103, 245, 103};

// "normal", "failure", "final-failure", "final-success", or "rgb(r,g,b)" for any other colour.
std::string messageColourName(Rgb colour);

// Where the flash sequences report. Called on the thread that runs the sequence.
class FlashMessages {
 public:
  virtual ~FlashMessages() = default;
  virtual void addMessage(Rgb colour, std::string_view text) = 0;
  virtual void clearMessages() = 0;
};

// At most eight lines of exactly 48 characters; a ninth line scrolls the oldest out.
class MessageList {
 public:
  static constexpr int kLines = 8;
  static constexpr size_t kWidth = 48;

  struct Line {
    Rgb colour;
    std::string text;  // padded with spaces or cut to kWidth
  };
  // Where an added line went: its row, and whether the rows above moved up by one first.
  struct Placement {
    int row;
    bool scrolled;
  };

  Placement add(Rgb colour, std::string_view text);
  void clear() { last_ = -1; }
  int lastLine() const { return last_; }  // -1 when empty
  const Line& line(int row) const { return lines_[static_cast<size_t>(row)]; }

 private:
  std::array<Line, kLines> lines_{};
  int last_ = -1;
};

}  // namespace arv
