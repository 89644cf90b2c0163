// The main() of the benchmark programs that draw through the Qt canvas and on widgets: its fonts,
// images and windows need a QApplication, on the offscreen platform so that no display is needed.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

namespace arv::bench {

inline int runQtBenchmarks(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace arv::bench
