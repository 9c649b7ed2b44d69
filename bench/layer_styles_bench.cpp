// The layer styles on a 24-megapixel layer whose alpha is an ellipse touching the image's
// sides: the ring ramp of 20 steps on its own, and the stroke (outside, 10 pixels), the
// outer glow with noise, bevel and emboss, satin and the 3D pattern border, each undone
// outside the timing. Then every style as its menu command runs it on OK: the routine with
// the dialog's defaults, its layers and undo group, and the composite of the whole canvas
// the image window draws next. Their settings go to a scratch settings folder.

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
#include "tools/gradients.h"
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

// A setting changed for one row and given back after it, so that the menu rows run with the
// dialogs' defaults.
class RowSetting {
public:
    RowSetting(const char* section, const char* key, int value, int defaultValue)
        : m_section(section), m_key(key), m_default(defaultValue)
    {
        use_scratch_settings();
        WriteProfileInt(section, key, value);
    }
    ~RowSetting() { WriteProfileInt(m_section, m_key, m_default); }

private:
    const char* m_section;
    const char* m_key;
    int m_default;
};

// With `composite`, the whole canvas is composited after each run, as the image window does.
void time_style(benchmark::State& state, Routine routine, bool composite = false)
{
    use_scratch_settings();
    EllipseDocument photo;
    for (auto _ : state) {
        (photo.doc.*routine)(nullptr, nullptr);
        if (composite)
            photo.doc.CompositeRegion(0, 0, photo.doc.GetWidth(), photo.doc.GetHeight());
        state.PauseTiming();
        photo.doc.UndoLast(FALSE, FALSE, nullptr);
        state.ResumeTiming();
    }
    ReportCopyRatio(state);
}

void time_menu_style(benchmark::State& state, Routine routine)
{
    time_style(state, routine, true);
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
    const RowSetting position("stroke", "position", 2, 0);
    const RowSetting size("stroke", "size", 10, 2);
    time_style(state, &CImageDoc::ApplyStroke);
}

void BM_StyleOuterGlowNoise(benchmark::State& state)
{
    const RowSetting noise("outer glow", "noise", 50, 0);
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

void BM_MenuColorOverlay(benchmark::State& state)
{
    time_menu_style(state, &CImageDoc::ApplyColorOverlay);
}

void BM_MenuGradientOverlay(benchmark::State& state)
{
    use_scratch_settings();
    gradients_load_all();
    time_menu_style(state, &CImageDoc::ApplyGradientOverlay);
    gradients_free_all();
}

void BM_MenuPatternOverlay(benchmark::State& state)
{
    use_scratch_settings();
    patterns_load_all();
    time_menu_style(state, &CImageDoc::ApplyPatternOverlay);
    patterns_free_all();
}

void BM_MenuStroke(benchmark::State& state)
{
    time_menu_style(state, &CImageDoc::ApplyStroke);
}

void BM_MenuOuterGlow(benchmark::State& state)
{
    time_menu_style(state, &CImageDoc::ApplyOuterGlow);
}

void BM_MenuInnerGlow(benchmark::State& state)
{
    time_menu_style(state, &CImageDoc::ApplyInnerGlow);
}

void BM_MenuInnerShadow(benchmark::State& state)
{
    time_menu_style(state, &CImageDoc::ApplyInnerShadow);
}

void BM_MenuDropShadow(benchmark::State& state)
{
    time_menu_style(state, &CImageDoc::ApplyDropShadowStyle);
}

void BM_MenuSatin(benchmark::State& state)
{
    time_menu_style(state, &CImageDoc::ApplySatin);
}

void BM_MenuBevelEmboss(benchmark::State& state)
{
    time_menu_style(state, &CImageDoc::ApplyBevelEmboss);
}

void BM_Menu3DPatternBorder(benchmark::State& state)
{
    use_scratch_settings();
    patterns_load_all();
    time_menu_style(state, &CImageDoc::Apply3DPatternBorder);
    patterns_free_all();
}

} // namespace

BENCHMARK(BM_StyleRingRamp20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StyleStrokeOutside10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StyleOuterGlowNoise)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StyleBevelEmboss)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StyleSatin)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Style3DPatternBorder)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_MenuColorOverlay)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MenuGradientOverlay)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MenuPatternOverlay)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MenuStroke)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MenuOuterGlow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MenuInnerGlow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MenuInnerShadow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MenuDropShadow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MenuSatin)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MenuBevelEmboss)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Menu3DPatternBorder)->Unit(benchmark::kMillisecond)->UseRealTime();
