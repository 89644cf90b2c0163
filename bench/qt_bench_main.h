// The main() of the benchmark programs that draw through the Qt canvas: its fonts and images need
// a QGuiApplication, on the offscreen platform so that no display is needed.
#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace arv::bench {

inline int runQtBenchmarks(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace arv::bench
