// Saving and loading the largest section (25 items) in a parameter file of about 1 MB, the rest of it
// other sections: each save reads, changes and atomically replaces the whole file, flushed to the disk.
#include "io/parameter_file.h"
#include "io/profile.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <random>

namespace {

class Inputs : public ParameterControls {
public:
    std::map<std::string, std::string, std::less<>> texts;
    std::string text(std::string_view field) const override { return texts.find(field)->second; }
    void write(std::string_view field, std::string text) override {
        texts.find(field)->second = std::move(text);
    }
    bool hasList(std::string_view) const override { return false; }
    int selection(std::string_view) const override { return -1; }
    void restoreSelection(std::string_view, int) override {}
};

struct Fixture {
    std::filesystem::path folder;
    std::filesystem::path file;
    std::vector<std::string> names;
    std::vector<std::string_view> keys;
    Inputs inputs;

    Fixture() {
        folder =
            std::filesystem::temp_directory_path() / ("tc-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder / "mban");
        file = folder / "mban" / "pz.ini";
        for (int k = 0; k < 25; ++k)
            names.push_back("field " + std::to_string(k));
        for (const std::string& name : names) {
            keys.push_back(name);
            inputs.texts[name] = name.size() % 2 ? "1.15" : "隧道 " + name;
        }
        // About 1 MB of other sections, half of their values Chinese, with section "2.2" in the middle.
        std::string bytes;
        for (int section = 0; bytes.size() < (1u << 20); ++section) {
            bytes += section == 500 ? "[2.2]\r\n" : "[x." + std::to_string(section) + "]\r\n";
            for (int k = 1; k <= 25; ++k)
                bytes += std::to_string(k) +
                         (k % 2 ? "=0.0123456789\r\n" : "=\xCB\xED\xB5\xC0\xCD\xA8\xB7\xE7\r\n");
        }
        std::ofstream(file, std::ios::binary) << bytes;
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
};

void Save(benchmark::State& state) {
    Fixture f;
    for (auto _ : state)
        if (SaveSection(f.file, f.inputs, "2.2", f.keys)) state.SkipWithError("save failed");
    state.counters["file bytes"] = static_cast<double>(std::filesystem::file_size(f.file));
}

void Load(benchmark::State& state) {
    Fixture f;
    SaveSection(f.file, f.inputs, "2.2", f.keys);
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadSection(f.file, f.inputs, "2.2", f.keys));
}

void SaveThenLoad(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        if (SaveSection(f.file, f.inputs, "2.2", f.keys)) state.SkipWithError("save failed");
        benchmark::DoNotOptimize(LoadSection(f.file, f.inputs, "2.2", f.keys));
    }
}

// The same work without the disk: parse, set the 25 items, parse the result and read them back.
void SaveThenLoadInMemory(benchmark::State& state) {
    Fixture f;
    const std::string bytes = ReadWholeFile(f.file, 1u << 30).bytes;
    std::vector<ProfileItem> items;
    for (std::size_t k = 0; k < f.keys.size(); ++k)
        items.emplace_back(std::to_string(k + 1), f.inputs.text(f.keys[k]));
    for (auto _ : state) {
        Profile profile(bytes);
        profile.write("2.2", items);
        for (const ProfileItem& item : items)
            benchmark::DoNotOptimize(profile.find("2.2", item.first));
    }
}

BENCHMARK(Save)->Unit(benchmark::kMillisecond);
BENCHMARK(Load)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveThenLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveThenLoadInMemory)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
