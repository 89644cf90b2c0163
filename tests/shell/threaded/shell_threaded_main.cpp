// The entry of the threaded shell tests.
#include "support/qt_test_entry.h"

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

int main(int argc, char** argv) { return arv::test::runTestsInQtApplication(argc, argv); }
