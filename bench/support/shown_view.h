// A sketch view with a client area of 1000 x 800 pixels, shown and laid out as the program
// shows a document's view, and the main of a benchmark that needs widgets for it.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStyle>
#include <clocale>
#include <cstdlib>

#include "shell/views/fgx_view.h"

inline void Bench_ShowView(CFGXView& view) {
  const int bar = view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view);
  view.resize(1000 + bar, 800 + bar);
  view.show();
  QApplication::processEvents();
  view.OnInitialUpdate();
  QApplication::processEvents();
}

inline int Bench_RunWithWidgets(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  // The application object took the user's locale; numbers stay in the program's "C" form.
  std::setlocale(LC_NUMERIC, "C");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
