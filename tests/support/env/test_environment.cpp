// Compiled into every test program: gives the tests the paths of the build (the arvtool program,
// the source and build folders) as environment variables, unless the caller set them already.
#include <cstdlib>

namespace {

const bool kEnvironmentSet = [] {
  setenv("ARVTOOL", ARV_TEST_ARVTOOL, 0);
  setenv("ARV_SOURCE_DIR", ARV_TEST_SOURCE_DIR, 0);
  setenv("ARV_BINARY_DIR", ARV_TEST_BINARY_DIR, 0);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return true;
}();

}  // namespace
