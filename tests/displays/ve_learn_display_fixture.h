// The VE learn display on a recording surface, fed through VeLearnModule as the frame dispatch
// feeds it, with a control factory that records the controls it makes and their checks.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "displays/stats_modules.h"
#include "displays/status_panel/status_panel.h"
#include "displays/ve_learn/ve_learn_display.h"
#include "support/dispatch_payloads.h"
#include "support/recording_canvas.h"

// A namespace of its own: these plain helper names must not meet other display tests' helpers.
namespace arv::test::velearn_display {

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

// Makes buttons and group boxes, as the VE learn display needs; other controls are not expected.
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

  // The control made with that text, or nullptr.
  const Made* find(const std::string& text) const {
    for (const Made& m : made) {
      if (m.text == text) return &m;
    }
    return nullptr;
  }

  std::vector<Made> made;
  int alive = 0;

 private:
  template <class T>
  std::unique_ptr<T> unexpected() {
    ADD_FAILURE() << "the VE learn display made a control other than a button or box";
    return nullptr;
  }
};

// The table's FixedFont texts as a reader would write them.
inline std::string cell(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%3d ", value);
  return buffer;
}

inline std::string rowStart(int rpm) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%4d   ", rpm);
  return buffer;
}

class VeLearnDisplayTest : public ::testing::Test {
 protected:
  VeLearnDisplayTest() {
    settings.frameSkipCount = 0;  // every frame redraws
    state.displayMode = DisplayMode::VeLearn;
    module.setLiveRedraw([this] { display.liveRedraw(); });
  }

  RecordingCanvas& canvas() { return surface.canvas(); }

  // The shell's paint of the display, on a window already erased to PanelGrey, recording anew.
  void paint() {
    canvas().clearRecords();
    surface.withCanvas([this](Canvas& c) { display.paint(c); });
  }

  void click(int id) { display.onNotification({id, Notification::Clicked}); }

  // The id of the control with that text in the display's table.
  static int idOf(const char* text) {
    for (const VeControlSpec& spec : kVeControls) {
      if (std::string(spec.text) == text) return spec.id;
    }
    ADD_FAILURE() << "no control " << text;
    return -1;
  }

  // The row text at the table row of RPM breakpoint i.
  std::string rowText(int i) {
    const auto text = canvas().textAt(160, 13 * i + 60);
    return text ? text->text : std::string("<none>");
  }

  Settings settings;
  ProgramState state;
  ChannelState channels;
  PanelLogState log;
  RecordingSurface surface;
  StatusPanel panel{surface, settings, state, log};
  VeLearnState ve{settings};
  VeLearnModule module{ve, state, channels};
  VeLearnDisplay display{surface, ve, settings, state, panel};
};

}  // namespace arv::test::velearn_display
