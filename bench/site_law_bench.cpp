#include "cli/cli.h"
#include "io/site_records.h"
#include "io/text_codec.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

// The heap in use and its peak, counted by the program's own operator new: the memory an analysis needs,
// apart from the program's code and the benchmark's own.
namespace {
std::atomic<std::size_t> g_inUse{0};
std::atomic<std::size_t> g_peak{0};
constexpr std::size_t kHeader = 16; // keeps the size in front of each block, and malloc's alignment

void* Allocate(std::size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    const std::size_t now = g_inUse += size;
    for (std::size_t peak = g_peak; now > peak && !g_peak.compare_exchange_weak(peak, now);) {
    }
    return block + kHeader;
}
void Release(void* pointer) {
    if (!pointer) return;
    auto* block = static_cast<unsigned char*>(pointer) - kHeader;
    g_inUse -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}
} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* pointer) noexcept {
    Release(pointer);
}
void operator delete[](void* pointer) noexcept {
    Release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    Release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    Release(pointer);
}

namespace {

// The largest input an analysis accepts: the most records, each with a note that brings the file near its
// size limit, in GBK, so that the text is converted as well.
std::filesystem::path LargestRecordsFile() {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "site_law_bench_records.csv";
    std::string text = "药量(kg),爆心距(m),振速(cm/s),频率(Hz),备注,参与回归,剔除原因\n";
    for (std::size_t i = 0; i < kMostRecords; ++i) {
        const double q = 5 + static_cast<double>(i % 997) * 0.7, r = 10 + static_cast<double>(i % 89) * 1.3;
        text += std::to_string(q) + ',' + std::to_string(r) + ',' + std::to_string(0.2 + (i % 31) * 0.4) +
                ',' + std::to_string(8 + i % 200) +
                ",某隧道出口段右线拱腰测点，岩性为中风化灰岩，节理较发育，二台阶开挖，上台阶掘进，爆破后复核"
                "无异常，记录仪器编号TC-4850-" +
                std::to_string(i % 1000) + ",是,\n";
    }
    std::ofstream(path, std::ios::binary) << Utf8ToCp936(text);
    return path;
}

void BM_SiteLawLargestInput(benchmark::State& state) {
    const std::filesystem::path file = LargestRecordsFile();
    const double fileMb = static_cast<double>(std::filesystem::file_size(file)) / (1 << 20);
    std::size_t jsonBytes = 0;
    std::size_t peak = 0;
    for (auto _ : state) {
        std::istringstream in;
        // Standard output that keeps nothing, as a pipe to another program.
        struct Counting : std::streambuf {
            std::size_t bytes = 0;
            std::streamsize xsputn(const char*, std::streamsize n) override {
                bytes += static_cast<std::size_t>(n);
                return n;
            }
            int overflow(int c) override {
                ++bytes;
                return c;
            }
        } sink;
        std::ostream out(&sink);
        std::ostringstream err;
        g_peak = g_inUse.load();
        const std::size_t before = g_inUse;
        const int code = RunCli({"sitelaw", file.string(), "--distance", "60", "--charge", "250"}, in, out,
                                err, "/nonexistent");
        if (code != 0) state.SkipWithError(err.str().c_str());
        peak = std::max(peak, g_peak - before);
        jsonBytes = sink.bytes;
    }
    state.counters["file_MB"] = fileMb;
    state.counters["json_MB"] = static_cast<double>(jsonBytes) / (1 << 20);
    state.counters["peak_heap_MB"] = static_cast<double>(peak) / (1 << 20);
    std::filesystem::remove(file);
}
BENCHMARK(BM_SiteLawLargestInput)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
