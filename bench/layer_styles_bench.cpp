// The layer styles on a 24-megapixel layer whose alpha is an ellipse touching the image's
// sides: the ring ramp of 20 steps on its own, and the stroke (outside, 10 pixels), the
// outer glow with noise, bevel and emboss, satin and the 3D pattern border, each undone
// outside the timing. Their settings go to a scratch settings folder.

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench/bench_document.h"
#include "bench/bench_images.h"
#include "bench/copy_baseline.h"

#include "base/settings/profile.h"
#include "document/Channel.h"
#include "tools/patterns.h"

namespace {

namespace fs = std::filesystem;

struct ScratchSettings {
    fs::path path = fs::temp_directory_path() / ("velmora-styles-" + std::to_string(getpid()));
    ScratchSettings()
    {
        fs::create_directories(path);
        setenv("VELMORA_CONFIG_HOME", path.c_str(), 1);
    }
    ~ScratchSettings() { fs::remove_all(path); }
};

void use_scratch_settings()
{
    static const ScratchSettings settings;
}

// The photo with an elliptic alpha: opaque inside the inscribed ellipse, clear outside.
struct EllipseDocument : PhotoDocument {
    EllipseDocument()
    {
        const int w = image->GetWidth(), h = image->GetHeight();
        BYTE* alpha = image->CreateAlpha(0);
        const double cx = w / 2.0, cy = h / 2.0;
        for (int y = 0; y < h; ++y) {
            const double dy = (y + 0.5 - cy) / cy;
            for (int x = 0; x < w; ++x) {
                const double dx = (x + 0.5 - cx) / cx;
                alpha[std::size_t(y) * w + x] = dx * dx + dy * dy <= 1.0 ? 255 : 0;
            }
        }
        doc.SetSelection(CChannel::NewSelection(w, h, &doc));
    }
};

using Routine = int (CImageDoc::*)(HWND, CProgressCtrl*);

void time_style(benchmark::State& state, Routine routine)
{
    use_scratch_settings();
    EllipseDocument photo;
    for (auto _ : state) {
        (photo.doc.*routine)(nullptr, nullptr);
        state.PauseTiming();
        photo.doc.UndoLast(FALSE, FALSE, nullptr);
        state.ResumeTiming();
    }
    ReportCopyRatio(state);
}

void BM_StyleRingRamp20(benchmark::State& state)
{
    EllipseDocument photo;
    auto map = std::make_unique<CDibImage>();
    map->CreateGrayDIB(photo.image->GetWidth(), photo.image->GetHeight());
    map->SetDocument(&photo.doc);
    CSprite* layer = photo.doc.GetActiveLayer();
    layer->AlphaToSelection(FALSE);
    std::unique_ptr<CChannel> shape(photo.doc.GetSelection()->Duplicate());
    for (auto _ : state)
        photo.doc.FillSelectionRamp(map.get(), 20, 20, shape.get(), FALSE, nullptr, FALSE);
    ReportCopyRatio(state);
}

void BM_StyleStrokeOutside10(benchmark::State& state)
{
    use_scratch_settings();
    WriteProfileInt("stroke", "position", 2);
    WriteProfileInt("stroke", "size", 10);
    time_style(state, &CImageDoc::ApplyStroke);
}

void BM_StyleOuterGlowNoise(benchmark::State& state)
{
    use_scratch_settings();
    WriteProfileInt("outer glow", "noise", 50);
    time_style(state, &CImageDoc::ApplyOuterGlow);
}

void BM_StyleBevelEmboss(benchmark::State& state)
{
    time_style(state, &CImageDoc::ApplyBevelEmboss);
}

void BM_StyleSatin(benchmark::State& state)
{
    time_style(state, &CImageDoc::ApplySatin);
}

void BM_Style3DPatternBorder(benchmark::State& state)
{
    use_scratch_settings();
    patterns_load_all();
    time_style(state, &CImageDoc::Apply3DPatternBorder);
    patterns_free_all();
}

} // namespace

BENCHMARK(BM_StyleRingRamp20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StyleStrokeOutside10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StyleOuterGlowNoise)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StyleBevelEmboss)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StyleSatin)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Style3DPatternBorder)->Unit(benchmark::kMillisecond)->UseRealTime();
