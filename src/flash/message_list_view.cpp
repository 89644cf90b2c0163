// Drawing the message list.
#include "flash/message_list_view.h"

#include <string>

namespace arv {
namespace {

// The lines' area, and where a ninth line's scroll may change pixels.
constexpr Rect kScrollArea{331, 322, 720, 458};
// Starts at y 321, the top of row 0. A 17-pixel move up brings the top of row 1 from 338 to 321,
// while row 0's own pixels would land above 321 and are dropped.
constexpr Rect kScrollClip{330, 321, 721, 458};

void useListFont(Canvas& canvas, Rgb background) {
  canvas.setFont(FontId::Fixed);
  canvas.setTextColour(kMessageText);
  canvas.setBackgroundColour(background);
  canvas.setTextAlign({HorizontalAlign::Left, VerticalAlign::Top});
}

}  // namespace

// The whole 48-character cell takes the line's colour, the padding included: the colour is
// what tells a failure from a success at a glance.
void MessageListView::drawLine(Canvas& canvas, int row, const MessageList::Line& line) {
  useListFont(canvas, line.colour);
  const int y = kMessageListY + kMessageLineHeight * row;
  // Measured after useListFont, because the extent depends on the font selected.
  const Size cell = canvas.textExtent(line.text);
  canvas.fillRect({kMessageListX, y, kMessageListX + cell.width, y + cell.height}, line.colour);
  canvas.textOut(kMessageListX, y, line.text);
}

void MessageListView::drawBlank(Canvas& canvas) {
  const MessageList::Line blank{kMessageNormal, std::string(MessageList::kWidth, ' ')};
  for (int row = 0; row < MessageList::kLines; ++row) drawLine(canvas, row, blank);
}

void MessageListView::addMessage(Rgb colour, std::string_view text) {
  const auto add = [&](Canvas* canvas) {
    std::lock_guard<std::mutex> lock(mutex_);
    const MessageList::Placement placed = list_.add(colour, text);
    if (canvas == nullptr) return;
    // The scroll leaves old pixels in the strip it uncovers, so it has to come before the new line
    // is drawn.
    if (placed.scrolled) canvas->scroll(kScrollArea, 0, -kMessageLineHeight, kScrollClip);
    drawLine(*canvas, placed.row, list_.line(placed.row));
  };
  if (surface_ == nullptr) {
    add(nullptr);
    return;
  }
  // mutex_ is taken inside the callback, after the surface's lock. paint arrives with that lock
  // held and then takes mutex_, so the opposite order here could deadlock.
  surface_->withCanvas([&](Canvas& canvas) { add(&canvas); });
}

void MessageListView::clearMessages() {
  const auto clear = [this] {
    std::lock_guard<std::mutex> lock(mutex_);
    list_.clear();
  };
  if (surface_ == nullptr) {
    clear();
    return;
  }
  surface_->withCanvas([&](Canvas& canvas) {
    // The list lock is released again before drawBlank, which does not read the stored lines.
    clear();
    drawBlank(canvas);
  });
}

void MessageListView::paint(Canvas& canvas) const {
  // Clears the rows after lastLine, which the loop below does not reach.
  drawBlank(canvas);
  std::lock_guard<std::mutex> lock(mutex_);
  for (int row = 0; row <= list_.lastLine(); ++row) drawLine(canvas, row, list_.line(row));
}

std::vector<MessageList::Line> MessageListView::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<MessageList::Line> out;
  for (int row = 0; row <= list_.lastLine(); ++row) out.push_back(list_.line(row));
  return out;
}

}  // namespace arv
