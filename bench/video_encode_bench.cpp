// How fast the recorder writes each kind of video at 1600x1200, as a multiple of real time:
// the whole recorder (intro, tune, scaling, encoders, muxer) on two cores, and MP4 also on
// every core the machine gives it. The recorder's peak memory for each kind at the default
// and the largest size. Also the scaling into 4:2:0 planes alone.

#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/video/scaled_picture.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int Frames = 700;  // ten seconds of the intro: the first scene and page 1 being typed
constexpr double FrameSeconds = 1796.0 / 125875.0;
constexpr int Cores = 2;

// Keeps this process, and so the recorder it starts, on the first two cores it may use.
bool PinToTwoCores() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < Cores) return false;
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < Cores; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &pinned);
            ++taken;
        }
    }
    return sched_setaffinity(0, sizeof pinned, &pinned) == 0;
}

// The recorder's peak resident memory in MB over a run long enough to fill every queue of
// the encoders and the muxer; registered first, so it runs on every core the machine gives
// it, before the speed runs pin this process to two.
constexpr int MemoryFrames = 100;

void BM_VideoPeakMemory(benchmark::State& state, const char* name, const char* size) {
    const fs::path file = fs::temp_directory_path() / ("vuv-bench-" + std::to_string(getpid()) + "-" + name);
    const std::string frames = std::to_string(MemoryFrames);
    double peakMegabytes = 0;
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            execl(VUV_RECORDER, VUV_RECORDER, "--frames", frames.c_str(), "--noise", "5ac3e1094f7b26d8", "--video",
                  file.c_str(), "--video-size", size, static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the recorder failed");
            break;
        }
        peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024;  // ru_maxrss counts KiB
    }
    fs::remove(file);
    state.counters["PeakMB"] = peakMegabytes;
}
BENCHMARK_CAPTURE(BM_VideoPeakMemory, mp4_1600x1200, "mem.mp4", "1600x1200")->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_VideoPeakMemory, mp4_5120x3840, "mem.mp4", "5120x3840")->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_VideoPeakMemory, webm_1600x1200, "mem.webm", "1600x1200")->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_VideoPeakMemory, webm_5120x3840, "mem.webm", "5120x3840")->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_VideoPeakMemory, mkv_1600x1200, "mem.mkv", "1600x1200")->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_VideoPeakMemory, mkv_5120x3840, "mem.mkv", "5120x3840")->Unit(benchmark::kSecond)->Iterations(1);

void BM_RecordVideo(benchmark::State& state, const char* name, bool twoCores) {
    if (twoCores && !PinToTwoCores()) {
        state.SkipWithError("fewer than two cores to run on");
        return;
    }
    const fs::path file = fs::temp_directory_path() / ("vuv-bench-" + std::to_string(getpid()) + "-" + name);
    const std::string command = std::string(VUV_RECORDER) + " --frames " + std::to_string(Frames) +
                                " --noise 5ac3e1094f7b26d8 --video '" + file.string() + "'";
    for (auto _ : state) {
        const int status = std::system(command.c_str());
        if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the recorder failed");
            break;
        }
    }
    state.counters["MB"] = static_cast<double>(fs::exists(file) ? fs::file_size(file) : 0) / 1e6;
    fs::remove(file);
    // Seconds of video per second of wall-clock time.
    state.counters["xRealTime"] =
        benchmark::Counter(Frames * FrameSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_RecordVideo, mp4_every_core, "run.mp4", false)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_RecordVideo, mp4, "run.mp4", true)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_RecordVideo, webm, "run.webm", true)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_RecordVideo, mkv, "run.mkv", true)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// One frame's screen into 1600x1200 4:2:0 planes, with a screen of varied indices.
void BM_PaintYuv420(benchmark::State& state) {
    vuv::Screen screen;
    for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
    vuv::YuvPalette palette;
    for (int i = 0; i < vuv::PaletteEntries; ++i)
        palette.Y[i] = palette.U[i] = palette.V[i] = static_cast<std::uint8_t>(i);
    const vuv::ScaledPicture picture(vuv::DefaultVideoSize);
    std::vector<std::uint8_t> y(1600 * 1200), u(800 * 600), v(800 * 600);
    for (auto _ : state) {
        picture.PaintYuv420(screen, palette, {y.data(), 1600}, {u.data(), 800}, {v.data(), 800});
        benchmark::DoNotOptimize(y.data());
        benchmark::DoNotOptimize(u.data());
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_PaintYuv420)->Unit(benchmark::kMicrosecond);

}  // namespace
