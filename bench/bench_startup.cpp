// Start-up to the main window shown with both sources loaded, beside a bare
// MDI window made with the toolkit alone and beside the floor program
// (bench_floor, a program of its own so that it loads the toolkit alone);
// each measured as whole processes, with the CPU time and the peak memory of
// each start as counters.
#include "mainwin/main.h"
#include "mainwin/startup.h"
#include "platform/sysutils.h"

#include "benchfiles.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>

#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <stdlib.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
std::string self;
std::string floorProgram;
std::string folder;
// A program folder whose layout file reopens many windows.
std::string crowded;
std::string Crowd(const char* type, int state, int count);

// withText: a one-item menu bar, so the font system starts as it must for
// any window that shows text.
int BareWindow(bool withText) {
    int argc = 1;
    char name[] = "bare";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QMdiArea(&window));
    if (withText) window.menuBar()->addMenu("&File");
    window.show();
    QApplication::processEvents();
    _exit(0);
}

int Tallyvane(const std::string& programFolder) {
    SetProgramFolder(programFolder);
    TApplication application;
    CreateApplicationForms();
    MainForm->Show();  // the start-up sequence runs here
    QApplication::processEvents();
    _exit(0);  // measured up to the shown window; nothing is saved
}

void Run(benchmark::State& state, const char* mode, const std::string& program = self) {
    double cpu = 0, peak = 0;
    for (auto _ : state) {
        pid_t pid;
        std::string m = mode, path = program;
        char* argv[] = {path.data(), m.data(), folder.data(), nullptr};
        if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start");
            return;
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        cpu += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        peak = std::max(peak, usage.ru_maxrss / 1024.0);
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000 / state.iterations());
    state.counters["peak_MiB"] = peak;
}

void BareMdiWindow(benchmark::State& state) { Run(state, "--bare"); }
// Arguments: the window type (0 World, 1 Cross-rates), its state (0 normal,
// 1 minimised, 2 maximised) and the number of windows. The cost should grow
// in step with the number.
void TallyvaneWithManyWindows(benchmark::State& state) {
    const std::string saved = folder;
    folder = Crowd(state.range(0) ? "Cross" : "World", static_cast<int>(state.range(1)),
                   static_cast<int>(state.range(2)));
    Run(state, "--tallyvane");
    folder = saved;
}
void FloorProgram(benchmark::State& state) { Run(state, "", floorProgram); }
void BareMdiWindowWithMenu(benchmark::State& state) { Run(state, "--bare-menu"); }
void TallyvaneMainWindow(benchmark::State& state) { Run(state, "--tallyvane"); }
BENCHMARK(BareMdiWindow)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BareMdiWindowWithMenu)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(TallyvaneMainWindow)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(FloorProgram)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(TallyvaneWithManyWindows)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->ArgNames({"cross", "state", "n"})
    ->ArgsProduct({{0, 1}, {0, 2}, {1000}})
    ->Args({0, 1, 1000})
    ->Args({0, 0, 3000})
    ->Args({1, 2, 3000});

// The layout file of count windows of one type and state, in a copy of the
// program folder (rewritten for each case).
std::string Crowd(const char* type, int state, int count) {
    std::filesystem::remove_all(crowded + "/data/windowSettings.xml");
    std::ofstream layout(crowded + "/data/windowSettings.xml", std::ios::binary);
    layout << "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<WINDOWS>\r\n";
    for (int i = 0; i < count; ++i) {
        layout << "  <WINDOW>\r\n    <TYPE>" << type << "</TYPE>\r\n    <VALUE>" << i << "</VALUE>\r\n";
        if (std::string(type) == "World")
            layout << "    <LEFTSET>" << i % 7 << "</LEFTSET>\r\n    <RIGHTSET>" << i % 5 << "</RIGHTSET>\r\n";
        else
            layout << "    <ONE>" << i % 7 << "</ONE>\r\n    <TWO>" << i % 5 << "</TWO>\r\n    <THREE>" << i % 3
                   << "</THREE>\r\n    <FOUR>" << i % 11 << "</FOUR>\r\n";
        layout << "    <LEFT>" << (i * 13) % 600 << "</LEFT>\r\n    <TOP>" << (i * 7) % 400
               << "</TOP>\r\n    <WIDTH>-1</WIDTH>\r\n    <HEIGHT>-1</HEIGHT>\r\n    <STATE>" << state
               << "</STATE>\r\n  </WINDOW>\r\n";
    }
    layout << "</WINDOWS>\r\n";
    return crowded;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--bare") return BareWindow(false);
    if (argc >= 2 && std::string(argv[1]) == "--bare-menu") return BareWindow(true);
    if (argc >= 3 && std::string(argv[1]) == "--tallyvane") return Tallyvane(argv[2]);
    self = std::filesystem::canonical("/proc/self/exe").string();
    floorProgram = (std::filesystem::path(self).parent_path() / "bench_floor").string();
    folder = bench::TempProgramFolder("tallyvane-start");
    bench::CopyShipped(folder, {"IMF.XML", "Pacific.XML"});
    std::ofstream(folder + "/tallyvane2.ini") << "[Program]\r\nReadAbout=1\r\n";
    crowded = bench::TempProgramFolder("tallyvane-start");
    std::filesystem::copy(folder, crowded, std::filesystem::copy_options::recursive);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(crowded);
    return 0;
}
