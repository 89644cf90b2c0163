// The field writer against the C library's own conversions: edge values (exact halves, negative
// values and negative zero, fields wider than their width, zero, tiny and huge values), every
// count of every payload scale, and a sweep of arbitrary doubles.
#include "analysis/field_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "protocol/payload_fields.h"

namespace arv {
namespace {

// The reference text. The longest values used, near 1e308 with up to 12 decimals, need about 325
// characters, so 512 holds them uncut.
std::string printfFixed(double value, int width, int precision) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, precision, value);
  return buffer;
}

// Uses a new buffer and no memos, so each text comes from a conversion and not from an earlier
// call.
std::string writerFixed(double value, int width, int precision) {
  LineBuffer out;
  FieldWriter(out).fixed(value, width, precision);
  return std::string(out.view());
}

// The (width, precision) pairs of the analysis line and the dumps.
constexpr std::pair<int, int> kFieldShapes[] = {{2, 0}, {3, 0}, {4, 0}, {4, 1},
                                                {5, 2}, {6, 3}, {0, 0}, {1, 3}};

TEST(FieldWriter, fixedMatchesPrintfOnEdgeValues) {
  const double inf = std::numeric_limits<double>::infinity();
  const double values[] = {0.0,
                           -0.0,
                           0.5,
                           1.5,
                           2.5,
                           -0.5,
                           -1.5,
                           -2.5,
                           0.25,
                           0.125,
                           0.375,
                           0.0625,
                           0.05,
                           0.15,
                           0.25,
                           0.35,
                           99.5,
                           99.95,
                           99.9,
                           99.0,
                           98.5,
                           999.5,
                           -999.5,
                           9999.5,
                           0.4999999999999999,
                           0.5000000000000001,
                           1e-5,
                           -1e-5,
                           4.9406564584124654e-324,
                           -4.9406564584124654e-324,
                           2.2250738585072014e-308,
                           12345.678,
                           -12345.678,
                           1234567.0,
                           1e15,
                           1e17,
                           9.2e18,
                           1.8e19,
                           1e22,
                           1e300,
                           -1e300,
                           123456789012345678.0,
                           0.0005,
                           0.0015,
                           0.0025,
                           -0.0005,
                           2.675,
                           1.005,
                           -40.0,
                           -40.5,
                           14.7,
                           20.0,
                           255.0,
                           65535.0,
                           std::nan(""),
                           inf,
                           -inf};
  for (double v : values) {
    // Width 0 asks for no padding, and width 1 with three decimals is narrower than its text,
    // which has to come out whole.
    for (auto [width, precision] : kFieldShapes) {
      EXPECT_EQ(writerFixed(v, width, precision), printfFixed(v, width, precision))
          << "value " << v << " %" << width << "." << precision << "f";
    }
  }
}

// The field shapes stop at three decimals, so 4, 6 and 12 cover the precisions beyond them.
TEST(FieldWriter, fixedOutsideTheFastPrecisionsStillMatches) {
  for (double v : {0.0, 1.23456789, -0.5, 1e300}) {
    for (int precision : {4, 6, 12}) {
      EXPECT_EQ(writerFixed(v, 9, precision), printfFixed(v, 9, precision)) << v;
    }
  }
}

TEST(FieldWriter, fixedMatchesPrintfForEveryCountOfEveryScale) {
  struct Scale {
    double factor;
    double offset;
    int counts;  // 256 for a byte, 65536 for a word
  };
  using namespace scale;
  // The second KPa entry has a negative factor, so its values fall as the count rises. One scale
  // has 65536 counts and the other fifteen have 256, which makes 69376 values, each tried in eight
  // shapes.
  const Scale scales[] = {
      {kSparkDegPerCount, 0, 256},
      {kRetardDegPerCount, 0, 256},
      {kPercentPerCount, 0, 256},
      {kKpaPerCount, kMapDisplayOffsetKpa, 256},
      {-kKpaPerCount, kVacuumFromKpa, 256},
      {kO2MvPerCount, 0, 256},
      {kMsPerCount, 0, 65536},
      {kOneBarKpaPerCount, kOneBarOffsetKpa, 256},
      {kTwoBarKpaPerCount, kTwoBarOffsetKpa, 256},
      {kThreeBarKpaPerCount, kThreeBarOffsetKpa, 256},
      {kTwoBarBoostKpaPerCount * kPsiPerKpa, 0, 256},
      {kThreeBarKpaPerCount * kPsiPerKpa, 0, 256},
      {kKmPerMile, 0, 256},
      {kCelsiusPerCode, -kTemperatureOffset, 256},
      {kFahrenheitPerCode, -kTemperatureOffset, 256},
      {1 / kTenthsPerCount, 0, 256},
  };
  for (const Scale& s : scales) {
    for (int x = 0; x < s.counts; ++x) {
      const double v = x * s.factor + s.offset;
      for (auto [width, precision] : kFieldShapes) {
        // ASSERT ends the test at the first mismatch, where EXPECT could print hundreds of
        // thousands of failures for one wrong scale.
        ASSERT_EQ(writerFixed(v, width, precision), printfFixed(v, width, precision))
            << "count " << x << " × " << s.factor << " + " << s.offset;
      }
    }
  }
}

TEST(FieldWriter, fixedMatchesPrintfOverArbitraryDoubles) {
  // A fixed seed repeats the same sequence, so a failing value comes back on the next run.
  std::mt19937_64 random(20240614);
  std::uniform_real_distribution<double> exponent(-12, 22);
  for (int n = 0; n < 200000; ++n) {
    // Magnitudes from 1e-12 to 1e22, both signs, and raw bit patterns now and then.
    double v = std::pow(10.0, exponent(random)) * ((n & 1) ? -1 : 1);
    // Raw bits also reach NaN, infinities and subnormal numbers. When n is divisible by both 7 and
    // 5, the grid value below replaces them. That grid runs from -500 to 499.9995 in steps of
    // 0.0005; the remainder is made signed before the subtraction, because an unsigned one would
    // wrap below zero.
    if (n % 7 == 0) v = std::bit_cast<double>(random());
    // Values on a grid of halves and tenths, where the rounding ties lie.
    if (n % 5 == 0)
      v = static_cast<double>(static_cast<int64_t>(random() % 2000000) - 1000000) / 2000;
    // The eight shapes take turns. Neither 5 nor 7 shares a factor with 8, so the grid values and
    // the raw bit patterns reach each shape.
    const auto [width, precision] = kFieldShapes[n % std::size(kFieldShapes)];
    ASSERT_EQ(writerFixed(v, width, precision), printfFixed(v, width, precision))
        << std::hexfloat << v;
  }
}

// V in a field of WIDTH, space- and zero-padded, as printf writes it.
void expectIntegerAsPrintf(long v, int width) {
  // Zero padding goes between the sign and the digits: -5 in width 3 is " -5" with spaces and
  // "-05" with zeros. The buffer has room for the 20 characters of LONG_MIN and for the widest
  // field used, 25.
  char expected[64];
  LineBuffer out;
  std::snprintf(expected, sizeof expected, "%*ld", width, v);
  FieldWriter(out).integer(v, width);
  EXPECT_EQ(out.view(), expected) << v << " width " << width;
  out.clear();
  std::snprintf(expected, sizeof expected, "%0*ld", width, v);
  FieldWriter(out).integer(v, width, true);
  EXPECT_EQ(out.view(), expected) << v << " zero-padded width " << width;
}

TEST(FieldWriter, integersMatchPrintf) {
  // LONG_MIN has no positive counterpart in a long, so its digits cannot be found by simply
  // negating it.
  const long values[] = {0,     1,         -1,      5,       -5,       9,       10,
                         99,    -99,       100,     999,     -999,     1000,    9999,
                         65535, 123456789, INT_MAX, INT_MIN, LONG_MAX, LONG_MIN};
  for (long v : values) {
    for (int width : {0, 1, 2, 3, 4, 5, 6}) {
      expectIntegerAsPrintf(v, width);
    }
  }
}

// Digit counts change at the powers of ten; padding wider than a field's fill block goes
// another way than the narrow padding of the layouts.
TEST(FieldWriter, valuesAroundEveryPowerOfTenMatchPrintfInNarrowAndWideFields) {
  // The two limits are added by hand because the loop stops at 10^18, the largest power of ten
  // that fits a 64-bit long.
  std::vector<long> integers = {LONG_MIN, LONG_MAX};
  std::vector<double> reals;
  for (int k = 0; k <= 18; ++k) {
    const auto power = static_cast<long>(std::pow(10.0, k));
    for (long v : {power - 1, power, power + 1}) {
      integers.push_back(v);
      integers.push_back(-v);
      // Dividing by 1000 moves the digit changes to where three decimals matter. The negative
      // value is shifted by a further half thousandth, so 1000 gives -1.0005, close to a rounding
      // tie in the third decimal.
      reals.push_back(static_cast<double>(v) / 1000);
      reals.push_back(-static_cast<double>(v) / 1000 - 0.0005);
    }
  }
  // 15, 16 and 17 lie on both sides of a 16-character block, and 25 is well beyond it.
  for (int width : {0, 2, 3, 15, 16, 17, 25}) {
    for (long v : integers) {
      expectIntegerAsPrintf(v, width);
    }
    for (double v : reals) {
      for (int precision = 0; precision <= 3; ++precision) {
        EXPECT_EQ(writerFixed(v, width, precision), printfFixed(v, width, precision))
            << v << " %" << width << "." << precision << "f";
      }
    }
  }
}

TEST(FieldWriter, rightAlignedMatchesPrintfStarS) {
  const char* texts[] = {"", "WB", "PSI_1", "a much longer channel text"};
  for (const char* text : texts) {
    // A negative width aligns left in printf, so "WB" with -8 is followed by six spaces. Text
    // longer than its width is not cut: the 26-character one comes out whole even at 12.
    for (int width : {-8, -1, 0, 3, 5, 12}) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "%*s", width, text);
      LineBuffer out;
      FieldWriter(out).rightAligned(text, width);
      EXPECT_EQ(out.view(), expected) << '"' << text << "\" width " << width;
    }
  }
}

TEST(FieldWriter, fieldsFollowEachOtherInTheBuffer) {
  LineBuffer out;
  out.append("x");
  // Each call returns the writer and appends after what the buffer already holds. The parts are
  // "07", ":", "   2" (2.5 rounded to even), " |" and " ab".
  FieldWriter(out).integer(7, 2, true).ch(':').fixed(2.5, 4, 0).text(" |").rightAligned("ab", 3);
  EXPECT_EQ(out.view(), "x07:   2 | ab");
}

// The string is built from the start of the buffer and the call's result, so the text needs no
// terminating zero.
std::string shortest(double v) {
  char text[kShortestTextChars];
  return std::string(text, shortestText(v, text));
}

// The shorter of plain and exponent notation wins, and plain wins a tie. So 99999 stays as it is,
// 100000 becomes 1e+05, and 0.001 stays plain because 1e-03 is equally long.
std::string toChars(double v) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// The decode lines' numbers: what std::to_chars writes, for the values the payload scales give,
// round decimals, their neighbours and arbitrary doubles.
TEST(ShortestText, matchesToChars) {
  std::vector<double> values = {0.0,     -0.0,    1.0,  -1.0,     0.1,    0.3,   0.1 + 0.2,
                                99999.0, 99999.5, 1e5,  100000.0, 1e6,    0.001, 0.0015,
                                0.00099, 1e-7,    12.5, -40.25,   2.5e-3, 1e300, -1e-300};
  // The step of 7 thins out the word range. Subtracting 40 gives negative results and leaves
  // rounding residue in the last bits, which makes for longer texts.
  for (int count = 0; count < 65536; count += 7) {
    for (double scale : {1.0 / 256, 1.0 / 128, 0.1, 0.01, 5.0 / 256, 0.75, 1.8, 1.0 / 3}) {
      values.push_back(count * scale);
      values.push_back(count * scale - 40);
    }
  }
  for (int n = -99999; n <= 99999; n += 13) {
    for (int decimals = 1; decimals <= 6; ++decimals)
      values.push_back(n / std::pow(10.0, decimals));
  }
  std::mt19937_64 random(7);
  for (int n = 0; n < 200000; ++n) {
    values.push_back(std::bit_cast<double>(random()));
    values.push_back(std::uniform_real_distribution<double>(-2e5, 2e5)(random));
  }
  for (double v : values) {
    ASSERT_EQ(shortest(v), toChars(v)) << std::hexfloat << v;
    // The neighbour of a short decimal usually needs many more digits: after 0.1 comes
    // 0.10000000000000002. A shortcut that took it for the round value would fail here.
    const double next = std::nextafter(v, 1e308);
    ASSERT_EQ(shortest(next), toChars(next)) << std::hexfloat << next;
  }
}

TEST(FieldWriter, byteColumnsMatchPrintf) {
  for (int v = 0; v < 256; ++v) {
    char expected[8];
    std::snprintf(expected, sizeof expected, "%3d", v);
    LineBuffer out;
    FieldWriter(out).byte3(static_cast<uint8_t>(v));
    EXPECT_EQ(out.view(), expected) << v;
  }
}

// A line longer than the fixed buffer (fields of huge values) moves to the heap whole.
TEST(FieldWriter, aLineLongerThanTheBufferKeepsEveryField) {
  // Each turn adds 306 characters: the bar, 301 digits, the point and three decimals. Eight turns
  // make 2448. A new writer is made for each field, so the text has to survive in the buffer
  // itself.
  LineBuffer out;
  std::string expected;
  for (int n = 0; n < 8; ++n) {
    FieldWriter(out).ch('|').fixed(1e300, 6, 3);
    expected += '|' + printfFixed(1e300, 6, 3);
  }
  // Guards the test's own premise: with a short expected text the comparison would pass without
  // the line ever outgrowing the buffer.
  EXPECT_GT(expected.size(), 2000u);
  EXPECT_EQ(out.view(), expected);
}

// Memos kept from row to row give the texts the conversions give: the same value in another
// width, precision or kind, the same bits as a double and as an integer, fields whose order
// shifts between rows, texts longer than a memo holds and values left to the C library.
TEST(FieldWriter, memosKeptFromRowToRowGiveTheConvertedTexts) {
  // One call to make: integer selects integer() with whole and zeroPad, otherwise fixed() gets
  // real and precision. The width serves both.
  struct Field {
    bool integer;
    bool zeroPad;
    double real;
    long whole;
    int width;
    int precision;
  };
  const double huge = 1e20;
  // Zero has the same bits as a double and as an integer, yet the first row needs "  0", "  0" and
  // "000". The last row does the same with 0x4004000000000000, the bit pattern of 2.5. So a memo
  // found by its bits alone would give a wrong text.
  const std::vector<std::vector<Field>> rows = {
      {{false, false, 0.0, 0, 3, 0}, {true, false, 0, 0, 3, 0}, {true, true, 0, 0, 3, 0}},
      {{true, true, 0, 0, 3, 0}, {false, false, 0.0, 0, 3, 0}, {true, false, 0, 0, 3, 0}},
      {{false, false, 0.0, 0, 4, 1}, {false, false, 0.0, 0, 3, 0}, {false, false, -0.0, 0, 3, 0}},
      {{false, false, huge, 0, 3, 0}, {false, false, huge, 0, 3, 0}, {true, false, 0, 7, 20, 0}},
      {{false, false, std::nan(""), 0, 3, 0},
       {false, false, 2.5, 0, 3, 0},
       {true, false, 0, 7, 20, 0}},
      {{false, false, 2.5, 0, 3, 5}, {false, false, 2.5, 0, 3, -2}, {true, true, 0, 0, -2, 0}},
      {{false, false, 2.5, 0, 3, 0},
       {false, false, 2.5, 0, 3, 1},
       {true, true, 0, 0x4004000000000000, 3, 0}},
  };
  // Declared outside the loop so that it outlives the rows. Going through the seven rows three
  // times lets each one meet memos left by a different row.
  FieldMemos memos;
  for (size_t r = 0; r < rows.size() * 3; ++r) {
    const std::vector<Field>& row = rows[r % rows.size()];
    LineBuffer plain;
    LineBuffer memo;
    {
      // One writer converts each field anew and serves as the reference, the other shares the
      // memos. Both end with this block, before the buffers are compared.
      FieldWriter a(plain);
      FieldWriter b(memo, LineEnd::Lf, &memos);
      for (const Field& f : row) {
        if (f.integer) {
          a.integer(f.whole, f.width, f.zeroPad).ch('|');
          b.integer(f.whole, f.width, f.zeroPad).ch('|');
        } else {
          a.fixed(f.real, f.width, f.precision).ch('|');
          b.fixed(f.real, f.width, f.precision).ch('|');
        }
      }
    }
    EXPECT_EQ(memo.view(), plain.view()) << "row " << r;
  }
  // The shortest texts of the decode lines share the memos with the fixed-point fields.
  for (int r = 0; r < 3; ++r) {
    // The middle row changes the value to one that needs 17 digits, 0.30000000000000004, and the
    // last row returns to 2.5, so a stale memo would show in either.
    const double value = r == 1 ? 0.1 + 0.2 : 2.5;
    LineBuffer memo;
    {
      FieldWriter b(memo, LineEnd::Lf, &memos);
      b.shortest(value).fixed(value, 3, 0).shortest(-value).shortest(1e-300).ch('|');
    }
    EXPECT_EQ(memo.view(), shortest(value) + printfFixed(value, 3, 0) + shortest(-value) +
                               shortest(1e-300) + "|")
        << "row " << r;
  }
}

TEST(FieldWriter, storedTextsAndLineEndsFollowTheLineEnd) {
  const struct {
    LineEnd end;
    const char* expected;
  } cases[] = {{LineEnd::Lf, "a\nb\n\n"}, {LineEnd::CrLf, "a\r\nb\r\n\r\n"}};
  for (const auto& c : cases) {
    // The stored text has "\n" inside and at its end, and both have to become the chosen line end.
    // endLine then adds one more, which gives the empty line that closes the expected text.
    LineBuffer out;
    FieldWriter(out, c.end).storedText("a\nb\n").endLine();
    EXPECT_EQ(out.view(), c.expected);
  }
}

}  // namespace
}  // namespace arv
