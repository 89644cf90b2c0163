// The flash display's message list on the window: the stored lines of MessageList drawn in the
// 17-pixel fixed font inside the "Messages" box, scrolled up when a ninth line comes, and drawn
// again on every paint. It lives as long as the program, so the lines of the last run come back
// when the display is opened again.
#pragma once

#include <mutex>
#include <vector>

#include "flash/flash_messages.h"
#include "platform/canvas.h"
#include "platform/window_surface.h"

namespace arv {

inline constexpr int kMessageListX = 334;
inline constexpr int kMessageListY = 321;
inline constexpr int kMessageLineHeight = 17;
inline constexpr Rgb kMessageText{20, 20, 20};

class MessageListView final : public FlashMessages {
 public:
  // The surface the lines are drawn on while the display is shown; nullptr to only store them.
  // UI thread, while no run is going.
  void attach(WindowSurface* surface) { surface_ = surface; }

  // The thread of the run: stores the line and draws it (or the blank list) on the surface.
  void addMessage(Rgb colour, std::string_view text) override;
  void clearMessages() override;

  // UI thread, under the surface's lock: the blank list, then the stored lines in order.
  void paint(Canvas& canvas) const;

  // The lines shown, oldest first; any thread.
  std::vector<MessageList::Line> lines() const;

 private:
  static void drawLine(Canvas& canvas, int row, const MessageList::Line& line);
  static void drawBlank(Canvas& canvas);

  WindowSurface* surface_ = nullptr;
  mutable std::mutex mutex_;  // guards list_; taken after the surface's lock, never before
  MessageList list_;
};

}  // namespace arv
