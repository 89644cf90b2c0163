// The entry of the threaded shell tests: one QApplication on the offscreen platform for all, with
// numbers formatted as the program formats them.
#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>
#include <cstdlib>

#if defined(__SANITIZE_THREAD__)
// Qt is not built with ThreadSanitizer. Its raster engine and image code hand work to Qt's own
// pooled threads behind futex locks that the sanitizer cannot see, so the allocations and frees
// that Qt itself makes look unsynchronised. Only accesses made by Qt's own code are dropped: the
// sanitizer's stacks hold Qt frames only where Qt called into it.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libglib-2.0.so.0\n"  // Qt's event loop and pooled threads allocate through it
         "race:libQt6Core.so.6\n"
         "race:libQt6Gui.so.6\n"
         "race:libQt6Widgets.so.6\n";
}
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  return RUN_ALL_TESTS();
}
