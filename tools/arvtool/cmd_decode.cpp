// arvtool decode LOG [--config CFG]: reads a data log as the log analysis does and prints every
// good frame's engine values as one JSON object per line, then a summary line.
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "acquisition/log_frames.h"
#include "analysis/field_format.h"
#include "command.h"
#include "decoding/adc_channels.h"
#include "decoding/engine_values.h"
#include "platform/error_text.h"
#include "tool_files.h"
#include "tool_settings.h"
#include "tool_stdin.h"

namespace arv::tool {

namespace {

// Builds one JSON object at the end of a block of lines; numbers in their shortest round-trip
// form. Each key is written with its quotes, colon and leading comma as one constant text.
class JsonLine {
 public:
  JsonLine(LineBuffer& out, FieldMemos& memos) : w_(out, LineEnd::Lf, &memos) {}
  void number(std::string_view key, double value) { this->key(key).shortest(value); }
  void integer(std::string_view key, long value) { this->key(key).integer(value, 0); }
  void text(std::string_view key, const char* value) {
    this->key(key).ch('"');
    for (const char* c = value; *c != '\0'; ++c) {
      const unsigned char u = static_cast<unsigned char>(*c);
      if (u == '"' || u == '\\') {
        w_.ch('\\').ch(*c);
      } else if (u < 0x20 || u >= 0x7F) {
        // Marker texts are whatever bytes the log held: keep the line valid JSON.
        constexpr std::string_view kHex = "0123456789abcdef";
        w_.text("\\u00").ch(kHex[u >> 4]).ch(kHex[u & 0x0F]);
      } else {
        w_.ch(*c);
      }
    }
    w_.ch('"');
  }
  void finish() { w_.text("}\n"); }

 private:
  // key is the name in its quotes and with its colon: the first key of a line opens the object
  // instead of following a comma.
  FieldWriter& key(std::string_view quoted) {
    w_.ch(first_ ? '{' : ',').text(quoted);
    first_ = false;
    return w_;
  }
  FieldWriter w_;
  bool first_ = true;
};

// Appends the frame's line to out.
void appendFrameJson(LineBuffer& out, FieldMemos& memos, const EngineValues& v,
                     const ChannelState& channels, const char* mark, const char* time) {
  JsonLine j(out, memos);
  j.integer("\"rpm\":", v.rpm);
  j.number("\"speed\":", v.vehicleSpeed);
  j.number("\"map\":", v.map);
  j.number("\"map_display\":", v.mapDisplay);
  j.number("\"psi\":", v.psi);
  j.number("\"bro\":", v.bro);
  j.number("\"vac\":", v.vac);
  j.number("\"dmap\":", v.dMap);
  j.number("\"ve\":", v.ve);
  j.number("\"tps\":", v.tps);
  j.number("\"dtps\":", v.dTps);
  j.number("\"cts\":", v.cts);
  j.number("\"iat\":", v.iat);
  j.number("\"ic\":", v.ic);
  j.number("\"o2\":", v.o2);
  j.number("\"sa\":", v.sa);
  j.number("\"rt\":", v.rt);
  j.integer("\"knkct\":", v.knkCt);
  j.number("\"spw\":", v.sPw);
  j.number("\"apw\":", v.aPw);
  j.number("\"aepw\":", v.aePw);
  j.number("\"tpsae\":", v.tpsAe);
  j.number("\"mapae\":", v.mapAe);
  j.number("\"dc\":", v.dc);
  j.number("\"afr\":", v.afr);
  j.integer("\"int\":", v.integrator);
  j.integer("\"blm\":", v.blm);
  j.integer("\"bpc\":", v.bpc);
  j.integer("\"iac\":", v.iac);
  j.integer("\"gs\":", v.gs);
  j.number("\"ign\":", v.ign);
  j.number("\"pmp\":", v.pmp);
  j.integer("\"runtime\":", v.runtime);
  j.text("\"gear\":", v.gear);
  j.integer("\"pulses_per_mile\":", v.pulsesPerMile);
  j.number("\"wb\":", channels.preferredWideband);
  j.number("\"fuel_pressure\":", channels.preferredFuelPressure);
  j.text("\"mark\":", mark);
  j.text("\"time\":", time);
  j.finish();
}

constexpr Operand kOperands[] = {kLogOperand};
constexpr Option kOptions[] = {kConfigOption};

int runDecode(const ParsedArgs& args) {
  const std::optional<std::string> input = inputPath(args.operands.at(0));
  if (!input) return 2;
  const std::string& log = *input;
  std::optional<Settings> settings = loadToolSettings(args.text("--config"));
  if (!settings) return 2;
  if (!checkInputFile(log)) return 2;
  LogFileFrames file(log);
  if (!file.isOpen()) return fail("cannot open " + log + ": " + errorText(errno));

  ChannelState channels;
  setUpChannels(channels, *settings);
  const DecodeUnits units{settings->temperScale, settings->kphOrMph, settings->transType};

  LogFrames& frames = file.frames();
  // Lines are gathered and written in large blocks.
  constexpr size_t kFlushBytes = 1 << 16;
  LineBuffer lines;
  FieldMemos memos;  // most values repeat from frame to frame
  while (frames.nextGood()) {
    const uint8_t* payload = frames.payload().data();
    // As the frame dispatch does: only the preferred channels are converted per frame.
    convertChannels(channels, payload, settings->userDevices, false);
    const EngineValues values = decodeEngineValues(payload, units);
    appendFrameJson(lines, memos, values, channels, frames.markText(), frames.timeText());
    if (lines.size() >= kFlushBytes) {
      (void)std::fwrite(lines.data(), 1, lines.size(), stdout);  // stdout's error is checked below
      lines.clear();
    }
  }
  (void)std::fwrite(lines.data(), 1, lines.size(), stdout);
  const bool readError = file.readError();
  std::printf("{\"frames\": %ld, \"checksum_errors\": %ld}\n", frames.good(),
              frames.checksumErrors());
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    return fail("cannot write to standard output");
  }
  if (readError) return fail("error reading " + log);
  return 0;
}

}  // namespace

ARV_COMMAND("decode", kOperands, kOptions,
            "print every good frame of a data log as JSON lines, then the frame counts", runDecode);

}  // namespace arv::tool
