// Engine values decoded from a frame's payload: one pure function per value, and a record that
// holds them all for one frame. Values are not capped here; the display caps are separate helpers.
#pragma once

#include <cstdint>
#include <string_view>

#include "decoding/ecm_config.h"
#include "protocol/status_bits.h"

namespace arv {

// The three settings the conversions depend on, as the configuration stores them.
struct DecodeUnits {
  int temperScale = 1;  // 1 Celsius, 0 Fahrenheit
  int kphOrMph = 0;     // 0 MPH, 1 KPH
  int transType = 0;    // 0 gear number, 1 automatic gear letters
};

// Engine speed, rev/min, from the reference period or the RPM bytes.
int engineRpm(const uint8_t* payload, const EcmConfig& ecm);

double vehicleSpeed(const uint8_t* payload, const DecodeUnits& units);  // MPH or KPH
double mapKpa(const uint8_t* payload, const EcmConfig& ecm);            // byte 45 by sensor bars
double mapDisplayKpa(const uint8_t* payload);                           // byte 38
double boostPsi(const uint8_t* payload, const EcmConfig& ecm);
double baroKpa(const uint8_t* payload);
double vacuum(const uint8_t* payload);
double dMapKpa(const uint8_t* payload);
double vePercent(const uint8_t* payload);
double tpsPercent(const uint8_t* payload);
double dTpsPercent(const uint8_t* payload);

// A temperature code (CTS, IAT, I/C) in the unit of [TEMPERSCALE].
double temperatureFromCode(int code, const DecodeUnits& units);
double coolantTemp(const uint8_t* payload, const DecodeUnits& units);
double intakeAirTemp(const uint8_t* payload, const DecodeUnits& units);
double intercoolerTemp(const uint8_t* payload, const DecodeUnits& units);
double celsiusToFahrenheit(double c);
double fahrenheitToCelsius(double f);

double o2Millivolts(const uint8_t* payload);
double sparkAdvanceDeg(const uint8_t* payload);
double retardDeg(const uint8_t* payload);
int knockCount(const uint8_t* payload);

// Pulse widths and enrichments in ms.
double pulseWidthMs(int raw);
double scheduledPwMs(const uint8_t* payload);  // sPW
double actualPwMs(const uint8_t* payload);     // aPW
double accelPwMs(const uint8_t* payload);      // aePW
double tpsAeMs(const uint8_t* payload);
double mapAeMs(const uint8_t* payload);
// aePW, tpsAE and mapAE are shown no higher than 99.9.
double enrichmentShown(double ms);

// Injector duty cycle in percent, 0 to 255.
double dutyCycle(const uint8_t* payload, const EcmConfig& ecm);

double commandedAfr(const uint8_t* payload);
int integrator(const uint8_t* payload);  // INT, 128 neutral
int blockLearn(const uint8_t* payload);  // BLM, 128 neutral
int basePulseConstant(const uint8_t* payload);
int iacSteps(const uint8_t* payload);
int airflowCount(const uint8_t* payload);  // G/S
double ignitionVolts(const uint8_t* payload);
double pumpVolts(const uint8_t* payload);
int closedLoopState(const uint8_t* payload);
int closedLoopShown(int state);  // shown no higher than 2

int runtimeSeconds(const uint8_t* payload);
struct RunTime {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
};
RunTime splitRuntime(int seconds);

// Raw gear number (byte 187) and the number as shown (9 when above 8).
int gearNumber(const uint8_t* payload);
int gearNumberShown(int gear);

// The gear rule of [TRANSTYPE]: with 1 the automatic gear letters (P/N when byte 15 bit 4 is
// set, else D when byte 5 bit 5 is set, else OD), otherwise the shown gear number. Each display
// spells the result its own way.
struct GearShown {
  enum class Kind { Number, ParkNeutral, Drive, Overdrive };
  Kind kind = Kind::Number;
  int number = 0;  // the shown gear number, for Kind::Number
};
GearShown gearShown(const uint8_t* payload, int transType);

// How one display spells the three automatic gears.
struct GearLetters {
  const char* parkNeutral;
  const char* drive;
  const char* overdrive;
};
// The spelling of gear's letters; nullptr for a gear number.
const char* gearLettersOf(const GearShown& gear, const GearLetters& letters);

// The gear as a static text: "P/N", "D", "OD", or the shown number.
const char* gearText(const uint8_t* payload, const DecodeUnits& units);

// Vehicle-speed-sensor pulses per mile.
int pulsesPerMile(const uint8_t* payload, const EcmConfig& ecm);

// Every value of one frame, for tools and dumps that want them all at once.
struct EngineValues {
  EcmConfig ecm;
  int rpm = 0;
  double vehicleSpeed = 0;
  double map = 0;
  double mapDisplay = 0;
  double psi = 0;
  double bro = 0;
  double vac = 0;
  double dMap = 0;
  double ve = 0;
  double tps = 0;
  double dTps = 0;
  double cts = 0;
  double iat = 0;
  double ic = 0;
  double o2 = 0;
  double sa = 0;
  double rt = 0;
  int knkCt = 0;
  double sPw = 0;
  double aPw = 0;
  double aePw = 0;
  double tpsAe = 0;
  double mapAe = 0;
  double dc = 0;
  double afr = 0;
  int integrator = 0;
  int blm = 0;
  int bpc = 0;
  int iac = 0;
  int gs = 0;
  double ign = 0;
  double pmp = 0;
  int closedLoop = 0;
  int runtime = 0;
  RunTime runtimeClock;
  int gearNumber = 0;
  GearShown shownGear;  // by [TRANSTYPE], for displays that spell it their own way
  const char* gear = "";
  int pulsesPerMile = 0;
  uint32_t statusBits = 0;  // bit n set: kStatusBits[n] is set in the payload
  // Counts that statistics, learning and displays take as they are.
  int rpmCount = 0;           // byte 28: RPM / 25, VE learn's fine row
  int highRpmCount = 0;       // byte 243: RPM / 31.25 above the range of byte 28
  int boostCount = 0;         // byte 44: not 0 while in boost on a 2- or 3-bar sensor
  int coolantCode = 0;        // byte 227: CTS before its conversion to a temperature scale
  int intakeAirCode = 0;      // byte 126: IAT likewise
  int vssCount = 0;           // byte 166: rolling speed-sensor counter
  int fuelCount = 0;          // byte 241: rolling fuel counter
  int flowConstant = 0;       // byte 249: fuel-flow constant
  int statusWord16 = 0;       // bytes 16-17
  bool flashEdition = false;  // byte 256 bit 7: the ECM runs a flash edition
  int bank = 0;               // byte 256 bits 0-2: the running bank
  // Sensor A/D counts, 0..255 for 0..5 V.
  int mapSensorCount = 0;       // byte 45
  int throttleSensorCount = 0;  // byte 72
  int coolantSensorCount = 0;   // byte 37
  int intakeSensorCount = 0;    // byte 51
  int o2Count = 0;              // byte 62
};

// Whether the status bit is set in the frame.
constexpr bool hasStatusBit(const EngineValues& values, StatusBitId bit) {
  return (values.statusBits & (uint32_t{1} << statusBitRow(bit))) != 0;
}

// Decodes every value with the frame's own ECM configuration.
EngineValues decodeEngineValues(const uint8_t* payload, const DecodeUnits& units);

}  // namespace arv
