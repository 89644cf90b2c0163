// Arbitrary bytes as a Classic calibration image: checked, its VE table read, and the table
// written into a new image. A readable image always gives a 16384-byte new image carrying
// revision + 1 and a checksum that holds; the reader never fails on a short or odd image.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "config/settings.h"
#include "fuzz_support.h"
#include "velearn/classic_bin.h"
#include "velearn/ve_learn_state.h"

namespace {

using arv::fuzz::check;

std::vector<uint8_t> readAll(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  check(f != nullptr, "new image cannot be read");
  uint8_t buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 20000) return 0;
  const std::string source = arv::fuzz::inputFile("in.bin", data, size);
  const std::string target = arv::fuzz::scratchFolder() + "new.bin";
  std::remove(target.c_str());

  const arv::ClassicBinCheck checked = arv::checkClassicBin(source);
  check(checked.revision >= -4 && checked.revision <= 65535, "revision out of range");
  check((checked.revision <= -2) == !checked.text.empty(), "message without refusal");

  arv::Settings settings;
  // No smoothing: the spline fit costs a hundred times the rest of an input and, once found,
  // its inputs crowd the corpus; the smoother has its own tests against an independent fit.
  settings.smoothFac = 0;
  auto state = std::make_unique<arv::VeLearnState>(settings);
  check(arv::readBinVe(*state, source) == 0, "a readable image was not read");
  arv::clearVeLearn(*state);
  const int revision = checked.revision >= 0 ? checked.revision : 0;
  const arv::BinVeWrite written = arv::writeBinVe(*state, source, target, revision);
  check(written.status == 0, "the new image was not written");
  const std::vector<uint8_t> image = readAll(target);
  check(image.size() == arv::kBinImageSize, "new image is not 16384 bytes");
  check(image[0] * 256 + image[1] == ((revision + 1) & 0xFFFF), "revision not advanced");
  uint32_t sum = 0;
  for (size_t k = arv::kBinChecksumFrom; k < image.size(); ++k) sum += image[k];
  check(image[6] * 256 + image[7] == static_cast<int>(sum & 0xFFFF), "checksum does not hold");
  return 0;
}
