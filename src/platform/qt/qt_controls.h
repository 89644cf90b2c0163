// The controls on Qt widgets, created as children of one parent widget (a SurfaceWidget or a
// dialog). Radio buttons form exclusive groups in creation order: each radio created with
// startsGroup begins one, the others join the last.
#pragma once

#include <QButtonGroup>
#include <QWidget>
#include <memory>

#include "platform/controls.h"

namespace arv {

// The look of a push button that stays down (a push-like check box, a checkable push button):
// held down it reads as down at a glance, not as a shade of the released face.
void applyPushLikeLook(QWidget& button);

// A window (a dialog) whose focused control shows its focus from the start, as the keyboard's,
// not only after the first Tab.
void showKeyboardFocus(QWidget& window);

class QtControlFactory : public ControlFactory {
 public:
  QtControlFactory(QWidget& parent, NotificationHandler handler);

  // Replaces the owner's handler; it applies to controls already created as well.
  void setNotificationHandler(NotificationHandler handler) { *handler_ = std::move(handler); }

  std::unique_ptr<ButtonControl> createButton(int id, std::string_view text,
                                              const ControlRect& rect,
                                              const ButtonStyle& style) override;
  std::unique_ptr<Control> createGroupBox(int id, std::string_view title,
                                          const ControlRect& rect) override;
  std::unique_ptr<Control> createStaticText(int id, std::string_view text,
                                            const ControlRect& rect) override;
  std::unique_ptr<EditControl> createEdit(int id, std::string_view text,
                                          const ControlRect& rect) override;
  std::unique_ptr<ListControl> createDropDownList(int id, const ControlRect& rect) override;
  std::unique_ptr<TrackbarControl> createTrackbar(int id, const ControlRect& rect) override;
  std::unique_ptr<ProgressControl> createProgressBar(int id, const ControlRect& rect) override;
  std::unique_ptr<ScrollBarControl> createScrollBar(int id, const ControlRect& rect,
                                                    Orientation orientation, bool tabStop) override;
  std::unique_ptr<TabControl> createTabControl(int id, const ControlRect& rect) override;

 private:
  QWidget& parent_;
  std::shared_ptr<NotificationHandler> handler_;
  std::weak_ptr<QButtonGroup> radioGroup_;  // the group new radio buttons join
};

}  // namespace arv
