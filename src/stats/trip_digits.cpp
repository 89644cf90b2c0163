// The trip display's number displays: digit selection, blanking and change tracking.
#include "stats/trip_digits.h"

#include <algorithm>

namespace arv {
namespace {

// The blank that covers the big decimal point, 4 cells wide.
constexpr Glyph kBigPointBlank = blankGlyph<7>(4);

const Glyph& digitGlyph(bool big, int code) {
  if (code == NumberDisplayState::kBlankDigit) return big ? kBigBlankGlyph : kSmallBlankGlyph;
  return big ? BigDigitGlyphs[static_cast<size_t>(code)]
             : SmallDigitGlyphs[static_cast<size_t>(code)];
}

// Per position the digit or the blank, after the layout's leading-zero rule.
std::array<int, 5> digitCodes(const NumberLayout& layout, int value) {
  std::array<int, 5> codes = displayDigits(value, layout.digits);
  for (int i = 0; i < layout.blankLeading && i < layout.digits - 1; ++i) {
    if (codes[static_cast<size_t>(i)] != 0) break;
    codes[static_cast<size_t>(i)] = NumberDisplayState::kBlankDigit;
  }
  return codes;
}

}  // namespace

std::array<int, 5> displayDigits(int value, int digits) {
  std::array<int, 5> out{};
  int place = 1;
  for (int i = 1; i < digits; ++i) place *= 10;
  int rest = std::max(value, 0);
  for (int i = 0; i < digits; ++i, place /= 10) {
    const int d = std::min(rest / place, 9);
    out[static_cast<size_t>(i)] = d;
    rest -= d * place;
  }
  return out;
}

std::vector<GlyphDraw> drawNumber(const NumberLayout& layout, NumberDisplayState& state, int value,
                                  bool force) {
  const std::array<int, 5> codes = digitCodes(layout, value);
  std::vector<GlyphDraw> draws;
  // In screen order: a small point overlaps the blank first column of the digit after it.
  for (int i = 0; i < layout.digits; ++i) {
    if (force && layout.pointAfter > 0 && i == layout.pointAfter) {
      draws.push_back({layout.pointX, layout.y, layout.big ? &kBigPointGlyph : &kSmallPointGlyph});
    }
    const auto at = static_cast<size_t>(i);
    if (!force && state.shown[at] == codes[at]) continue;
    state.shown[at] = codes[at];
    draws.push_back({layout.digitX[at], layout.y, &digitGlyph(layout.big, codes[at])});
  }
  return draws;
}

std::vector<GlyphDraw> drawDistance(TripNumberDisplays& displays, int tenths, bool force) {
  NumberDisplayState& state = displays.distance;
  const int y = kDistanceLayout.y;
  std::vector<GlyphDraw> draws;
  if (tenths >= kDistanceWholeFrom) {
    if (displays.distanceShowsPoint) {
      draws.push_back({kDistanceLayout.pointX, y, &kBigPointBlank});
      draws.push_back({kDistanceLayout.digitX[3], y, &kBigBlankGlyph});
      state.shown[3] = NumberDisplayState::kNothingDrawn;
      displays.distanceShowsPoint = false;
    }
    std::vector<GlyphDraw> digits = drawNumber(kDistanceWholeLayout, state, tenths / 10, force);
    draws.insert(draws.end(), digits.begin(), digits.end());
    return draws;
  }
  if (!displays.distanceShowsPoint) {
    // Back from whole units (a unit change): clear the whole-unit last digit, then redraw all.
    draws.push_back({kDistanceWholeLayout.digitX[3], y, &kBigBlankGlyph});
    displays.distanceShowsPoint = true;
    force = true;
  }
  std::vector<GlyphDraw> digits = drawNumber(kDistanceLayout, state, tenths, force);
  draws.insert(draws.end(), digits.begin(), digits.end());
  return draws;
}

}  // namespace arv
