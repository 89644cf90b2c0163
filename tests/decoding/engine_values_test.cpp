// Engine value conversions: the RPM paths, units, MAP by sensor, duty-cycle rules, gear texts and
// the per-frame ECM configuration.
#include "decoding/engine_values.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "acquisition/data_frame.h"
#include "protocol/status_bits.h"

namespace arv {
namespace {

using Bytes = std::initializer_list<std::pair<int, int>>;  // (payload byte, value)

// Bytes not listed stay 0, so each test states just the bytes its value depends on. For a byte
// listed twice, the later value stays.
DataFrame payloadWith(Bytes bytes) {
  DataFrame p{};
  for (auto [at, value] : bytes) p[at] = static_cast<uint8_t>(value);
  return p;
}

// Words in the payload have the high byte first: 0x1000 at 24 puts 0x10 in byte 24 and 0 in byte
// 25.
void setWord(DataFrame& p, int at, int value) {
  p[at] = static_cast<uint8_t>(value >> 8);
  p[at + 1] = static_cast<uint8_t>(value & 0xFF);
}

// In order, the fields choose Celsius, kilometres per hour and gear letters, each when it is 1.
constexpr DecodeUnits kCelsiusMph{1, 0, 0};
constexpr DecodeUnits kFahrenheitKph{0, 1, 0};
constexpr DecodeUnits kGearLetters{1, 0, 1};

// --- ECM configuration ---------------------------------------------------------------------------

TEST(EcmConfigTest, comesFromBytes204And54) {
  // The low four bits of byte 204 are the cylinder count and bit 4 means multi-port, so 0x16 is a
  // multi-port six. Bit 7 selects a 2-bar sensor, bit 6 a 3-bar one, and neither gives 1 bar. The
  // code level is the low four bits of byte 54: 0x81 is level 1 and 0x0F level 15.
  struct Case {
    int byte204, byte54, cylinders, level, bars;
    bool multiPort;
  } cases[] = {
      {0x08, 0x02, 8, 2, 1, false}, {0x16, 0x81, 6, 1, 1, true},   {0x44, 0x03, 4, 3, 3, false},
      {0x85, 0x00, 5, 0, 2, false}, {0xC7, 0x0F, 7, 15, 2, false},  // bit 7 wins over bit 6
  };
  for (const Case& c : cases) {
    DataFrame p = payloadWith({{204, c.byte204}, {54, c.byte54}});
    EcmConfig ecm = ecmConfigFrom(p.data());
    EXPECT_EQ(ecm.cylinderCode, c.cylinders) << c.byte204;
    EXPECT_EQ(ecm.ecmCodeLevel, c.level) << c.byte54;
    EXPECT_EQ(ecm.mapSensorBars, c.bars) << c.byte204;
    EXPECT_EQ(ecm.multiPort, c.multiPort) << c.byte204;
  }
}

// --- RPM -----------------------------------------------------------------------------------------

struct PeriodCase {
  int cylinders;
  int period;
  int rpm;
};

// For 8 cylinders the speed is 983040 / period, so 0x1000 gives 240; half the cylinders double it
// to 480. Fractions are cut off. A result at or below the floor for the cylinder count reads 0, as
// does one above the limit, and a period of 0 must not divide.
TEST(EngineRpmTest, fromTheReferencePeriodWithFloorAndLimit) {
  // clang-format off
  const PeriodCase cases[] = {
      {8, 0x1000, 240},
      {4, 0x1000, 480},
      {5, 0x1000, 384},
      {6, 0x1000, 320},
      {7, 0x1000, 274},
      {8, 0, 0},       // engine stopped
      {8, 66, 0},      // 14894 is above the limit
      {8, 99, 9929},
      {8, 98, 0},      // 10031
      {8, 65535, 0},   // 15 is not above the floor of 15
      {8, 61440, 16},
      {4, 65535, 0},   // 30, the floor for 4
      {4, 63000, 31},
      {5, 65535, 0},   // 24
      {6, 65535, 0},   // 20
      {7, 65535, 0},   // 17
      {7, 60000, 18},
      {3, 0x1000, 0},  // no constant for other codes
      {0, 0x1000, 0},
      {9, 0x1000, 0},
  };
  // clang-format on

  for (const PeriodCase& c : cases) {
    // Byte 31 stays 0 in this empty payload, and that selects the calculation from the period.
    DataFrame p{};
    setWord(p, 24, c.period);
    EcmConfig ecm;
    ecm.cylinderCode = c.cylinders;
    EXPECT_EQ(engineRpm(p.data(), ecm), c.rpm) << c.cylinders << " cyl, period " << c.period;
  }
}

struct ByteRpmCase {
  int b31, b27, b28, b243, level;
  int rpm;
};

// Byte 27 decides which byte counts. At 0 the speed is byte 31 * 12.5; from 1 to 254 it is byte 27
// * 12.5 + 400, so 8 gives 500. At 255 byte 28 * 25 takes over, and 40 gives 1000. If byte 28 is
// also 255 and the code level is at least 2, byte 243 * 31.25 is used, and 100 gives 3125.
TEST(EngineRpmTest, fromTheRpmBytesWhenByte31IsSet) {
  // clang-format off
  const ByteRpmCase cases[] = {
      {40, 0, 0, 0, 0, 500},
      {1, 0, 0, 0, 0, 12},          // 12.5 truncated, no floor
      {40, 8, 0, 0, 0, 500},
      {1, 1, 0, 0, 0, 412},         // 412.5 truncated
      {1, 254, 0, 0, 0, 3575},
      {255, 0, 0, 0, 0, 3187},
      {1, 255, 255, 100, 2, 3125},
      {1, 255, 255, 3, 9, 93},      // 93.75 truncated
      {1, 255, 255, 100, 1, 6375},  // byte 243 needs code level 2
      {1, 255, 40, 100, 2, 1000},   // byte 243 needs byte 28 at 255
  };
  // clang-format on

  for (const ByteRpmCase& c : cases) {
    DataFrame p = payloadWith({{31, c.b31}, {27, c.b27}, {28, c.b28}, {243, c.b243}});
    setWord(p, 24, 0x1000);  // ignored on this path
    EcmConfig ecm;
    // With 8 cylinders the period above would read 240, a value none of the cases expects, so
    // taking the wrong path cannot go unnoticed.
    ecm.cylinderCode = 8;
    ecm.ecmCodeLevel = c.level;
    EXPECT_EQ(engineRpm(p.data(), ecm), c.rpm)
        << "b31 " << c.b31 << " b27 " << c.b27 << " b28 " << c.b28 << " level " << c.level;
  }
}

// --- Single-formula values -----------------------------------------------------------------------

TEST(EngineValuesTest, temperaturesFollowTheScaleSetting) {
  // A code is worth 0.75 degrees C, starting at -40: 40 gives 30 - 40 = -10, which is 14 degrees
  // F. Code 0 reads -40 in both scales, as they meet there.
  EXPECT_DOUBLE_EQ(temperatureFromCode(40, kCelsiusMph), -10);
  EXPECT_DOUBLE_EQ(temperatureFromCode(40, kFahrenheitKph), 14);
  EXPECT_DOUBLE_EQ(temperatureFromCode(0, kFahrenheitKph), -40);
  EXPECT_DOUBLE_EQ(temperatureFromCode(255, kCelsiusMph), 151.25);
  // The three readers share that conversion but use different bytes. The intake code 80 is 20
  // degrees C, shown as 68 in Fahrenheit.
  DataFrame p = payloadWith({{227, 100}, {126, 80}, {125, 60}});
  EXPECT_DOUBLE_EQ(coolantTemp(p.data(), kCelsiusMph), 35);
  EXPECT_DOUBLE_EQ(intakeAirTemp(p.data(), kFahrenheitKph), 68);
  EXPECT_DOUBLE_EQ(intercoolerTemp(p.data(), kCelsiusMph), 5);
  EXPECT_DOUBLE_EQ(celsiusToFahrenheit(-10), 14);
  EXPECT_DOUBLE_EQ(fahrenheitToCelsius(212), 100);
}

TEST(EngineValuesTest, vehicleSpeedInMphOrKph) {
  DataFrame p = payloadWith({{52, 60}});
  EXPECT_DOUBLE_EQ(vehicleSpeed(p.data(), kCelsiusMph), 60);
  // The byte holds miles per hour, and 60 * 1.609344 is 96.56064 km/h.
  EXPECT_DOUBLE_EQ(vehicleSpeed(p.data(), kFahrenheitKph), 96.56064);
}

TEST(EngineValuesTest, mapAndBoostScaleBySensorBars) {
  struct Case {
    int byte204;
    double map, psi;
  } cases[] = {
      {0x00, 100 * 0.369 + 10.415, 0},
      {0x80, 100 * 0.7705 + 8, 50 * 0.625 * 0.145037738},
      {0x40, 100 * 1.2335 + 1.1, 50 * 1.2335 * 0.145037738},
      {0xC0, 100 * 0.7705 + 8, 50 * 0.625 * 0.145037738},
  };
  // Each sensor has its own slope and offset for the pressure. Boost is 0 with the 1-bar sensor;
  // for the others it is worked out in kPa and turned into psi by the factor 0.145037738. 0xC0 has
  // both sensor bits set and must match the 2-bar row.
  for (const Case& c : cases) {
    DataFrame p = payloadWith({{45, 100}, {44, 50}, {204, c.byte204}});
    EcmConfig ecm = ecmConfigFrom(p.data());
    EXPECT_DOUBLE_EQ(mapKpa(p.data(), ecm), c.map) << c.byte204;
    EXPECT_DOUBLE_EQ(boostPsi(p.data(), ecm), c.psi) << c.byte204;
  }
  DataFrame p = payloadWith({{38, 100}, {254, 200}, {49, 64}, {50, 10}});
  EXPECT_DOUBLE_EQ(mapDisplayKpa(p.data()), 51.25);
  // The barometer reading uses the 1-bar slope and offset: a count of 200 gives 84.215 kPa.
  EXPECT_DOUBLE_EQ(baroKpa(p.data()), 200 * 0.369 + 10.415);
  EXPECT_DOUBLE_EQ(vacuum(p.data()), 60);
  EXPECT_DOUBLE_EQ(dMapKpa(p.data()), 3.125);
}

TEST(EngineValuesTest, throttleDeltaOnlyWhenTheReferenceIsBelow) {
  // A difference of 50 counts out of 256 is 19.53125 percent. With the reference equal or higher
  // the result is 0 and not a negative number.
  EXPECT_DOUBLE_EQ(dTpsPercent(payloadWith({{73, 100}, {75, 50}}).data()), 19.53125);
  EXPECT_DOUBLE_EQ(dTpsPercent(payloadWith({{73, 50}, {75, 50}}).data()), 0);
  EXPECT_DOUBLE_EQ(dTpsPercent(payloadWith({{73, 50}, {75, 100}}).data()), 0);
  EXPECT_DOUBLE_EQ(tpsPercent(payloadWith({{73, 128}}).data()), 50);
}

TEST(EngineValuesTest, pulseWidthsAndEnrichmentCaps) {
  DataFrame p{};
  setWord(p, 167, 6554);
  setWord(p, 138, 65535);
  setWord(p, 250, 131);
  p[154] = 255;
  p[153] = 64;
  // All five values are counts divided by 65.536, whether they come from a word or a single byte:
  // 6554 gives about 100 ms and byte value 64 gives 0.9765625 ms.
  EXPECT_NEAR(scheduledPwMs(p.data()), 100.006, 1e-3);
  EXPECT_NEAR(actualPwMs(p.data()), 999.985, 1e-3);
  EXPECT_NEAR(accelPwMs(p.data()), 1.9989, 1e-4);
  EXPECT_NEAR(tpsAeMs(p.data()), 3.8910, 1e-4);
  EXPECT_DOUBLE_EQ(mapAeMs(p.data()), 0.9765625);
  // The cap applies to the shown number alone: the pulse width itself stays at 999.985 ms, while
  // 99.9 is shown. Values up to the cap pass unchanged.
  EXPECT_DOUBLE_EQ(enrichmentShown(actualPwMs(p.data())), 99.9);
  EXPECT_DOUBLE_EQ(enrichmentShown(99.9), 99.9);
  EXPECT_DOUBLE_EQ(enrichmentShown(12.5), 12.5);
}

TEST(EngineValuesTest, basePulseConstantRoundsOnTheLowByte) {
  // The low byte counts 256ths, so 0x80 is exactly one half and rounds 10 up to 11, while 0x7F
  // falls just short and leaves 10.
  EXPECT_EQ(basePulseConstant(payloadWith({{106, 10}, {107, 0x80}}).data()), 11);
  EXPECT_EQ(basePulseConstant(payloadWith({{106, 10}, {107, 0x7F}}).data()), 10);
}

TEST(EngineValuesTest, runtimeSplitsIntoClockFields) {
  DataFrame p{};
  setWord(p, 235, 65535);
  EXPECT_EQ(runtimeSeconds(p.data()), 65535);
  // 65535 is the largest count a word can hold: 18 * 3600 = 64800 leaves 735 seconds, which is 12
  // minutes and 15 seconds. The hours therefore need no wrap at 24.
  RunTime t = splitRuntime(65535);
  EXPECT_EQ(t.hours, 18);
  EXPECT_EQ(t.minutes, 12);
  EXPECT_EQ(t.seconds, 15);
  t = splitRuntime(3725);
  EXPECT_EQ(t.hours, 1);
  EXPECT_EQ(t.minutes, 2);
  EXPECT_EQ(t.seconds, 5);
}

// From code level 2 on, the result is 460 * 2002 / word, rounded to the nearest whole number: 1000
// gives 920.92 and so 921. Below that level the word is ignored and 2002 is returned, and a word
// of 0 gives the same fixed rate.
TEST(EngineValuesTest, pulsesPerMileByCodeLevel) {
  struct Case {
    int level, word, pulses;
  };
  // clang-format off
  const Case cases[] = {
      {2, 460, 2002},
      {2, 1000, 921},    // 920.92
      {3, 6, 153487},    // 153486.67
      {2, 65535, 14},
      {1, 1000, 2002},   // older ECMs: fixed rate
      {0, 460, 2002},
      {2, 0, 2002},      // no division by zero
  };
  // clang-format on
  for (const Case& c : cases) {
    DataFrame p{};
    setWord(p, 127, c.word);
    EcmConfig ecm;
    ecm.ecmCodeLevel = c.level;
    EXPECT_EQ(pulsesPerMile(p.data(), ecm), c.pulses) << c.level << " " << c.word;
  }
}

// --- Duty cycle ----------------------------------------------------------------------------------

struct DutyCase {
  // The raw inputs of one case and the percentage expected from them; spw and apw are counts,
  // 65.536 to the millisecond.
  const char* name;
  int byte14, byte204, byte54;
  int rpmByte27;  // RPM = byte 27 * 12.5 + 400 (byte 31 set); 0 gives RPM 0 from period 0
  int spw, apw;
  double dc;
};

TEST(DutyCycleTest, rulesByInjectionMode) {
  // At 600 RPM a revolution takes 100 ms, and throttle-body time is that divided by a quarter of
  // the cylinder count, so 8 cylinders give 50 ms. A 100 ms pulse then reads about 200 percent:
  // values above 100 are kept, up to a cap of 255. Bit 0x10 of byte 14 selects the asynchronous
  // rule, where 4096 counts are 62.5 ms, or 500 percent before the cap. A speed or cylinder count
  // of 0 gives 0, so nothing is divided by it.
  const DutyCase cases[] = {
      // 600 RPM, 8 cylinders, throttle body: 50 ms per injection.
      {"tbi", 0x00, 0x08, 0x00, 16, 6554, 0, 6554 / 65.536 / 50 * 100},
      {"tbiCapped", 0x00, 0x08, 0x00, 16, 65535, 0, 255},
      // 6 cylinders divide by 1.5, not by a truncated 1.
      {"tbiSixCylinders", 0x00, 0x06, 0x00, 16, 6554, 0, 6554 / 65.536 / (100 / 1.5) * 100},
      // Multi-port: one revolution, doubled with S/F.
      {"multiPort", 0x00, 0x18, 0x00, 16, 6554, 0, 6554 / 65.536 / 100 * 100},
      {"multiPortSf", 0x00, 0x18, 0x80, 16, 6554, 0, 6554 / 65.536 / 200 * 100},
      // Asynchronous: aPW over 12.5 ms whatever the speed, even stopped.
      {"async", 0x10, 0x18, 0x80, 16, 6554, 410, 410 / 65.536 / 12.5 * 100},
      {"asyncStopped", 0x10, 0x08, 0x00, 0, 0, 410, 410 / 65.536 / 12.5 * 100},
      {"asyncCapped", 0x10, 0x08, 0x00, 16, 0, 4096, 255},
      {"stopped", 0x00, 0x08, 0x00, 0, 65535, 0, 0},
      {"noCylinders", 0x00, 0x00, 0x00, 16, 6554, 0, 0},
  };
  for (const DutyCase& c : cases) {
    DataFrame p = payloadWith({{14, c.byte14}, {204, c.byte204}, {54, c.byte54}});
    // Byte 31 must stay 0 for a stopped engine. Setting it to 1 with byte 27 at 0 would read 12
    // RPM, and the stopped cases would no longer test a speed of 0.
    if (c.rpmByte27 != 0) {
      p[31] = 1;
      p[27] = static_cast<uint8_t>(c.rpmByte27);
    }
    setWord(p, 167, c.spw);
    setWord(p, 138, c.apw);
    // The configuration comes from the same payload, since cylinder count and injection mode in
    // byte 204 choose the rule.
    EcmConfig ecm = ecmConfigFrom(p.data());
    EXPECT_NEAR(dutyCycle(p.data(), ecm), c.dc, 1e-9) << c.name;
  }
}

// --- Gear ----------------------------------------------------------------------------------------

TEST(GearTextTest, lettersOrNumberByTransmissionType) {
  // With letters, bit 0x10 of byte 15 is looked at first and wins over bit 0x20 of byte 5; with
  // neither set the text is "OD", and byte 187 is ignored. With numbers, byte 187 alone counts,
  // and anything above 9 shows as 9, which keeps the text to one digit.
  struct Case {
    int byte15, byte5, byte187;
    DecodeUnits units;
    const char* text;
  } cases[] = {
      {0x10, 0x20, 3, kGearLetters, "P/N"}, {0x00, 0x20, 3, kGearLetters, "D"},
      {0x00, 0x00, 3, kGearLetters, "OD"},  {0x10, 0x20, 3, kCelsiusMph, "3"},
      {0x00, 0x00, 0, kCelsiusMph, "0"},    {0x00, 0x00, 8, kCelsiusMph, "8"},
      {0x00, 0x00, 9, kCelsiusMph, "9"},    {0x00, 0x00, 200, kCelsiusMph, "9"},
  };
  for (const Case& c : cases) {
    DataFrame p = payloadWith({{15, c.byte15}, {5, c.byte5}, {187, c.byte187}});
    EXPECT_STREQ(gearText(p.data(), c.units), c.text)
        << c.byte15 << " " << c.byte5 << " " << c.byte187;
  }
  EXPECT_EQ(gearNumberShown(12), 9);
  // Held to a largest value of 2 in the same way: 7 becomes 2, while 1 stays.
  EXPECT_EQ(closedLoopShown(7), 2);
  EXPECT_EQ(closedLoopShown(1), 1);
}

// --- Status bits and the whole record ------------------------------------------------------------

TEST(StatusBitsTest, eachRowIsOneBitAndDumpCodesAreUnique) {
  for (int i = 0; i < kStatusBitCount; ++i) {
    const StatusBit& a = kStatusBits[i];
    // Clearing the lowest set bit leaves 0 only when there was a single bit, so this rejects an
    // empty mask as well as one with several bits.
    EXPECT_TRUE(a.mask != 0 && (a.mask & (a.mask - 1)) == 0) << a.setText;
    EXPECT_LT(a.byte, kPayloadSize);
    // Compares each pair of rows once. Two rows must not share both byte and mask, while sharing
    // just the byte is normal.
    for (int j = i + 1; j < kStatusBitCount; ++j) {
      const StatusBit& b = kStatusBits[j];
      EXPECT_FALSE(a.byte == b.byte && a.mask == b.mask) << a.setText << " " << b.setText;
      // An empty dump code may appear in several rows, so just the filled ones have to differ.
      if (a.dumpCode[0] != '\0') {
        EXPECT_STRNE(a.dumpCode, b.dumpCode);
      }
    }
  }
  // The lookups work at compile time, so a changed row stops the build before any test runs. An
  // unknown name yields a null pointer, which callers must check before use.
  static_assert(findStatusBit("FuelCut")->byte == 6 && findStatusBit("FuelCut")->mask == 0x80);
  static_assert(findStatusBitByDumpCode("Ay")->byte == 14);
  static_assert(findStatusBit("nothing") == nullptr);
}

TEST(EngineValuesRecordTest, decodesAFrameWithItsOwnConfiguration) {
  DataFrame p{};
  p[204] = 0x84;  // 4 cylinders, 2-bar sensor, throttle body
  p[54] = 0x02;
  // Byte 31 is left at 0, so the speed comes from this period and is 480 for 4 cylinders. The 200
  // put in byte 28 further down does not alter it and is just read back as a count.
  setWord(p, 24, 0x1000);
  p[45] = 100;
  p[52] = 100;
  p[227] = 40;
  setWord(p, 167, 6554);
  setWord(p, 127, 1000);
  setWord(p, 235, 3725);
  p[187] = 4;
  p[14] = 0x02;  // BLM Ln
  p[5] = 0x81;   // TCC, Fan
  p[28] = 200;
  p[243] = 230;
  p[44] = 7;
  p[166] = 91;
  p[241] = 250;
  p[249] = 33;
  p[126] = 90;
  p[16] = 0x12;
  p[17] = 0x34;
  // Bit 7 marks the flash edition and the low bits hold the bank, so 0x85 means both true and bank
  // 5.
  p[256] = 0x85;
  p[72] = 61;
  p[37] = 62;
  p[51] = 63;
  p[62] = 64;

  // One call derives the ECM configuration from the frame and uses it for all values that depend
  // on it, such as speed, pressure and pulses per mile. These units ask for Fahrenheit, km/h and a
  // gear number.
  EngineValues v = decodeEngineValues(p.data(), kFahrenheitKph);
  EXPECT_EQ(v.ecm.cylinderCode, 4);
  EXPECT_EQ(v.rpm, 480);
  EXPECT_DOUBLE_EQ(v.map, 100 * 0.7705 + 8);
  EXPECT_DOUBLE_EQ(v.vehicleSpeed, 160.9344);
  EXPECT_DOUBLE_EQ(v.cts, 14);
  // 480 RPM, 4 cylinders: 125 ms per injection.
  EXPECT_NEAR(v.dc, 6554 / 65.536 / 125 * 100, 1e-9);
  // Needs code level 2 from byte 54 as well as the word 1000; at a lower level it would be 2002.
  EXPECT_EQ(v.pulsesPerMile, 921);
  EXPECT_EQ(v.runtime, 3725);
  EXPECT_EQ(v.runtimeClock.minutes, 2);
  EXPECT_STREQ(v.gear, "4");
  EXPECT_EQ(v.shownGear.kind, GearShown::Kind::Number);
  EXPECT_EQ(v.shownGear.number, 4);

  // Row n of the status table becomes bit n of the result, so the expected value is built from the
  // table and stays right if rows move. Comparing the whole word also catches bits set by mistake,
  // for instance from the other bytes filled above.
  uint32_t expectedBits = 0;
  for (int n = 0; n < kStatusBitCount; ++n) {
    std::string text = kStatusBits[n].setText;
    if (text == "BLM Ln" || text == "TCC" || text == "Fan") expectedBits |= uint32_t{1} << n;
  }
  EXPECT_EQ(v.statusBits, expectedBits);
  // Bits are asked for by id: a display text that changes leaves these readers alone.
  EXPECT_TRUE(hasStatusBit(v, StatusBitId::BlmLearn));
  EXPECT_TRUE(hasStatusBit(v, StatusBitId::Tcc));
  // Bits that are clear in the frame must read false, which a lookup that answers true for every
  // id would fail.
  EXPECT_FALSE(hasStatusBit(v, StatusBitId::ClosedLoop));
  EXPECT_FALSE(hasStatusBit(v, StatusBitId::FuelOn));

  // The counts taken as they are; the coolant code is the one CTS was converted from.
  EXPECT_EQ(v.rpmCount, 200);
  EXPECT_EQ(v.highRpmCount, 230);
  EXPECT_EQ(v.boostCount, 7);
  EXPECT_EQ(v.coolantCode, 40);
  EXPECT_EQ(v.vssCount, 91);
  EXPECT_EQ(v.fuelCount, 250);
  EXPECT_EQ(v.flowConstant, 33);
  EXPECT_EQ(v.intakeAirCode, 90);
  // Bytes 16 and 17 are joined high byte first, so swapped bytes would show as 0x3412.
  EXPECT_EQ(v.statusWord16, 0x1234);
  EXPECT_TRUE(v.flashEdition);
  EXPECT_EQ(v.bank, 5);
  // The sensor counts are the raw bytes before any scaling: 100 is the same byte 45 that gave the
  // pressure of 85.05 kPa above. Different values in the other sensor bytes make a mix-up between
  // them visible.
  EXPECT_EQ(v.mapSensorCount, 100);
  EXPECT_EQ(v.throttleSensorCount, 61);
  EXPECT_EQ(v.coolantSensorCount, 62);
  EXPECT_EQ(v.intakeSensorCount, 63);
  EXPECT_EQ(v.o2Count, 64);
}

}  // namespace
}  // namespace arv
