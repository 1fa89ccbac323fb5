// Whether the benchmarks run with the GUI toolkit started (a display is set).
#pragma once

bool BenchHasGui();
