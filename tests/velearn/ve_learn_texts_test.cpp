// The VE learn display's texts: heading, view titles, the rows of the three views, the
// highlighted breakpoint and its colour, and the notes.
#include "velearn/ve_learn_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "velearn/ve_learn_fixture.h"

namespace arv::test {
namespace {

// Checks the display's texts and positions as veLearnTexts() derives them from the learning state.
// Each test fills the tables directly or by feeding frames, picks a view with setVeView() where it
// needs another than the original, and compares whole strings, so padding spaces count. The rows
// vector starts at 0 while table rows and columns start at 1: rows[11] is table row 12, 1500 RPM.
class VeTextsTest : public VeLearnTest {};

// Percent values are rounded to the nearest: 255 / 2.56 = 99.6 shows as 100 and 1 / 2.56 = 0.39 as
// 0. Row n is drawn at y = 13 n + 60. No frame has been fed, so there is no highlight.
TEST_F(VeTextsTest, headingAndRowsOfTheOriginalView) {
  for (int i = 1; i <= 35; ++i) {
    for (int j = 1; j <= 14; ++j) state->originalVe[i][j] = 128;
  }
  state->originalVe[1][1] = 255;  // 99.6 %
  state->originalVe[1][2] = 1;    // 0.39 %
  state->originalVe[1][3] = 2;    // 0.78 %
  clearVeLearn(*state);
  const VeLearnTexts t = veLearnTexts(*state);
  EXPECT_EQ(t.heading.text, "RPM/MAP 20  25  30  35  40  45  50  55  60  65  70  80  90 100 ");
  EXPECT_EQ(t.heading.x, 160);
  EXPECT_EQ(t.heading.y, 54);
  EXPECT_EQ(t.title.text, " Original BIN Values in Percent   ");
  EXPECT_EQ(t.title.x, 271);
  ASSERT_EQ(t.rows.size(), 32u);
  EXPECT_EQ(t.rows[0].text, " 400   100   0   1  50  50  50  50  50  50  50  50  50  50  50 ");
  EXPECT_EQ(t.rows[0].y, 73);
  EXPECT_EQ(t.rows[31].text.substr(0, 7), "6375   ");
  EXPECT_EQ(t.rows[31].y, 13 * 32 + 60);
  EXPECT_FALSE(t.highlight);
  EXPECT_FALSE(t.blmWarning);
  EXPECT_TRUE(t.overflowNote.empty());
}

// The display is hidden, so 20 frames are enough to pass the table rebuild at the 17th. A dot
// marks a cell without a correction. 200 of 256 shows as 78, and 212 is 82.8 %, shown as 83.
TEST_F(VeTextsTest, newAndCorrectionViewsAfterLearning) {
  originalVeAll(200);
  learnOn();
  for (int k = 0; k < 20; ++k) feed(learnableFrame(1500, 50, 140));
  setVeView(*state, VeView::Corrections);
  VeLearnTexts t = veLearnTexts(*state);
  EXPECT_EQ(t.title.text, "    Corrections in Percent        ");
  EXPECT_EQ(t.title.x, 271);
  EXPECT_EQ(t.rows[11].text, "1500     .   .   .   .   .   .   6   .   .   .   .   .   .   . ");
  setVeView(*state, VeView::New);
  t = veLearnTexts(*state);
  EXPECT_EQ(t.title.text, "New Learned BIN Values in Percent ");
  EXPECT_EQ(t.title.x, 266);
  EXPECT_EQ(t.rows[11].text.substr(7, 28), " 78  78  78  78  78  78  83 ");  // 212 of 256
}

// Unlike the VE values, corrections drop their fraction: (127 - 128) / 1.28 = -0.8 shows as 0
// without a sign. A stored 128 also shows 0, not a dot, because only a stored 0 means no
// correction.
TEST_F(VeTextsTest, negativeCorrectionsTruncateTowardZero) {
  originalVeAll(100);
  state->veCorrection[1][1] = 112;  // -12.5 %
  state->veCorrection[1][2] = 127;  // -0.8 %
  state->veCorrection[1][3] = 144;  // +12.5 %
  state->veCorrection[1][4] = 128;
  setVeView(*state, VeView::Corrections);
  EXPECT_EQ(veLearnTexts(*state).rows[0].text.substr(0, 23), " 400   -12   0  12   0 ");
}

// Two equal frames are needed, since the first is a step from 0 kPa and would leave the cell in
// the rejected colour. The rpm and map texts keep the frame's own 2950 and 62, not the
// breakpoint's values.
TEST_F(VeTextsTest, highlightIsOnTheNearestBreakpointGreenWhenTaken) {
  originalVeAll(128);
  learnOn();
  feed(learnableFrame(2950, 62));
  feed(learnableFrame(2950, 62));
  VeLearnTexts t = veLearnTexts(*state);
  ASSERT_TRUE(t.highlight);
  // 3000 RPM (row 22), 60 kPa (column 9).
  EXPECT_EQ(t.highlight->cell, (Rect{32 * 9 + 181, 13 * 22 + 61, 32 * 9 + 210, 13 * 22 + 76}));
  EXPECT_EQ(t.highlight->colour, kVeCellTaken);
  EXPECT_EQ(t.highlight->text.x, 32 * 9 + 184);
  EXPECT_EQ(t.highlight->text.y, 13 * 22 + 60);
  EXPECT_EQ(t.highlight->text.text, " 50 ");
  feed(learnableFrame(2950, 62).set(227, 100));  // cold: rejected
  t = veLearnTexts(*state);
  EXPECT_EQ(t.highlight->colour, kVeCellRejected);
  EXPECT_EQ(t.rpm.text, "rpm: 2950  ");
  EXPECT_EQ(t.map.text, "map:   62  ");
  EXPECT_EQ(t.rpm.y, 410);
  EXPECT_EQ(t.map.y, 429);
}

// 250 is only 2 % below 255, while 15.5 over 14.7 asks for about 5 % more, hence the overflow. The
// warning from the one frame at BLM 120 outlasts the 20 good ones.
TEST_F(VeTextsTest, notesOfTheBlmWarningAndTheOverflow) {
  settings.lrnInp = 1;
  originalVeAll(250);
  learnOn();
  feed(widebandFrame(1500, 50), 14.7);
  feed(widebandFrame(1500, 50).set(163, 120), 14.7);
  for (int k = 0; k < 20; ++k) feed(widebandFrame(1500, 50), 15.5);
  const VeLearnTexts t = veLearnTexts(*state);
  ASSERT_TRUE(t.blmWarning);
  EXPECT_EQ(t.blmWarning->text, "BLM not at 128 while in WB learn mode. Force open loop mode.");
  EXPECT_EQ(t.blmWarning->y, 537);
  ASSERT_EQ(t.overflowNote.size(), 3u);
  EXPECT_EQ(t.overflowNote[0].text, "Overflow on VE:");
  EXPECT_EQ(t.overflowNote[0].x, 674);
  EXPECT_EQ(t.overflowNote[1].text, "1500 RPM   ");
  EXPECT_EQ(t.overflowNote[1].y, 314);
  EXPECT_EQ(t.overflowNote[2].text, "50 KPa   ");
  EXPECT_EQ(t.overflowNote[2].x, 699);
}

// Column 0 holds the row's RPM. Row 32 has to be relabelled here, as the flag alone does not
// change its 6375 to 6500.
TEST_F(VeTextsTest, extendedTableShowsThirtyFiveRows) {
  state->extendedRpmTable = true;
  state->originalVe[32][0] = kVeTopRpmExtended;
  const VeLearnTexts t = veLearnTexts(*state);
  ASSERT_EQ(t.rows.size(), 35u);
  EXPECT_EQ(t.rows[31].text.substr(0, 4), "6500");
  EXPECT_EQ(t.rows[34].text.substr(0, 4), "8000");
  EXPECT_EQ(t.rows[34].y, 13 * 35 + 60);
}

}  // namespace
}  // namespace arv::test
