// The two 8-bit character sets the program's texts use: Windows-ANSI (code page 1252) for every
// font but the OEM fixed font, which uses code page 437 and its block characters.
#pragma once

#include <cstdint>
#include <optional>

namespace arv {

char16_t windowsAnsiToUnicode(uint8_t byte);
char16_t oemToUnicode(uint8_t byte);

// The Windows-ANSI byte of a character, or nothing when code page 1252 has none for it.
std::optional<uint8_t> unicodeToWindowsAnsi(char16_t ch);

}  // namespace arv
