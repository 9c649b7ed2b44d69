// Saving and opening a work file of one 6000 x 4000 24-bit layer.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_images.h"
#include "bench/copy_baseline.h"

#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/WorkFile.h"
#include "image/DibImage.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder of this run, also holding the settings that saving a work file records.
struct BenchFolder {
    fs::path path = fs::temp_directory_path() / ("velmora-bench-" + std::to_string(getpid()));
    BenchFolder()
    {
        fs::create_directories(path);
        setenv("VELMORA_CONFIG_HOME", path.c_str(), 1);
    }
    ~BenchFolder() { fs::remove_all(path); }
};

const fs::path& bench_folder()
{
    static const BenchFolder folder;
    return folder.path;
}

// A document of one layer holding a copy of the shared photo.
void fill_with_photo(CImageDoc& doc)
{
    const CDibImage& photo = BenchPhotoImage();
    doc.SetCanvasSize(photo.GetWidth(), photo.GetHeight());
    auto* layer = new CSprite;
    layer->SetLayerImage(new CDibImage(photo, TRUE));
    layer->AttachImageAtView(nullptr, nullptr);
    layer->SetName("Photo");
    doc.AddLayer(layer, -1, FALSE, FALSE);
}

// Opening is timed as for a file saved in an earlier session: its pages come into the cache
// by reading, whichever way the save wrote them (reading from a cache that writing filled is
// markedly cheaper, and a large file is saved around the cache).
void forget_cached_pages(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return;
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
}

void BM_WorkFileSave(benchmark::State& state)
{
    const std::string path = (bench_folder() / "save.zjw").string();
    CImageDoc doc;
    fill_with_photo(doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveWorkFile(doc, path));
    ReportCopyRatio(state);
}

void BM_WorkFileLoad(benchmark::State& state)
{
    const std::string path = (bench_folder() / "load.zjw").string();
    {
        CImageDoc doc;
        fill_with_photo(doc);
        SaveWorkFile(doc, path);
    }
    forget_cached_pages(path);
    CImageDoc doc;
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadWorkFile(doc, path));
    ReportCopyRatio(state);
}

BENCHMARK(BM_WorkFileSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkFileLoad)->Unit(benchmark::kMillisecond);

} // namespace
