// One drag step of the Darkroom panel's hue bar on a 24-megapixel layer (6000 x 4000): the
// panel's hue-saturation adjustment previews the new hue through its image map, which puts
// the area back first. The first step, which starts the adjustment and saves the area,
// happens before the timing.

#include <benchmark/benchmark.h>

#include "bench/bench_document.h"
#include "bench/copy_baseline.h"

#include "adjust/DarkroomDlg.h"

namespace {

// The panel's controls are not drawn here.
class NoWindow : public DarkroomWindow {
public:
    void ShowValues() override {}
    bool IsPanelVisible() const override { return visible; }
    void ShowPanel() override { visible = true; }
    void HidePanel() override { visible = false; }
    void EnableChildren(bool) override {}
    bool visible = false;
};

void BM_DarkroomHueDragStep(benchmark::State& state)
{
    PhotoDocument photo;
    NoWindow window;
    CDarkroomDlg panel;
    panel.OnInitDialog(window);
    panel.ShowFor(&photo.doc);
    // The hue bar's first segment is hue + 180; every step moves it by one degree.
    UINT split = 180 + 20;
    panel.OnBarChanged(kDarkroomHue, 0, split);
    for (auto _ : state)
        panel.OnBarChanged(kDarkroomHue, 0, ++split);
    panel.OnCancel();
    panel.OnDestroy();
    ReportCopyRatio(state);
}

} // namespace

BENCHMARK(BM_DarkroomHueDragStep)->Unit(benchmark::kMillisecond)->UseRealTime();
