// A Log Graph series from decoded frames.
#include "analysis/log_graph/log_graph_series_build.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>

#include "acquisition/log_frames.h"
#include "analysis/field_format.h"
#include "analysis/log_progress.h"
#include "decoding/adc_channels.h"
#include "platform/regular_open.h"
#include "protocol/payload_fields.h"

namespace arv {

namespace {

// The ranges the line's fields are held in, as the line format holds them.
double fit(double v, double lowest, double highest) {
  // Both comparisons below are false for a NaN, which would otherwise pass through unlimited.
  if (std::isnan(v)) return 0;
  return v < lowest ? lowest : v > highest ? highest : v;
}

// The whole-number form, for fields that need neither rounding nor a NaN check.
int fit(int v, int lowest, int highest) { return v < lowest ? lowest : v > highest ? highest : v; }

// A field printed with no decimals: the value rounded half to even, as the C library rounds the
// binary value it prints, "-0" for a negative value that rounds to zero.
float whole(double v) { return static_cast<float>(std::nearbyint(v)); }

// A field printed with decimals goes through the line's own formatter and the series' own
// reading, so that every digit and the arithmetic that reads it back are the line's.
float withDecimals(LogGraphChannel channel, double v) {
  // The column range is inclusive, hence the 1 added to the width. The text is set right-aligned
  // into an otherwise blank line, since logGraphChannelValue reads a channel from its place in a
  // full line.
  const LogGraphChannelSpec& spec = logGraphChannelSpec(channel);
  const int width = spec.lastColumn - spec.firstColumn + 1;
  LineBuffer text;
  FieldWriter(text).fixed(v, width, spec.decimals);
  char line[kAnalysisLineSize];
  std::memset(line, ' ', sizeof line);
  // Should the text be longer than the field, only its last characters are copied, so the copy
  // stays inside the field's columns.
  const size_t n = text.size() < static_cast<size_t>(width) ? text.size() : width;
  std::memcpy(line + spec.firstColumn + width - n, text.data() + text.size() - n, n);
  return static_cast<float>(logGraphChannelValue(line, channel));
}

// Shared by the scheduled, actual and acceleration pulse widths, each of which is held between 0
// and this.
constexpr double kPulseWidthCap = 99.9;

// The line has a single column for the hours, so they stop at 9 while minutes and seconds run on:
// 10:05:00 gives the same seconds as 9:05:00. LogGraphSeries::addLine reads the time back with the
// same limit.
int runSecondsOf(const RunTime& t) {
  return (t.hours > 9 ? 9 : t.hours) * 3600 + t.minutes * 60 + t.seconds;
}

// An estimate from the file size, used only to reserve room. The 1 added covers the part of a
// frame lost in the division; when the size cannot be had, 0 merely means that the columns grow as
// lines are added.
long framesIn(std::FILE* log) {
  struct stat st {};
  return ::fstat(::fileno(log), &st) == 0 ? static_cast<long>(st.st_size / kFrameSize) + 1 : 0;
}

}  // namespace

// Each case applies the limits and rounding of its field. The order is limit first, then round, so
// a value beyond the range ends exactly on the limit. A channel without a case gives 0.
float logGraphFrameValue(LogGraphChannel channel, const uint8_t* p, const EngineValues& v,
                         double preferredWideband) {
  using enum LogGraphChannel;
  switch (channel) {
    case Rpm:
      return static_cast<float>(fit(v.rpm, -999, 9999));
    case Speed:
      return whole(fit(v.vehicleSpeed, -99.0, 999.0));
    case Map:
      return whole(fit(v.map, -99.0, 999.0));
    case Tps:
      return whole(fit(v.tps, -99.0, 999.0));
    case Coolant:
      return whole(fit(v.cts, -99.0, 999.0));
    case IntakeAir:
      return whole(fit(v.iat, -99.0, 999.0));
    case O2:
      return whole(fit(v.o2, -999.0, 9999.0));
    case Airflow:
      // Taken straight from the payload byte and not from the decoded values, so it needs no
      // limits.
      return p[field::kAirflowCount];
    case SparkAdvance:
      return whole(fit(v.sa, -9.0, 99.0));
    case ScheduledPw:
      return withDecimals(channel, fit(v.sPw, 0.0, kPulseWidthCap));
    case ActualPw:
      return withDecimals(channel, fit(v.aPw, 0.0, kPulseWidthCap));
    case DutyCycle:
      // The fraction is cut off here, not rounded as in the fields that go through whole: 49.9
      // gives 49.
      return static_cast<float>(fit(static_cast<int>(v.dc), -99, 999));
    case Integrator:
      return static_cast<float>(v.integrator);
    case BlockLearn:
      return static_cast<float>(v.blm);
    case Iac:
      return static_cast<float>(v.iac);
    case Wideband:
      return withDecimals(channel, fit(preferredWideband, -9.9, 99.9));
    case AccelPw:
      return withDecimals(channel, fit(v.aePw, 0.0, kPulseWidthCap));
  }
  return 0;
}

AnalysisBuildResult buildLogGraphSeries(const std::string& logPath, AnalysisContext& context,
                                        LogGraphChannelSet channels, LogGraphSeries& series) {
  AnalysisBuildResult result;
  const UniqueFile log = fopenForReading(logPath);
  if (!log) {
    result.status = BuildStatus::LogUnreadable;
    return result;
  }
  channels.set(static_cast<size_t>(LogGraphChannel::Rpm));
  channels.set(static_cast<size_t>(LogGraphChannel::Speed));
  // Emptied only once the log is open, so a log that cannot be read leaves the caller's series as
  // it was. The channel choice has to follow, because the new series starts out keeping all
  // channels.
  series = LogGraphSeries{};
  series.keepOnly(channels);
  series.reserve(framesIn(log.get()));
  beginLogProgress(context.progress, log.get());
  const DecodeUnits units = decodeUnitsOf(context.settings);
  // One record serves all frames. Values of channels not chosen stay 0 in it, and addValues skips
  // them because the series was given the same set.
  LogGraphLineValues line;
  {
    LogFrames frames(context.source, log.get());
    // Cancel is asked before the next frame is fetched, so a cancelled read takes no further
    // frame.
    while (!context.cancelled() && frames.nextGood()) {
      const uint8_t* payload = frames.payload().data();
      const EngineValues decoded = decodeEngineValues(payload, units);
      // Has to come before the values are taken, as the wideband channel reads preferredWideband
      // from the context's channel state.
      convertChannels(context.channels, payload, context.settings.userDevices, false);
      for (size_t c = 0; c < line.values.size(); ++c) {
        if (channels[c]) {
          line.values[c] = logGraphFrameValue(kLogGraphChannels[c].channel, payload, decoded,
                                              context.channels.preferredWideband);
        }
      }
      line.runSeconds = runSecondsOf(decoded.runtimeClock);
      line.flag = lineFlagFor(frames.markText(), frames.timeText());
      // Held to 16 bits so that the series can take differences across the counter's wrap: 65535
      // followed by 0 is a rise of 1.
      line.knockCount = static_cast<uint16_t>(decoded.knkCt);
      line.pulseCount = payload[field::kVssCount];
      // Six digits at most, the width of the columns from which addLine reads the same number.
      line.pulsesPerMile = fit(decoded.pulsesPerMile, 0, 999999);
      series.addValues(line);
      // The count stands first in the condition so that lines are counted whether or not there is
      // a progress sink.
      if (++result.lines % kFramesPerProgressStep == 0 && context.progress != nullptr) {
        context.progress->step();
      }
    }
    // Fetched while the frame reader still exists; it ends with this block.
    result.checksumErrors = frames.checksumErrors();
  }
  if (context.progress != nullptr) context.progress->end();
  // Runs after a cancel as well, so the lines read so far still get their times, value blocks and
  // launch line. The empty list keeps the knock events that addValues has found.
  series.finish({});
  if (context.cancelled()) result.status = BuildStatus::Cancelled;
  return result;
}

}  // namespace arv
