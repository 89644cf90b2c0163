// The stored message lines: fixed width, and scrolling once eight lines are shown.
#include <gtest/gtest.h>

#include <string>

#include "flash/flash_messages.h"

namespace arv {
namespace {

TEST(MessageListLines, textsArePaddedOrCutTo48Characters) {
  MessageList list;
  // lastLine is the index of the newest line, not a count: -1 for an empty list, 1 after two
  // lines.
  EXPECT_EQ(list.lastLine(), -1);
  list.add(kMessageFailure, "RX Timeout 1");
  list.add(kMessageNormal, std::string(60, 'x'));
  ASSERT_EQ(list.lastLine(), 1);
  // The text has 12 characters, so 36 blanks fill it up to 48.
  EXPECT_EQ(list.line(0).text, "RX Timeout 1" + std::string(36, ' '));
  EXPECT_EQ(list.line(0).colour, kMessageFailure);
  EXPECT_EQ(list.line(1).text, std::string(48, 'x'));
}

TEST(MessageListLines, aNinthLineScrollsTheOldestOut) {
  MessageList list;
  for (int i = 0; i < 8; ++i) {
    MessageList::Placement p = list.add(kMessageNormal, "line " + std::to_string(i));
    EXPECT_EQ(p.row, i);
    EXPECT_FALSE(p.scrolled);
  }
  // Three more lines on a full list: each one lands in row 7 and pushes the top line out.
  for (int i = 8; i < 11; ++i) {
    MessageList::Placement p =
        list.add(i == 10 ? kMessageFinalSuccess : kMessageNormal, "line " + std::to_string(i));
    EXPECT_EQ(p.row, 7);
    EXPECT_TRUE(p.scrolled);
  }
  ASSERT_EQ(list.lastLine(), 7);
  for (int row = 0; row < 8; ++row) {
    std::string expected = "line " + std::to_string(row + 3);
    expected.resize(MessageList::kWidth, ' ');
    EXPECT_EQ(list.line(row).text, expected);
  }
  // The colour is stored with its line: only the last one added was given this colour.
  EXPECT_EQ(list.line(7).colour, kMessageFinalSuccess);
  list.clear();
  EXPECT_EQ(list.lastLine(), -1);
  // An empty text still takes a row, and after clear the rows start again at 0.
  EXPECT_EQ(list.add(kMessageNormal, "").row, 0);
}

TEST(MessageListLines, theFourColoursHaveNamesForTextOutput) {
  EXPECT_EQ(messageColourName(kMessageNormal), "normal");
  EXPECT_EQ(messageColourName(kMessageFailure), "failure");
  EXPECT_EQ(messageColourName(kMessageFinalFailure), "final-failure");
  EXPECT_EQ(messageColourName(kMessageFinalSuccess), "final-success");
  // A colour outside the four is written out by its components, so it still gets a readable name.
  EXPECT_EQ(messageColourName(Rgb{1, 2, 3}), "rgb(1,2,3)");
}

}  // namespace
}  // namespace arv
