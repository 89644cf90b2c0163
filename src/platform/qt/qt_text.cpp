// Byte-string conversions for texts and paths.
#include "platform/qt/qt_text.h"

#include <QFile>

#include "platform/code_pages.h"

namespace arv {
namespace {

// Converts one byte to one QChar through the given code-page function, and back from one UTF-16
// unit to one byte. Paths bypass the code pages and use QFile's own encoding.
template <class Map>
QString toQString(std::string_view text, Map map) {
  QString result;
  result.reserve(static_cast<qsizetype>(text.size()));
  // Without the cast, a signed char would turn byte 0xE9 into -23.
  for (char c : text) result.append(QChar(map(static_cast<uint8_t>(c))));
  return result;
}

}  // namespace

QString ansiToQString(std::string_view text) { return toQString(text, windowsAnsiToUnicode); }

QString oemToQString(std::string_view text) { return toQString(text, oemToUnicode); }

std::string qStringToAnsi(const QString& text) {
  std::string result;
  result.reserve(static_cast<size_t>(text.size()));
  for (QChar ch : text) {
    auto byte = unicodeToWindowsAnsi(ch.unicode());
    // A character beyond the 16-bit range is two units and gives two of these.
    result.push_back(byte ? static_cast<char>(*byte) : '?');
  }
  return result;
}

QString pathToQString(const std::string& path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string qStringToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace arv
