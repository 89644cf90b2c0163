// The malfunction-code lamps: the code table, the painted window, and lamp updates that draw
// only what changed.
#include "displays/malfunction/malfunction_codes.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "displays/status_panel/panel_colours.h"
#include "support/recording_canvas.h"

namespace arv {
namespace {

using test::RecordingCanvas;
using test::RecordingSurface;

// Checks the lamp table against rows written out by hand, then feeds a lamp display a zeroed
// 273-byte payload and counts what reaches a recording canvas. The table holds three lamps to a
// code, so index / 3 gives the code and index % 3 the lamp; the drawing tests name lamps by that
// index. The display keeps the state of each lamp between calls and compares the next payload with
// it, so the order of calls within a test decides what is drawn.
struct CodeRow {
  int code;  // index of the code, 0..19
  const char* label;
  int y;
  int firstByte;  // lamp 1's byte; lamps 2 and 3 are 3 and 206 further
  uint8_t mask;
};

TEST(MalfunctionTable, codesHaveTheirLabelsRowsAndThreeFlagSets) {
  const CodeRow rows[] = {
      {0, "DRP    12", 10, 18, 0x80},   {7, "VSS    24", 115, 18, 0x01},
      {8, "IAT HI 25", 130, 19, 0x80},  {9, "MAP HI 33", 145, 19, 0x10},
      {11, "EST    42", 175, 19, 0x01}, {12, "ESC    43", 190, 20, 0x80},
      {17, "VATs   53", 265, 20, 0x04}, {19, "ADU    55", 295, 20, 0x01},
  };
  for (const CodeRow& row : rows) {
    // Code 7 starts at index 21, and 21, 22 and 23 are its three lamps.
    const int first = 3 * row.code;
    for (int lamp = 0; lamp < 3; ++lamp) {
      const MalfIndicator& m = kMalfIndicators[static_cast<size_t>(first + lamp)];
      SCOPED_TRACE(std::string(row.label) + " lamp " + std::to_string(lamp + 1));
      // A code keeps one mask in all three flag sets: code 0 is bit 0x80 of bytes 18, 21 and 224.
      constexpr std::array<int, 3> kSetOffsets = {0, 3, 206};
      EXPECT_EQ(m.payloadByte, row.firstByte + kSetOffsets[static_cast<size_t>(lamp)]);
      EXPECT_EQ(m.mask, row.mask);
      EXPECT_FALSE(m.invert);
      EXPECT_EQ(m.x, 80 + 20 * lamp);
      EXPECT_EQ(m.y, row.y);
      if (lamp == 0) {
        ASSERT_NE(m.label, nullptr);
        EXPECT_EQ(std::string(m.label), row.label);
      } else {
        EXPECT_EQ(m.label, nullptr);
      }
    }
  }
}

TEST(MalfunctionTable, everyFlagBitIsShownOnceExceptTheMiddleBytesGaps) {
  // Gathers the masks used in the middle byte of each set: 19, 19 + 3 = 22 and 19 + 206 = 225.
  std::array<uint8_t, 3> middleMasks{};
  for (size_t i = 0; i < kMalfIndicators.size(); ++i) {
    const MalfIndicator& m = kMalfIndicators[i];
    EXPECT_EQ(m.y, 10 + 15 * static_cast<int>(i / 3)) << i;
    // Compares each pair of lamps once; the same byte and mask twice would make two lamps show one
    // flag.
    for (size_t other = 0; other < i; ++other) {
      EXPECT_FALSE(kMalfIndicators[other].payloadByte == m.payloadByte &&
                   kMalfIndicators[other].mask == m.mask)
          << i << " repeats " << other;
    }
    if (m.payloadByte == 19) middleMasks[0] |= m.mask;
    if (m.payloadByte == 22) middleMasks[1] |= m.mask;
    if (m.payloadByte == 225) middleMasks[2] |= m.mask;
  }
  // 0x99 is bits 7, 4, 3 and 0, so the middle byte carries four codes, 8 to 11, between the eight
  // of the byte before it and the eight of the byte after.
  for (uint8_t mask : middleMasks) EXPECT_EQ(mask, 0x99);
}

class MalfunctionLamps : public ::testing::Test {
 protected:
  // Right and bottom lie one past the lamp, so a full lamp counts exactly width times height
  // pixels.
  static Rect lampRect(int index) {
    const MalfIndicator& m = kMalfIndicators[static_cast<size_t>(index)];
    return {m.x, m.y, m.x + kMalfLampWidth, m.y + kMalfLampHeight};
  }
  int lampsIn(const RecordingCanvas& canvas, Rgb colour) const {
    int count = 0;
    // Only a lamp filled completely with the colour counts; one stray pixel inside it leaves it
    // out.
    for (int i = 0; i < kMalfIndicatorCount; ++i) {
      if (canvas.countPixels(colour, lampRect(i)) == kMalfLampWidth * kMalfLampHeight) ++count;
    }
    return count;
  }

  // All flags start clear. The highest byte a lamp reads is 20 + 206 = 226.
  std::array<uint8_t, 273> payload{};
  // Stays ahead of codes, which is built from it: members are initialised in the order they are
  // declared.
  ProgramState state;
  MalfunctionCodes codes{state};
  RecordingCanvas canvas{kMalfWindowWidth, kMalfWindowHeight, kPanelGrey};
};

TEST_F(MalfunctionLamps, paintDrawsOutlinesLabelsAndLampsOffBeforeTheFirstFrame) {
  codes.paint(canvas);
  EXPECT_EQ(lampsIn(canvas, kMalfLampOff), kMalfIndicatorCount);
  // Second and third lamps: a label's opaque cell may reach the first lamp's left side.
  for (int i : {1, 31, 59}) {
    const MalfIndicator& m = kMalfIndicators[static_cast<size_t>(i)];
    // The outline's corners and a pixel of each side, just outside the lamp.
    for (Point p : {Point{m.x - 1, m.y - 1}, Point{m.x + 13, m.y - 1}, Point{m.x + 13, m.y + 9},
                    Point{m.x - 1, m.y + 9}, Point{m.x + 6, m.y - 1}, Point{m.x + 6, m.y + 9},
                    Point{m.x - 1, m.y + 4}, Point{m.x + 13, m.y + 4}}) {
      EXPECT_EQ(canvas.pixel(p.x, p.y), kTextBlack) << i << " at " << p.x << "," << p.y;
    }
  }
  // One text for each code, since only the first lamp of a row carries a label.
  EXPECT_EQ(canvas.texts().size(), static_cast<size_t>(kMalfCodeCount));
  // The last code's row is at y 295 and its label is drawn two pixels higher.
  const std::optional<test::TextRecord> label = canvas.textAt(10, 293);
  ASSERT_TRUE(label.has_value());
  EXPECT_EQ(label->text, "ADU    55");
  EXPECT_EQ(label->font, FontId::SmallFixed);
  EXPECT_EQ(label->colour, kTextBlack);
  EXPECT_EQ(label->background, kPanelGrey);
}

TEST_F(MalfunctionLamps, byte18Of0x81LightsTheFirstLampOfDrpAndVssOnly) {
  // Settles every lamp as off first, so that the next call's count covers only the two that
  // change.
  codes.updateLamps(payload.data(), canvas);
  payload[18] = 0x81;
  EXPECT_EQ(codes.updateLamps(payload.data(), canvas), 2);
  for (int i = 0; i < kMalfIndicatorCount; ++i) {
    // 0x81 sets bit 7, code 0, and bit 0, code 7: lamps 0 and 3 * 7 = 21.
    const bool lit = i == 0 || i == 21;
    EXPECT_EQ(codes.lampState(i), lit ? 1 : 0) << i;
    const Rgb expected = lit ? kMalfLampOn : kMalfLampOff;
    EXPECT_EQ(canvas.countPixels(expected, lampRect(i)), kMalfLampWidth * kMalfLampHeight) << i;
  }
}

TEST_F(MalfunctionLamps, onlyLampsThatChangeAreDrawn) {
  EXPECT_EQ(codes.lampState(5), -1);
  // The first frame draws every lamp, from "not drawn yet".
  EXPECT_EQ(codes.updateLamps(payload.data(), canvas), kMalfIndicatorCount);
  canvas.clearRecords();
  EXPECT_EQ(codes.updateLamps(payload.data(), canvas), 0);
  payload[19] = 0x66;  // bits 6, 5, 2 and 1 are no code
  payload[225] = 0x66;
  EXPECT_EQ(codes.updateLamps(payload.data(), canvas), 0);
  EXPECT_TRUE(canvas.fills().empty());
  // Byte 226 is the third set's last byte and bit 0 its last code, 19: lamp 3 * 19 + 2 = 59.
  payload[226] = 0x01;
  EXPECT_EQ(codes.updateLamps(payload.data(), canvas), 1);
  ASSERT_EQ(canvas.fills().size(), 1u);
  EXPECT_EQ(canvas.fills()[0].rect, lampRect(59));
  EXPECT_EQ(canvas.fills()[0].colour, kMalfLampOn);
  payload[226] = 0;
  EXPECT_EQ(codes.updateLamps(payload.data(), canvas), 1);
  EXPECT_EQ(canvas.fills().back().colour, kMalfLampOff);
}

TEST_F(MalfunctionLamps, framesDrawOnTheAttachedWindowOnlyAndOnlyOnChange) {
  RecordingSurface surface(kMalfWindowHeight, kPanelGrey);
  // The second lamp of code 0, index 1.
  payload[21] = 0x80;
  codes.updateMalfIndicators(payload.data());  // no window: the states stay
  EXPECT_EQ(codes.lampState(1), -1);
  EXPECT_FALSE(state.malfunctionWindowOpen.load());

  codes.attach(surface);
  EXPECT_TRUE(state.malfunctionWindowOpen.load());
  codes.updateMalfIndicators(payload.data());
  EXPECT_EQ(surface.drawings(), 1);
  EXPECT_EQ(codes.lampState(1), 1);
  codes.updateMalfIndicators(payload.data());
  EXPECT_EQ(surface.drawings(), 1);

  codes.detach();
  EXPECT_FALSE(state.malfunctionWindowOpen.load());
  // Cleared while no window is attached, so the kept state must stay lit; the paint below would
  // otherwise find no lamp on.
  payload[21] = 0;
  codes.updateMalfIndicators(payload.data());
  EXPECT_EQ(surface.drawings(), 1);

  // A window opened again shows the lamps as they were last drawn.
  RecordingCanvas reopened(kMalfWindowWidth, kMalfWindowHeight, kPanelGrey);
  codes.paint(reopened);
  EXPECT_EQ(lampsIn(reopened, kMalfLampOn), 1);
  EXPECT_EQ(reopened.countPixels(kMalfLampOn, lampRect(1)), kMalfLampWidth * kMalfLampHeight);
}

}  // namespace
}  // namespace arv
