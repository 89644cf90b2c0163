// Bar gauges and lamps of the main display, as pure functions: fill levels and rows, scales,
// value texts, the temperature-unit rule, the boost rescale, lamp states and colours, the gear
// text and the update divider.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "config/settings.h"
#include "decoding/engine_values.h"
#include "displays/main_gauges/bar_gauges.h"
#include "displays/main_gauges/main_gauge_state.h"
#include "displays/main_gauges/status_lamps.h"
#include "support/dispatch_payloads.h"

namespace arv {
namespace {

// Label and conversion are matched together because CTS stands in the table twice, once in Celsius
// and once in Fahrenheit. The label has to match with its padding blanks, as in "KNK  ". The
// result refers to the table's own element, so it stays valid after the call.
const BarGauge& barNamed(const char* label, BarConversion conversion) {
  for (const BarGauge& bar : kBarGauges) {
    if (std::string(bar.label) == label && bar.conversion == conversion) return bar;
  }
  // There is no element to refer to here, so a label or conversion missing from the table ends the
  // calling test with the label in the message.
  throw std::logic_error(std::string("no bar ") + label);
}

// The label alone decides and the first match is returned. The tests pass kSesLamp directly
// instead of looking it up here.
const StatusLamp& lampNamed(const char* label) {
  for (const StatusLamp& lamp : kStatusLamps) {
    if (std::string(lamp.label) == label) return lamp;
  }
  throw std::logic_error(std::string("no lamp ") + label);
}

// The filled part is (value - min) / (max - min) of 171 rows, rounded, and the new top is 170
// minus that count. For 5 in 0..15 this gives 57 rows and a top of 113. A full bar gives 170 - 171
// = -1.
TEST(MainGaugesBars, fillLevelRoundsToTheNearestRowAndClampsToTheScale) {
  struct Case {
    double value;
    int min, max;
    int newTop;
  };
  const Case cases[] = {
      {-20, -20, 120, 170},                      // at the minimum: only the two bottom rows
      {-30, -20, 120, 170},                      // below it: the same
      {120, -20, 120, -1},                       // at the maximum: full
      {300, -20, 120, -1},  {50, -20, 120, 84},  // 85.5 rows rounds up to 86
      {512, 0, 1024, 84},   {1, 0, 1024, 170},   // 0.17 of a row rounds to none
      {3, 0, 1024, 169},                         // 0.50 of a row rounds to one
      {5, 0, 15, 113},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(barNewTop(c.value, c.min, c.max), c.newTop)
        << c.value << " in " << c.min << ".." << c.max;
  }
}

// barRows takes the old top first and the new top second. Tops are counted downwards, so a smaller
// new top means a rising bar.
TEST(MainGaugesBars, risingBarFillsTheNewRowsAndFallingBarErasesTheOldOnes) {
  // kBarHeight serves as the old top of a bar not drawn yet. It lies below 170, the top for a
  // value at the minimum, so even that value counts as a rise and gets its rows filled.
  const BarRows rise = barRows(kBarHeight, 170);  // the first drawing of an empty bar
  EXPECT_FALSE(rise.erase);
  EXPECT_EQ(rise.first, 170);
  EXPECT_EQ(rise.last, 171);

  // The erased range ends at 169 because row 170 is the new top and has to stay filled.
  const BarRows fall = barRows(-1, 170);  // from full to empty
  EXPECT_TRUE(fall.erase);
  EXPECT_EQ(fall.first, -1);
  EXPECT_EQ(fall.last, 169);

  // An unchanged top gives a fill of its own single row, not an empty range.
  const BarRows same = barRows(84, 84);
  EXPECT_FALSE(same.erase);
  EXPECT_EQ(same.first, 84);
  EXPECT_EQ(same.last, 84);
}

// Tick i of n lies at 171 * i / n rows from the top, rounded to the nearest row. Each label steps
// down from the maximum by an equal share: 1024 / 8 = 128 for knock, and (245 + 5) / 10 = 25 for
// the Fahrenheit coolant bar.
TEST(MainGaugesBars, scaleTicksAndLabelsRunFromTheMaximumDown) {
  const BarGauge& knock = barNamed("KNK  ", BarConversion::KnockTotal);
  ASSERT_EQ(barScaleIntervals(knock), 8);
  EXPECT_EQ(barTickOffset(0, 8), 0);
  EXPECT_EQ(barTickOffset(1, 8), 21);  // 21.375
  EXPECT_EQ(barTickOffset(2, 8), 43);  // 42.75
  EXPECT_EQ(barTickOffset(4, 8), 86);  // 85.5
  EXPECT_EQ(barTickOffset(8, 8), 171);
  EXPECT_EQ(barScaleLabel(knock, 0), " 1024");
  EXPECT_EQ(barScaleLabel(knock, 8), "  0");

  const BarGauge& ctsF = barNamed("CTS", BarConversion::FahrenheitTemp);
  ASSERT_EQ(barScaleIntervals(ctsF), 10);
  EXPECT_EQ(barScaleLabel(ctsF, 0), " 245");
  EXPECT_EQ(barScaleLabel(ctsF, 10), " -5");
}

// Unit 1 selects Celsius and 0 Fahrenheit. A bar that shows no temperature has to pass both
// checks, so it stays visible in either unit.
TEST(MainGaugesBars, temperatureUnitHidesTheBarsOfTheOtherUnit) {
  for (const BarGauge& bar : kBarGauges) {
    SCOPED_TRACE(bar.label);
    EXPECT_EQ(barShown(bar, 1), bar.conversion != BarConversion::FahrenheitTemp);
    EXPECT_EQ(barShown(bar, 0), bar.conversion != BarConversion::CelsiusTemp);
  }
}

TEST(MainGaugesBars, valueTextsRoundHalfAwayFromZeroOrPrintTheDouble) {
  const BarGauge& ctsC = barNamed("CTS", BarConversion::CelsiusTemp);
  // The degree sign is written as an octal escape because that ends after three digits. A
  // hexadecimal escape would take the following C as another digit.
  EXPECT_EQ(barValueText(ctsC, -30.25), " -30 \260C ");
  EXPECT_EQ(barValueText(ctsC, -2.5), " -3 \260C ");
  EXPECT_EQ(barValueText(ctsC, 2.5), "  3 \260C ");
  EXPECT_EQ(barValueText(barNamed("CTS", BarConversion::FahrenheitTemp), 176), " 176 \260F ");
  EXPECT_EQ(barValueText(barNamed("IGN", BarConversion::Tenths), 13.8), " 13.8 V ");
  EXPECT_EQ(barValueText(barNamed("sPW", BarConversion::PulseWidth), 4.577), "  4.6 ");
  EXPECT_EQ(barValueText(barNamed("KNK  ", BarConversion::KnockTotal), 300), "   300  ");
  EXPECT_EQ(barValueText(barNamed(" O2", BarConversion::O2), 441.5), "  442 ");
}

// The bars are addressed by position, so this test also pins the order of kBarGauges: moving an
// entry means moving its line here. The third argument, 300, differs from the payload's counter of
// 12345 so that the knock bar shows which of the two it uses.
TEST(MainGaugesBars, valuesAgreeWithTheEngineValueConversions) {
  test::Payload p;
  p.set(69, 138).set(70, 135).set(227, 160).set(126, 13).set(10, 80).set(119, 20).set(73, 64);
  p.set(38, 100).set(253, 40).set(167, 0x01).set(168, 0x2C).set(138, 0x01).set(139, 0x40);
  p.set(62, 100).set(44, 60).knockCounter(12345).sensorBars(2).cylinders(8).rpm(3000);
  const uint8_t* b = p.data();
  const EcmConfig ecm = ecmConfigFrom(b);
  // Decoded in Fahrenheit: each temperature bar still shows its own unit.
  const EngineValues values = decodeEngineValues(b, {0, 0, 0});
  const DecodeUnits celsius{1, 0, 0}, fahrenheit{0, 0, 0};

  EXPECT_DOUBLE_EQ(barValue(kBarGauges[0], values, 300), ignitionVolts(b));
  EXPECT_DOUBLE_EQ(barValue(kBarGauges[1], values, 300), pumpVolts(b));
  EXPECT_DOUBLE_EQ(barValue(kBarGauges[2], values, 300), coolantTemp(b, celsius));
  EXPECT_DOUBLE_EQ(barValue(kBarGauges[3], values, 300), intakeAirTemp(b, celsius));
  EXPECT_DOUBLE_EQ(barValue(kBarGauges[4], values, 300), coolantTemp(b, fahrenheit));
  EXPECT_DOUBLE_EQ(barValue(kBarGauges[5], values, 300), intakeAirTemp(b, fahrenheit));
  EXPECT_DOUBLE_EQ(barValue(kBarGauges[6], values, 300), sparkAdvanceDeg(b));
  EXPECT_DOUBLE_EQ(barValue(kBarGauges[7], values, 300), 300);  // KnockTotal, not the counter word
  EXPECT_DOUBLE_EQ(barValue(kBarGauges[8], values, 300), retardDeg(b));
  EXPECT_DOUBLE_EQ(barValue(kBarGauges[9], values, 300), tpsPercent(b));
  EXPECT_DOUBLE_EQ(barValue(kBarGauges[10], values, 300), mapDisplayKpa(b));
  EXPECT_DOUBLE_EQ(barValue(kBarGauges[11], values, 300), iacSteps(b));
  EXPECT_DOUBLE_EQ(barValue(kBarGauges[12], values, 300), scheduledPwMs(b));
  EXPECT_DOUBLE_EQ(barValue(kBarGauges[13], values, 300), actualPwMs(b));
  EXPECT_DOUBLE_EQ(barValue(kBarGauges[14], values, 300), dutyCycle(b, ecm));
  EXPECT_DOUBLE_EQ(barValue(kBarGauges[15], values, 300), boostPsi(b, ecm));
  EXPECT_DOUBLE_EQ(barValue(kBarGauges[16], values, 300), o2Millivolts(b));
  EXPECT_GT(dutyCycle(b, ecm), 0);  // the frame exercises a real duty cycle
}

// updateGaugeValues returns true when the boost scale changed, and the same state is carried
// through all the updates because the result depends on the scale before.
TEST(MainGaugesBars, boostBarFollowsTheMapSensorAndAOneBarSensorKeepsTheLastScale) {
  MainGaugeState state;
  const GaugeFrameInputs in;
  test::Payload p;
  const auto update = [&] {
    const EngineValues values = decodeEngineValues(p.data(), {});
    return updateGaugeValues(state, DecodedFrame{p.data(), values}, in);
  };
  p.boostByte(100).sensorBars(2);
  EXPECT_TRUE(update());  // the first scale is always new
  EXPECT_EQ(state.bars[kBoostBarIndex].max, 15);
  EXPECT_EQ(state.bars[kBoostBarIndex].step, 5);
  // The byte is scaled to kPa by a factor for the sensor and then to psi: 100 * 0.625 = 62.5 kPa,
  // about 9.06 psi. With the 3-bar factor the same byte gives 123.35 kPa, about 17.89 psi.
  EXPECT_NEAR(state.bars[kBoostBarIndex].value, 100 * 0.625 * 0.145037738, 1e-9);
  EXPECT_FALSE(update());

  p.sensorBars(3);
  EXPECT_TRUE(update());
  EXPECT_EQ(state.bars[kBoostBarIndex].max, 30);
  EXPECT_EQ(state.bars[kBoostBarIndex].step, 10);
  EXPECT_NEAR(state.bars[kBoostBarIndex].value, 100 * 1.2335 * 0.145037738, 1e-9);

  p.sensorBars(1);
  EXPECT_FALSE(update());
  EXPECT_EQ(state.bars[kBoostBarIndex].max, 30);
  // The boost byte is still 100, so the zero comes from the sensor type and not from the input.
  EXPECT_EQ(state.bars[kBoostBarIndex].value, 0);
}

bool lampOn(const StatusLamp& lamp, const test::Payload& p) {
  return lampState(lamp, decodeEngineValues(p.data(), {}));
}

// The untouched payload comes first, to show that FuelCut is lit with its bit clear while the
// other lamps checked are dark. AE shares byte 13 with PE, so a mask that is too wide would light
// it too.
TEST(MainGaugesLamps, statesFollowTheirBitsAndFuelCutIsOnWhileItsBitIsClear) {
  test::Payload p;
  EXPECT_FALSE(lampOn(lampNamed("PE"), p));
  EXPECT_TRUE(lampOn(lampNamed("FuelCut"), p));
  EXPECT_FALSE(lampOn(kSesLamp, p));

  p.set(13, 0x80).set(6, 0x80).set(11, 0x01).set(15, 0x08).set(5, 0x08);
  EXPECT_TRUE(lampOn(lampNamed("PE"), p));
  EXPECT_FALSE(lampOn(lampNamed("AE"), p));  // byte 13 bit 6 stays clear
  EXPECT_FALSE(lampOn(lampNamed("FuelCut"), p));
  EXPECT_TRUE(lampOn(kSesLamp, p));
  EXPECT_TRUE(lampOn(lampNamed("A/C Rq"), p));
  EXPECT_TRUE(lampOn(lampNamed("A/C On"), p));
  EXPECT_FALSE(lampOn(lampNamed("TCC"), p));
}

// The cases hold references to lamps in the table, not copies. The SES lamp is checked separately
// when off because it has its own off colour.
TEST(MainGaugesLamps, onColoursByLampAndOffColours) {
  struct Case {
    const StatusLamp& lamp;
    bool on;
    Rgb colour;
  };
  const Case cases[] = {
      {lampNamed("Running"), true, kGaugeGreen},
      {lampNamed("Running"), false, kLampOff},
      {lampNamed("PE"), true, kGaugeYellow},
      {lampNamed("A/C Rq"), true, kGaugeOrange},
      {lampNamed("A/C On"), true, kGaugeBlue},
      {lampNamed("A/C On"), false, kLampOff},
      {kSesLamp, true, kGaugeRed},
      {kSesLamp, false, kSesOff},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lampFillColour(c.lamp, c.on), c.colour) << c.lamp.label << " " << c.on;
  }
  // The parentheses around Rect are needed: the macro would otherwise split its arguments at the
  // commas inside the braces.
  EXPECT_EQ(lampRect(kSesLamp), (Rect{394, 266, 419, 283}));
  EXPECT_EQ(lampFrameRect(lampNamed("PE")), (Rect{447, 39, 462, 50}));
}

// With type 1 the text comes from bits in bytes 15 and 5, and OD is what remains when neither is
// set. With type 0 it comes from the gear number in byte 187, even when both of those bits are
// set, as in the case showing 3.
TEST(MainGaugesState, gearTextByTransmissionType) {
  struct Case {
    int transType;
    int byte15, byte5, byte187;
    const char* text;
  };
  const Case cases[] = {
      {1, 0x10, 0x20, 0, " P/N "},  // park/neutral wins over drive
      {1, 0x00, 0x20, 0, "   D   "}, {1, 0x00, 0x00, 0, " OD "}, {0, 0x10, 0x20, 3, "  3  "},
      {0, 0, 0, 8, "  8  "},         {0, 0, 0, 12, "  9  "},  // above 8 shows as 9
  };
  for (const Case& c : cases) {
    test::Payload p;
    p.set(15, c.byte15).set(5, c.byte5).set(187, c.byte187);
    const EngineValues values = decodeEngineValues(p.data(), {1, 0, c.transType});
    EXPECT_EQ(gearDisplayText(values.shownGear), c.text);
  }
}

TEST(MainGaugesState, updateDividerLetsOneFrameInSkipCountPlusOneThrough) {
  for (int rate = 0; rate <= 3; ++rate) {
    // Each rate needs a fresh state, since the count of waiting frames would otherwise carry over
    // from the rate before.
    MainGaugeState state;
    int drawn = 0;
    for (int n = 0; n < 12; ++n) drawn += gaugeUpdateDue(state, true, frameSkipCount(rate)) ? 1 : 0;
    EXPECT_EQ(drawn, 12 / (frameSkipCount(rate) + 1)) << "rate " << rate;
  }
  // Frames of an inactive display still count, so the first active one may draw at once.
  MainGaugeState state;
  // Five waiting frames exceed the skip count of 3, and the count has to stay due until a draw
  // instead of wrapping round. The draw then restarts it, so the next active frame is skipped.
  for (int n = 0; n < 5; ++n) EXPECT_FALSE(gaugeUpdateDue(state, false, 3));
  EXPECT_TRUE(gaugeUpdateDue(state, true, 3));
  EXPECT_FALSE(gaugeUpdateDue(state, true, 3));
}

}  // namespace
}  // namespace arv
