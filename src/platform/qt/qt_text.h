// Conversions between the program's Windows-ANSI (or, for the OEM font, code-page-437) byte
// strings and Qt's Unicode strings.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace arv {

QString ansiToQString(std::string_view text);
QString oemToQString(std::string_view text);
// Characters that code page 1252 lacks become '?'.
std::string qStringToAnsi(const QString& text);

// File paths are the file system's bytes, not Windows-ANSI texts.
QString pathToQString(const std::string& path);
std::string qStringToPath(const QString& path);

}  // namespace arv
