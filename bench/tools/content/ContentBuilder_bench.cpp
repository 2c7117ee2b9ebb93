// The content builder writing all the sample content, and the ten kitchens
// written from their sources beside the same bytes written raw.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stdlib.h>

#include "tools/bdae/CSceneWriter.h"
#include "tools/content/ContentBuilder.h"
#include "tools/scene/SceneAssembler.h"
#include "tools/scene/SceneSourceReader.h"

namespace fs = std::filesystem;

namespace
{

// Ends in a slash, as callers append relative paths to it directly.
const std::string Content = std::string(VIZ_SOURCE_DIR) + "/content/";

// mkdtemp replaces the six X's inside pattern itself, so pattern holds the real directory name
// afterwards. The result ends in a slash, or is empty when the directory could not be made.
std::string tempDir()
{
    std::string pattern = (fs::temp_directory_path() / "contentbench_XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern + "/" : std::string();
}

// Paths are relative to the scenes directory that readSource prepends, from
// Kitchen/Kitchen_1/scene.scene to Kitchen/BBQ_5/scene.scene.
std::vector<std::string> kitchens()
{
    std::vector<std::string> out;
    for (const char* kind : {"Kitchen", "BBQ"})
        for (int n = 1; n <= 5; ++n)
            out.push_back("Kitchen/" + std::string(kind) + "_" + std::to_string(n) +
                          "/scene.scene");
    return out;
}

bool readSource(const std::string& path, std::string& text)
{
    std::ifstream in(Content + "scenes/" + path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The buffer iterators leave the stream's state alone, so this tells whether the file opened;
    // if it did not, text is empty.
    return static_cast<bool>(in) || in.eof();
}

// Runs the whole chain for one scene: the reader fetches its files through readSource, the
// assembler builds the scene and the writer turns it into bytes. A source that cannot be read
// gives an empty vector.
std::vector<uint8_t> writeKitchen(const std::string& path)
{
    tools::scene::SceneSourceReader reader(readSource);
    tools::scene::SSceneSource source;
    std::string error;
    if (!reader.read(path, source, error))
        return {};
    return tools::bdae::CSceneWriter::write(tools::scene::SceneAssembler::assemble(source));
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Truncating lets each round replace the last round's file. The stream closes on return, so
    // flushing it counts in the timing.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void BM_ContentBuilderWritesAllContent(benchmark::State& state)
{
    const std::string out = tempDir();
    std::string error;
    for (auto _ : state) {
        if (!tools::content::ContentBuilder::build(Content, out, error)) {
            state.SkipWithError(error.c_str());
            // SkipWithError does not leave a range-based loop by itself.
            break;
        }
    }
    std::error_code ignored;
    // With an error code, a failed removal does not throw.
    fs::remove_all(out, ignored);
}
// Measured by wall clock, so time spent waiting for the disk counts, not only processor time.
BENCHMARK(BM_ContentBuilderWritesAllContent)->Unit(benchmark::kMillisecond)->UseRealTime();

//! Each kitchen read from its sources, assembled, written out and saved.
void BM_KitchensFromSources(benchmark::State& state)
{
    const std::string out = tempDir();
    size_t bytes = 0;
    for (auto _ : state) {
        // Reset each round, so after the loop it holds one round's total, which is then multiplied
        // by the iterations.
        bytes = 0;
        int i = 0;
        for (const std::string& kitchen : kitchens()) {
            const std::vector<uint8_t> file = writeKitchen(kitchen);
            bytes += file.size();
            writeFile(out + std::to_string(i++) + ".bdae", file);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    std::error_code ignored;
    fs::remove_all(out, ignored);
}
BENCHMARK(BM_KitchensFromSources)->Unit(benchmark::kMillisecond)->UseRealTime();

//! The same files' bytes, made once, saved.
void BM_KitchensRaw(benchmark::State& state)
{
    const std::string out = tempDir();
    std::vector<std::vector<uint8_t>> files;
    size_t bytes = 0;
    // Built before the timed loop, so that only saving is measured; the loop writes the same
    // names, 0.bdae to 9.bdae, as the benchmark above.
    for (const std::string& kitchen : kitchens()) {
        files.push_back(writeKitchen(kitchen));
        bytes += files.back().size();
    }
    for (auto _ : state) {
        for (size_t i = 0; i < files.size(); ++i)
            writeFile(out + std::to_string(i) + ".bdae", files[i]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    std::error_code ignored;
    fs::remove_all(out, ignored);
}
BENCHMARK(BM_KitchensRaw)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
