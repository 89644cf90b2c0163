// Resolving a configuration row to the setting it fills, and finding a row by its key.
#include "config/config_table.h"

#include <algorithm>

namespace arv {

namespace {

// Row numbers in key order, so that a key is found by binary search.
constexpr std::array<uint16_t, kConfigRowCount> makeKeyOrder() {
  std::array<uint16_t, kConfigRowCount> order{};
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint16_t>(i);
  std::sort(order.begin(), order.end(),
            [](uint16_t a, uint16_t b) { return ConfigTable[a].key() < ConfigTable[b].key(); });
  return order;
}

constexpr std::array<uint16_t, kConfigRowCount> kKeyOrder = makeKeyOrder();

// The keys themselves in that order, measured once: a lookup runs for every line read.
struct KeyedRow {
  std::string_view key;
  uint16_t row;
};

constexpr std::array<KeyedRow, kConfigRowCount> makeKeyIndex() {
  std::array<KeyedRow, kConfigRowCount> index{};
  for (size_t i = 0; i < index.size(); ++i)
    index[i] = {ConfigTable[kKeyOrder[i]].key(), kKeyOrder[i]};
  return index;
}

constexpr std::array<KeyedRow, kConfigRowCount> kKeyIndex = makeKeyIndex();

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
  auto at = std::lower_bound(kKeyIndex.begin(), kKeyIndex.end(), key,
                             [](const KeyedRow& r, std::string_view k) { return r.key < k; });
  if (at == kKeyIndex.end() || at->key != key) return nullptr;
  return &ConfigTable[at->row];
}

}  // namespace arv
