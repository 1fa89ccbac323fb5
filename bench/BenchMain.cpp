// Benchmark main: starts the GUI toolkit when a display is set, so that the views' benchmarks
// run on real controls; without one they report that they were skipped.
#include "bench/BenchGui.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>

namespace {
bool g_gui = false;
class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};
} // namespace

bool BenchHasGui() { return g_gui; }

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (std::getenv("DISPLAY")) {
        wxApp::SetInstance(new BenchApp);
        g_gui = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_gui) {
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
    return 0;
}
