// The two character sets: the bytes the program's texts use and the characters they stand for.
#include "platform/code_pages.h"

#include <gtest/gtest.h>

namespace arv {
namespace {

TEST(CodePagesTest, windowsAnsiBytesMapToTheirCharacters) {
  EXPECT_EQ(windowsAnsiToUnicode('A'), u'A');
  EXPECT_EQ(windowsAnsiToUnicode(0xB0), u'\u00B0');  // the degree sign of the temperature texts
  EXPECT_EQ(windowsAnsiToUnicode(0x80), u'\u20AC');
  EXPECT_EQ(windowsAnsiToUnicode(0x81), u'\u0081');  // undefined in 1252, kept as Windows does
  EXPECT_EQ(windowsAnsiToUnicode(0xFF), u'\u00FF');
}

TEST(CodePagesTest, oemBytesMapToCodePage437) {
  EXPECT_EQ(oemToUnicode(0xDB), u'\u2588');
  EXPECT_EQ(oemToUnicode(0xDC), u'\u2584');
  EXPECT_EQ(oemToUnicode(0xDF), u'\u2580');
  EXPECT_EQ(oemToUnicode(0xB0), u'\u2591');  // not a degree sign here
  EXPECT_EQ(oemToUnicode('7'), u'7');
}

TEST(CodePagesTest, everyWindowsAnsiByteComesBackFromItsCharacter) {
  for (int b = 0; b < 256; ++b) {
    const auto back = unicodeToWindowsAnsi(windowsAnsiToUnicode(static_cast<uint8_t>(b)));
    ASSERT_TRUE(back.has_value()) << b;
    EXPECT_EQ(*back, b);
  }
  EXPECT_FALSE(unicodeToWindowsAnsi(u'\u2588').has_value());
}

}  // namespace
}  // namespace arv
