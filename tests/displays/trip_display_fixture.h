// The trip display on a recording surface, fed through the trip module as the frame dispatch
// feeds it, with a control factory that records the buttons it makes, and a reader that tells
// which digit picture the texts at a cell show.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "displays/stats_modules.h"
#include "displays/status_panel/status_panel.h"
#include "displays/trip/trip_display.h"
#include "displays/trip/trip_layout.h"
#include "support/dispatch_payloads.h"
#include "support/recording_canvas.h"

// A namespace of its own: these plain helper names must not meet other display tests' helpers.
namespace arv::test::trip {

// A button that only keeps what it was given; `alive` counts the buttons not yet destroyed.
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
  bool isChecked() const override { return false; }
  void setChecked(bool) override {}

  const KeyFilter& keyFilter() const { return filter_; }

 private:
  int id_;
  std::string text_;
  int& alive_;
  bool enabled_ = true;
  KeyFilter filter_;
};

// Makes push buttons only, as the trip display needs; the other controls are not expected.
class ButtonFactory : public ControlFactory {
 public:
  struct Made {
    int id;
    std::string text;
    ControlRect rect;
    ButtonStyle style;
    FakeButton* button;
  };

  std::unique_ptr<ButtonControl> createButton(int id, std::string_view text,
                                              const ControlRect& rect,
                                              const ButtonStyle& style) override {
    auto button = std::make_unique<FakeButton>(id, std::string(text), alive);
    made.push_back({id, std::string(text), rect, style, button.get()});
    return button;
  }
  std::unique_ptr<Control> createGroupBox(int, std::string_view, const ControlRect&) override {
    return unexpected<Control>();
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

  std::vector<Made> made;
  int alive = 0;

 private:
  template <class T>
  std::unique_ptr<T> unexpected() {
    ADD_FAILURE() << "the trip display made a control other than a button";
    return nullptr;
  }
};

// The digit picture whose lines were last drawn at the cell with its top-left corner at (x, y):
// 0..9, kBlank for the blank cell, kPoint for the decimal point, kNone when nothing (or
// something else) was drawn there.
constexpr int kBlank = 10;
constexpr int kPoint = 11;
constexpr int kNone = -1;

inline bool glyphIsAt(const RecordingCanvas& c, const Glyph& glyph, int x, int y) {
  for (int i = 0; i < glyph.lines; ++i) {
    const auto text = c.textAt(x, y + i * kGlyphLinePitch);
    if (!text || text->text != glyph.line(i)) return false;
  }
  return true;
}

inline int digitAt(const RecordingCanvas& c, bool big, int x, int y) {
  const auto& glyphs = big ? BigDigitGlyphs : SmallDigitGlyphs;
  for (int d = 0; d < 10; ++d) {
    if (glyphIsAt(c, glyphs[static_cast<size_t>(d)], x, y)) return d;
  }
  if (glyphIsAt(c, big ? kBigBlankGlyph : kSmallBlankGlyph, x, y)) return kBlank;
  if (glyphIsAt(c, big ? kBigPointGlyph : kSmallPointGlyph, x, y)) return kPoint;
  return kNone;
}

// The cells of a number display read left to right, the point in its place: e.g. {kBlank, 1, 0,
// kPoint, 0} for 10.0 on the distance.
inline std::vector<int> cellsOf(const RecordingCanvas& c, const NumberLayout& layout) {
  std::vector<int> cells;
  for (int i = 0; i < layout.digits; ++i) {
    if (layout.pointAfter > 0 && i == layout.pointAfter) {
      cells.push_back(digitAt(c, layout.big, layout.pointX, layout.y));
    }
    cells.push_back(digitAt(c, layout.big, layout.digitX[static_cast<size_t>(i)], layout.y));
  }
  return cells;
}

class TripDisplayTest : public ::testing::Test {
 protected:
  TripDisplayTest() {
    settings.frameSkipCount = 0;  // every frame after the warm-up redraws
    state.displayMode = DisplayMode::Trip;
    state.engineRunning = true;
    module.setLiveRedraw([this] { display.liveRedraw(); });
  }

  RecordingCanvas& canvas() { return surface.canvas(); }

  // The shell's paint of the display, on a window already erased to PanelGrey.
  void paint() {
    surface.withCanvas([this](Canvas& c) { display.paint(c); });
  }

  // Sets the trip's totals and constants as a saved trip would bring them.
  void setTotals(double vss, int pulsesPerMile, double pw, int flowConstant) {
    std::lock_guard<std::mutex> lock(trip.mutex);
    trip.totalVss = vss;
    trip.bfrVssPpm = pulsesPerMile;
    trip.totalPw = pw;
    trip.bfrFlwCnst = flowConstant;
  }

  // A steady 4-cylinder frame at code level 0 (2002 pulses per mile), flow constant 100.
  static Payload frame(int rpm = 2400) {
    return Payload().running().cylinders(4).rpm(rpm).injector(100).flowConstant(100);
  }

  // The frames of the warm-up, after which every frame given to feed redraws.
  void warmUp(const Payload& p) {
    for (int i = 0; i < kTripWarmUpFrames; ++i) module.frame(p.data(), true);
  }
  void feed(const Payload& p) { module.frame(p.data(), true); }

  Settings settings;
  ProgramState state;
  ChannelState channels;
  PanelLogState log;
  RecordingSurface surface;
  StatusPanel panel{surface, settings, state, log};
  TripComputer trip{settings};
  TripModule module{trip, state, settings, channels};
  TripDisplay display{surface, trip, settings, state, channels, panel};
};

}  // namespace arv::test::trip
