// The configuration file's lines: pieces of at most 1047 characters, "[KEY] value" + CR LF.
#include "config/config_file_lines.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "config/config_file.h"
#include "config/config_table.h"
#include "config/number_text.h"

namespace arv {

namespace {

bool isTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trimmed(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && isTrimmed(text[begin])) ++begin;
  while (end > begin && isTrimmed(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

// An out-of-range number falls back to the row's default text, read the same way; a row
// without one ([UDnACTIVE]) falls back to 0.
int32_t readCheckedInteger(const ConfigRow& row, std::string_view value) {
  int32_t v = readDecimalInteger(value);
  if (v < row.lower || v > row.upper) {
    v = readDecimalInteger(row.defaultText ? row.defaultText : "");
  }
  return v;
}

// Reals are not range-checked, but a number beyond a double (1e400) must not become an infinity
// that is saved as "inf" and reloads as 0: it saturates at the largest finite value.
double finiteReal(double v) {
  if (std::isnan(v)) return 0.0;
  if (std::isinf(v)) return std::copysign(std::numeric_limits<double>::max(), v);
  return v;
}

// True when the piece filled a setting.
bool applyPiece(Settings& settings, std::string_view line, bool lineEnd) {
  const size_t close = line.find(']');
  if (close == std::string_view::npos) return false;
  const ConfigRow* row = findConfigRow(line.substr(0, close + 1));
  if (row == nullptr || !row->hasTarget()) return false;

  // The one character after the key is a separator, whatever it is; when the line ends right
  // after the key, the line end itself was the separator.
  std::string_view value;
  size_t measured = 0;
  if (close + 2 <= line.size()) {
    value = line.substr(close + 2);
    measured = value.size() + (lineEnd ? 1 : 0);
  }

  ConfigField field = fieldOf(settings, *row);
  switch (row->kind) {
    case ConfigKind::Integer:
      *field.integer = readCheckedInteger(*row, value);
      break;
    case ConfigKind::Short:
      *field.shortInt = static_cast<int16_t>(readCheckedInteger(*row, value));
      break;
    case ConfigKind::Real:
      *field.real = finiteReal(readDecimalReal(value));
      break;
    case ConfigKind::Text:
      if (measured > static_cast<size_t>(row->lower)) {
        value = row->defaultText ? row->defaultText : "";
      }
      *field.text = trimmed(value);
      break;
  }
  return true;
}

void appendRow(Settings& settings, const ConfigRow& row, std::string& out) {
  out += row.key();
  out += ' ';
  ConfigField field = fieldOf(settings, row);
  switch (row.kind) {
    // The clamped value is stored only when it differs: an unchanged setting is never written,
    // so a save does not touch what other threads may be reading.
    case ConfigKind::Integer: {
      const int32_t v = std::clamp(*field.integer, row.lower, row.upper);
      if (v != *field.integer) *field.integer = v;
      out += std::to_string(v);
      break;
    }
    case ConfigKind::Short: {
      const int32_t v = std::clamp<int32_t>(*field.shortInt, row.lower, row.upper);
      if (v != *field.shortInt) *field.shortInt = static_cast<int16_t>(v);
      out += std::to_string(v);
      break;
    }
    case ConfigKind::Real:
      out += formatFixed(finiteReal(*field.real), 0, 6);
      break;
    case ConfigKind::Text:
      if (field.text != nullptr) {
        out += *field.text;
      } else if (row.defaultText != nullptr) {
        out += row.defaultText;
      }
      break;
  }
  out += "\r\n";
}

}  // namespace

// Bytes are first read as a text-mode stream would give them (a CR right before an LF is
// dropped), then cut at an LF or at the piece limit; a CR left before the LF of a piece is the
// CR CR LF line end. The runs between line-end bytes are copied whole, not a byte at a time.
void ConfigPieceReader::feed(std::string_view bytes) {
  size_t at = 0;
  if (pendingCr_ && !bytes.empty()) {
    pendingCr_ = false;
    if (bytes[0] != '\n') take('\r');
  }
  size_t nextCr = bytes.find('\r');
  size_t nextLf = bytes.find('\n');
  while (at < bytes.size()) {
    if (nextCr < at) nextCr = bytes.find('\r', at);
    if (nextLf < at) nextLf = bytes.find('\n', at);
    const size_t stop = std::min({nextCr, nextLf, bytes.size()});
    takeRun(bytes.substr(at, stop - at));
    if (stop == bytes.size()) break;
    if (bytes[stop] == '\n') {
      take('\n');
      at = stop + 1;
    } else if (stop + 1 == bytes.size()) {
      pendingCr_ = true;
      at = stop + 1;
    } else if (bytes[stop + 1] == '\n') {
      take('\n');
      at = stop + 2;
    } else {
      take('\r');
      at = stop + 1;
    }
  }
}

void ConfigPieceReader::finish() {
  if (pendingCr_) {
    pendingCr_ = false;
    take('\r');
  }
  if (!piece_.empty()) endPiece(false);
}

void ConfigPieceReader::take(char c) {
  if (c == '\n') {
    if (!piece_.empty() && piece_.back() == '\r') piece_.pop_back();
    endPiece(true);
    return;
  }
  takeRun(std::string_view(&c, 1));
}

// RUN holds no LF: it only fills pieces, each ending when it reaches the limit.
void ConfigPieceReader::takeRun(std::string_view run) {
  while (!run.empty()) {
    const size_t n = std::min(run.size(), kConfigPieceLimit - piece_.size());
    piece_.append(run.data(), n);
    run.remove_prefix(n);
    if (piece_.size() == kConfigPieceLimit) endPiece(false);
  }
}

void ConfigPieceReader::endPiece(bool lineEnd) {
  if (applyPiece(settings_, piece_, lineEnd)) ++applied_;
  piece_.clear();
}

namespace {

// The learning limits' top in Celsius, 428 in Fahrenheit being the table's: a limit valid in one
// scale stays valid shown in the other.
constexpr int32_t kCelsiusLearnTop = 220;

// In Celsius a loaded limit above the top is out of range, and falls back to its default as any
// out-of-range number does; saved, it is held at the top.
void holdLearningLimits(Settings& settings, bool loaded) {
  if (settings.temperScale != 1) return;
  for (const char* key : {"[LRNLWR]", "[LRNUPR]"}) {
    const ConfigRow* row = findConfigRow(key);
    int32_t* limit = fieldOf(settings, *row).integer;
    if (*limit <= kCelsiusLearnTop) continue;
    *limit = loaded ? readDecimalInteger(row->defaultText) : kCelsiusLearnTop;
  }
}

}  // namespace

void applyAfterLastLine(Settings& settings) {
  holdLearningLimits(settings, true);
  settings.frameSkipCount = frameSkipCount(settings.updateRate);
  if (settings.saveTrip == 0) {
    settings.totalPw = 0.0;
    settings.totalVss = 0.0;
  }
}

void writeConfigLines(Settings& settings, std::string& out) {
  holdLearningLimits(settings, false);
  for (const ConfigRow& row : ConfigTable) appendRow(settings, row, out);
}

int writeConfigLines(Settings& settings, std::FILE* stream) {
  std::string text;
  writeConfigLines(settings, text);
  const size_t written = std::fwrite(text.data(), 1, text.size(), stream);
  return written == text.size() && !std::ferror(stream) ? 0 : -1;
}

ConfigResult readConfigText(Settings& settings, std::string_view text) {
  ConfigResult result;
  ConfigPieceReader reader(settings);
  reader.feed(text);
  reader.finish();
  applyAfterLastLine(settings);
  result.linesApplied = reader.linesApplied();
  return result;
}

}  // namespace arv
