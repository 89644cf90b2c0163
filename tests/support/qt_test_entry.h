// The body of main for test programs whose tests need Qt's application object: every test runs
// inside one QApplication on the offscreen platform (also when the test list is read at build
// time, without the test environment), with numbers formatted as the program formats them.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>
#include <cstdlib>

namespace arv::test {

inline int runTestsInQtApplication(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // QApplication took the locale of the environment
  return RUN_ALL_TESTS();
}

}  // namespace arv::test
