// The main of a benchmark that draws or measures text: fonts and painters need the
// application object, and no window is ever shown.
#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <clocale>
#include <cstdlib>

inline int Bench_RunWithGuiApplication(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  // The application object took the user's locale; numbers stay in the program's "C" form.
  std::setlocale(LC_NUMERIC, "C");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
