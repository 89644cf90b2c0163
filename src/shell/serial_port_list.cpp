// Walking sysfs for serial devices.
#include "shell/serial_port_list.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <tuple>

namespace arv {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kKinds[] = {"ttyS", "ttyUSB", "ttyACM"};

struct Found {
  int kind;
  long number;
  std::string name;
  bool operator<(const Found& other) const {
    return std::tie(kind, number, name) < std::tie(other.kind, other.number, other.name);
  }
};

// The kind index of a name such as "ttyUSB3" and its number; -1 for another name.
int kindOf(const std::string& name, long& number) {
  for (int k = 2; k >= 0; --k) {  // longer prefixes first: "ttyS" is not "ttyUSB"
    const std::string_view prefix = kKinds[k];
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return -1;
    number = std::strtol(digits.c_str(), nullptr, 10);
    return k;
  }
  return -1;
}

// The 8250 driver lists every legacy port it might have; "type" 0 says no UART answered.
bool hasUart(const fs::path& entry) {
  std::ifstream type(entry / "type");
  if (!type) return true;  // older kernels do not say; the device link has to do
  int value = 0;
  type >> value;
  return value != 0;
}

}  // namespace

std::vector<std::string> detectSerialPorts(const std::string& sysClassTty) {
  std::vector<Found> found;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(sysClassTty, error)) {
    const std::string name = entry.path().filename().string();
    long number = 0;
    const int kind = kindOf(name, number);
    if (kind < 0 || !fs::exists(entry.path() / "device", error)) continue;
    if (kind == 0 && !hasUart(entry.path())) continue;
    found.push_back({kind, number, name});
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> paths;
  for (const Found& f : found) paths.push_back("/dev/" + f.name);
  return paths;
}

}  // namespace arv
