// Filling the loader messages' data.
#include "flash/loader_messages.h"

#include <algorithm>

#include "flash/flash_image.h"

namespace arv {

namespace {
LoaderData spaces() {
  LoaderData d;
  d.fill(0x20);
  return d;
}
}  // namespace

LoaderData slInfoData(int bank, const LoaderParameters& parameters) {
  LoaderData d = spaces();
  d[1] = static_cast<uint8_t>(bank);
  d[2] = parameters[0];
  d[3] = parameters[1];
  d[4] = parameters[2];
  // loaderParameter5 raises 1 to 15 to 15 on the way: 7 goes out as 15, the default 25 as 25. Byte
  // 0 is not set here and stays a space.
  d[5] = loaderParameter5(parameters[3]);
  return d;
}

LoaderData slRequestCalData(int bank) {
  LoaderData d = spaces();
  d[0] = static_cast<uint8_t>(bank);
  return d;
}

LoaderData slPgmPageData(int pageNumber, const uint8_t* page) {
  // Needs no spaces first: the page number and the 128 page bytes fill all 129.
  LoaderData d;
  d[0] = static_cast<uint8_t>(pageNumber);
  std::copy_n(page, kFlashPageSize, d.begin() + 1);
  return d;
}

LoaderData slStopData() { return spaces(); }

}  // namespace arv
