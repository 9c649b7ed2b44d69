/*
 * Defines the rows of the shadows/highlights effect and runs it with two reusable intermediate
 * images. The constructor gives CEffectDlg the rows and a lambda that leads to Run. Run compares
 * the current values with those of the last successful run, drops an image whose inputs differ,
 * and lends both slots to ApplyShadowsHighlights. The row keys are looked up again by name in
 * Current, so rename them in both places.
 */
#include "dialogs/ShadowHighlightDlg.h"

#include <algorithm>
#include <iterator>

#include "document/ImageDoc.h"
#include "res/filter_dialogs.h"

namespace {
using C = EffectControl;

EffectParam Row(const char* key, int defaultValue, int min, int max, int editId, int sliderId,
                const char* label, const char* unit)
{
    return {key, defaultValue, min, max, C::Slider, editId, sliderId, label, unit, {}};
}

EffectParam Heading(const char* title)
{
    return {nullptr, 0, 0, 0, C::Heading, 0, 0, title, nullptr, {}};
}

// A clip share in percent, two decimals; a typed value outside 0..100 is held to it.
constexpr RealSpinFormat kClip{"0.01", 0.0, 100.0, 0.01, 2, "%-#6.2f", true};

// The integer default and limits stay 0 because the real range, step and format come from kClip.
// The row keeps a pointer to it, so kClip must outlive the rows, which a namespace constant does.
EffectParam Clip(const char* key, int editId, int spinId, const char* label)
{
    EffectParam p{key, 0, 0, 0, C::TextSpin, editId, spinId, label, "%", {}};
    p.real = &kClip;
    return p;
}

std::vector<EffectParam> ShadowHighlightParams()
{
    return {Heading("Shadows"),
            Row("samt", 50, 0, 100, IDC_FILTER_EDIT_1, IDC_FILTER_SLIDER_1, "Amount:", "%"),
            Row("swid", 50, 0, 100, IDC_FILTER_EDIT_2, IDC_FILTER_SLIDER_2, "Tonal width:", "%"),
            Row("srad", 30, 0, 2500, IDC_FILTER_EDIT_3, IDC_FILTER_SLIDER_3, "Radius:", "px"),
            Heading("Highlights"),
            Row("hamt", 0, 0, 100, IDC_FILTER_EDIT_4, IDC_HIGHLIGHT_AMOUNT_SLIDER, "Amount:", "%"),
            Row("hwid", 50, 0, 100, IDC_FILTER_EDIT_5, IDC_HIGHLIGHT_WIDTH_SLIDER, "Tonal width:",
                "%"),
            Row("hrad", 30, 0, 2500, IDC_FILTER_EDIT_6, IDC_HIGHLIGHT_RADIUS_SLIDER, "Radius:",
                "px"),
            Heading("Adjustments"),
            Row("mamt", 0, -100, 100, IDC_FILTER_EDIT_7, IDC_MIDTONE_SLIDER, "Midtone contrast:",
                nullptr),
            Row("camt", 0, -100, 100, IDC_FILTER_EDIT_8, IDC_FILTER_SLIDER_4, "Color correction:",
                nullptr),
            Clip("bclip", IDC_BLACK_CLIP, IDC_FILTER_REAL_SPIN, "Black clip:"),
            Clip("wclip", IDC_WHITE_CLIP, IDC_FILTER_REAL_SPIN_2, "White clip:")};
}
} // namespace

// The base is constructed before the caches and m_lastRun, so the lambda may be stored there but
// must not be called until this constructor has finished.
CShadowHighlightDlg::CShadowHighlightDlg(HWND parent, CImageDoc* doc)
    : CEffectDlg(parent, doc, kSection, ShadowHighlightParams(),
                 [this](CImageDoc& d, HWND status, CProgressCtrl* progress) {
                     return Run(d, status, progress);
                 })
{
}

CShadowHighlightDlg::~CShadowHighlightDlg() = default;

// Leaves out "mamt" and "camt", so a change to those alone drops neither image. The array order is
// amount, tonal width, radius.
CShadowHighlightDlg::RunValues CShadowHighlightDlg::Current() const
{
    RunValues v;
    const char* shadow[] = {"samt", "swid", "srad"};
    const char* highlight[] = {"hamt", "hwid", "hrad"};
    for (int i = 0; i < 3; ++i) {
        v.shadow[i] = Value(shadow[i]);
        v.highlight[i] = Value(highlight[i]);
    }
    // Compared as the routine reads them, in single precision.
    v.clips[0] = static_cast<float>(RealValue("bclip"));
    v.clips[1] = static_cast<float>(RealValue("wclip"));
    return v;
}

BOOL CShadowHighlightDlg::Run(CImageDoc& doc, HWND status, CProgressCtrl* progress)
{
    const RunValues now = Current();
    // The clips count for both images: black clip going from 0.01 to 0.02 drops both, while "samt"
    // going from 50 to 60 drops just the shadow image. The initial -1 values lie below the row
    // minimums, so the first run finds everything changed.
    const bool clipsChanged = !std::equal(std::begin(now.clips), std::end(now.clips),
                                          std::begin(m_lastRun.clips));
    if (clipsChanged || !std::equal(std::begin(now.shadow), std::end(now.shadow),
                                    std::begin(m_lastRun.shadow)))
        m_shadowCache.reset();
    if (clipsChanged || !std::equal(std::begin(now.highlight), std::end(now.highlight),
                                    std::begin(m_lastRun.highlight)))
        m_highlightCache.reset();
    // The routine fills an empty slot and leaves a filled one as it is.
    CDibImage* shadow = m_shadowCache.release();
    CDibImage* highlight = m_highlightCache.release();
    const int ran = doc.ApplyShadowsHighlights(status, progress, &shadow, &highlight);
    // Ownership comes back before the result is tested, so the early return for a failed run leaks
    // neither image.
    m_shadowCache.reset(shadow);
    m_highlightCache.reset(highlight);
    if (!ran)
        return FALSE;
    m_lastRun = now;
    return TRUE;
}
