// Fake controls for the displays' tests: buttons and group boxes that keep what they are given,
// and a factory that records what a display made and fails the test for any other control.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls.h"

namespace arv::test {

// A button or group box that only keeps what it was given; `alive` counts those not destroyed.
class FakeButton : public ButtonControl {
 public:
  FakeButton(int id, std::string text, int& alive)
      : id_(id), text_(std::move(text)), alive_(alive) {
    ++alive_;
  }
  ~FakeButton() override { --alive_; }
  int id() const override { return id_; }
  void setText(std::string_view text) override { text_ = text; }
  std::string text() const override { return text_; }
  void setEnabled(bool enabled) override { enabled_ = enabled; }
  bool isEnabled() const override { return enabled_; }
  void setFocus() override {}
  bool hasFocus() const override { return false; }
  void setKeyFilter(KeyFilter filter) override { filter_ = std::move(filter); }
  bool isChecked() const override { return checked_; }
  void setChecked(bool checked) override { checked_ = checked; }

  const KeyFilter& keyFilter() const { return filter_; }

 private:
  int id_;
  std::string text_;
  int& alive_;
  bool enabled_ = true;
  bool checked_ = false;
  KeyFilter filter_;
};

// Makes buttons and group boxes, as the displays need; other controls are not expected.
class ButtonFactory : public ControlFactory {
 public:
  struct Made {
    int id;
    std::string text;
    ControlRect rect;
    bool groupBox;
    ButtonStyle style;  // buttons only
    FakeButton* control;
  };

  std::unique_ptr<ButtonControl> createButton(int id, std::string_view text,
                                              const ControlRect& rect,
                                              const ButtonStyle& style) override {
    auto button = std::make_unique<FakeButton>(id, std::string(text), alive);
    made.push_back({id, std::string(text), rect, false, style, button.get()});
    return button;
  }
  std::unique_ptr<Control> createGroupBox(int id, std::string_view title,
                                          const ControlRect& rect) override {
    auto box = std::make_unique<FakeButton>(id, std::string(title), alive);
    made.push_back({id, std::string(title), rect, true, {}, box.get()});
    return box;
  }
  std::unique_ptr<Control> createStaticText(int, std::string_view, const ControlRect&) override {
    return unexpected<Control>();
  }
  std::unique_ptr<EditControl> createEdit(int, std::string_view, const ControlRect&) override {
    return unexpected<EditControl>();
  }
  std::unique_ptr<ListControl> createDropDownList(int, const ControlRect&) override {
    return unexpected<ListControl>();
  }
  std::unique_ptr<TrackbarControl> createTrackbar(int, const ControlRect&) override {
    return unexpected<TrackbarControl>();
  }
  std::unique_ptr<ProgressControl> createProgressBar(int, const ControlRect&) override {
    return unexpected<ProgressControl>();
  }
  std::unique_ptr<ScrollBarControl> createScrollBar(int, const ControlRect&, Orientation,
                                                    bool) override {
    return unexpected<ScrollBarControl>();
  }
  std::unique_ptr<TabControl> createTabControl(int, const ControlRect&) override {
    return unexpected<TabControl>();
  }

  // The control made last with that text (the standing one when a display made its controls
  // again), or nullptr.
  const Made* find(const std::string& text) const {
    for (auto m = made.rbegin(); m != made.rend(); ++m) {
      if (m->text == text) return &*m;
    }
    return nullptr;
  }

  std::vector<Made> made;
  int alive = 0;

 private:
  template <class T>
  std::unique_ptr<T> unexpected() {
    ADD_FAILURE() << "the display made a control other than a button or group box";
    return nullptr;
  }
};

// A made control's text, place and group-box flag against what a layout table expects, each
// field checked on its own so that a failure names it.
inline void expectMadeAs(const ButtonFactory::Made& made, const std::string& text,
                         const ControlRect& rect, bool groupBox) {
  EXPECT_EQ(made.text, text);
  EXPECT_EQ(made.rect.x, rect.x);
  EXPECT_EQ(made.rect.y, rect.y);
  EXPECT_EQ(made.rect.width, rect.width);
  EXPECT_EQ(made.rect.height, rect.height);
  EXPECT_EQ(made.groupBox, groupBox);
}

}  // namespace arv::test
