// Resolving a configuration row to the setting it fills, and finding a row by its key.
#include "config/config_table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace arv {

namespace {

// Rows by a hash of their key, open addressing: a lookup runs for every line read, and costs one
// hash and, for a real key, usually one comparison.
constexpr size_t kKeySlotCount = 512;  // a power of two, about twice the rows
constexpr uint16_t kNoRow = 0xFFFF;

struct KeySlot {
  std::string_view key;
  uint16_t row = kNoRow;
};

constexpr size_t keySlot(std::string_view key) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (const char c : key) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h & (kKeySlotCount - 1);
}

constexpr std::array<KeySlot, kKeySlotCount> makeKeySlots() {
  std::array<KeySlot, kKeySlotCount> slots{};
  for (size_t i = 0; i < kConfigRowCount; ++i) {
    const std::string_view key = ConfigTable[i].key();
    size_t s = keySlot(key);
    while (slots[s].row != kNoRow) {
      // Not a constant expression: two rows with one key stop the build.
      if (slots[s].key == key) throw "duplicate configuration key";
      s = (s + 1) & (kKeySlotCount - 1);
    }
    slots[s] = {key, static_cast<uint16_t>(i)};
  }
  return slots;
}

constexpr std::array<KeySlot, kKeySlotCount> kKeySlots = makeKeySlots();

constexpr size_t longestKey() {
  size_t n = 0;
  for (const ConfigRow& row : ConfigTable) n = std::max(n, row.key().size());
  return n;
}

constexpr size_t kLongestKey = longestKey();

}  // namespace

ConfigField fieldOf(Settings& settings, const ConfigRow& row) {
  const ConfigTarget& t = row.target;
  ConfigField field;
  switch (t.scope) {
    case ConfigScope::None:
      break;
    case ConfigScope::Settings:
      if (t.integer) field.integer = &(settings.*t.integer);
      if (t.shortInt) field.shortInt = &(settings.*t.shortInt);
      if (t.real) field.real = &(settings.*t.real);
      if (t.text) field.text = &(settings.*t.text);
      break;
    case ConfigScope::UserDevice: {
      UserDevice& device = settings.userDevices[static_cast<uint8_t>(t.entry)];
      if (t.deviceInteger) field.integer = &(device.*t.deviceInteger);
      if (t.deviceText) field.text = &(device.*t.deviceText);
      break;
    }
    case ConfigScope::AdChannel: {
      AdcChannelConfig& channel = settings.adChannels[static_cast<uint8_t>(t.entry)];
      if (t.channelInteger) field.integer = &(channel.*t.channelInteger);
      if (t.channelText) field.text = &(channel.*t.channelText);
      break;
    }
  }
  return field;
}

const ConfigRow* findConfigRow(std::string_view key) {
  if (key.size() > kLongestKey) return nullptr;
  for (size_t s = keySlot(key); kKeySlots[s].row != kNoRow; s = (s + 1) & (kKeySlotCount - 1)) {
    if (kKeySlots[s].key == key) return &ConfigTable[kKeySlots[s].row];
  }
  return nullptr;
}

}  // namespace arv
