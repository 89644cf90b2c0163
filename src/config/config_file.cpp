// The configuration file's loader and saver: one line per ConfigTable row, "[KEY] value" + CR LF.
#include "config/config_file.h"

#include <algorithm>
#include <string_view>

#include "config/config_table.h"
#include "config/number_text.h"

namespace arv {

namespace {

// Longest piece the loader takes as one line; a longer line is read as several pieces.
constexpr size_t kPieceLimit = 1047;

struct Piece {
  std::string_view text;  // without the line end
  bool lineEnd = false;   // the piece ended with LF, CR LF or CR CR LF
};

// Cuts the file's text into the pieces the loader takes as lines: up to and including a line
// end, at most kPieceLimit characters with a CR LF pair counting as one.
class PieceReader {
 public:
  explicit PieceReader(std::string_view data) : data_(data) {}

  bool next(Piece& piece) {
    if (at_ >= data_.size()) return false;
    const size_t lf = data_.find('\n', at_);
    const bool hasLf = lf != std::string_view::npos;
    const size_t lineEnd = hasLf ? lf : data_.size();
    std::string_view content = data_.substr(at_, lineEnd - at_);
    if (hasLf && !content.empty() && content.back() == '\r') content.remove_suffix(1);
    if (content.size() + (hasLf ? 1 : 0) > kPieceLimit) {
      piece = {content.substr(0, kPieceLimit), false};
      at_ += kPieceLimit;
      return true;
    }
    // CR CR LF is one line end as well.
    if (hasLf && !content.empty() && content.back() == '\r') content.remove_suffix(1);
    piece = {content, hasLf};
    at_ = hasLf ? lf + 1 : data_.size();
    return true;
  }

 private:
  std::string_view data_;
  size_t at_ = 0;
};

// The rest of STREAM; false on a read error (what was read is kept).
bool readRest(std::FILE* stream, std::string& out) {
  char buffer[16384];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0) out.append(buffer, n);
  return !std::ferror(stream);
}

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

void applyPiece(Settings& settings, const Piece& piece) {
  const std::string_view line = piece.text;
  const size_t close = line.find(']');
  if (close == std::string_view::npos) return;
  const ConfigRow* row = findConfigRow(line.substr(0, close + 1));
  if (row == nullptr || !row->hasTarget()) return;

  // The one character after the key is a separator, whatever it is; when the line ends right
  // after the key, the line end itself was the separator.
  std::string_view value;
  size_t measured = 0;
  if (close + 2 <= line.size()) {
    value = line.substr(close + 2);
    measured = value.size() + (piece.lineEnd ? 1 : 0);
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
      *field.real = readDecimalReal(value);
      break;
    case ConfigKind::Text:
      if (measured > static_cast<size_t>(row->lower)) {
        value = row->defaultText ? row->defaultText : "";
      }
      *field.text = trimmed(value);
      break;
  }
}

void applyAfterLastLine(Settings& settings) {
  settings.frameSkipCount = frameSkipCount(settings.updateRate);
  if (settings.saveTrip == 0) {
    settings.totalPw = 0.0;
    settings.totalVss = 0.0;
  }
}

void appendRow(Settings& settings, const ConfigRow& row, std::string& out) {
  out += row.key();
  out += ' ';
  ConfigField field = fieldOf(settings, row);
  switch (row.kind) {
    // The clamped value is stored only when it differs: other threads read the settings while
    // the user-interface thread saves them, and an unchanged setting must not be written.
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
      out += formatFixed(*field.real, 0, 6);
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

void reportFileError(Dialogs& dialogs, const std::string& path) {
  dialogs.messageBox(configFileErrorText(path), kConfigFileErrorCaption, MessageButtons::Ok,
                     MessageIcon::Information);
}

}  // namespace

std::string configFileErrorText(const std::string& path) {
  return "Can not open Configuration File: \n\n " + path;
}

int ReadConfigLines(Settings& settings, std::FILE* stream) {
  std::string text;
  const bool complete = readRest(stream, text);
  PieceReader reader(text);
  Piece piece;
  while (reader.next(piece)) applyPiece(settings, piece);
  applyAfterLastLine(settings);
  return complete ? 0 : -1;
}

void WriteConfigLines(Settings& settings, std::string& out) {
  for (const ConfigRow& row : ConfigTable) appendRow(settings, row, out);
}

int WriteConfigLines(Settings& settings, std::FILE* stream) {
  std::string text;
  WriteConfigLines(settings, text);
  const size_t written = std::fwrite(text.data(), 1, text.size(), stream);
  return written == text.size() && !std::ferror(stream) ? 0 : -1;
}

void LoadConfig(Settings& settings, const std::string& path, Dialogs& dialogs,
                const std::function<void()>& repaint) {
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  // Created only when absent, so that a file we may not read is never emptied.
  if (file == nullptr) file = std::fopen(path.c_str(), "w+bx");
  if (file == nullptr) {
    reportFileError(dialogs, path);
    applyAfterLastLine(settings);
  } else {
    ReadConfigLines(settings, file);
    std::fclose(file);
  }
  if (repaint) repaint();
}

int SaveConfig(Settings& settings, const std::string& path, Dialogs& dialogs) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    reportFileError(dialogs, path);
    return -1;
  }
  int result = WriteConfigLines(settings, file);
  if (std::fclose(file) != 0) result = -1;
  // A write that fails half-way (a full disk) leaves a cut-off file: the user has to know.
  if (result != 0) reportFileError(dialogs, path);
  return result;
}

}  // namespace arv
