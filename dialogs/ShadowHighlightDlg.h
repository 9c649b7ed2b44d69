#pragma once
// The shadows/highlights dialog on the effect dialog frame. It keeps the shadow and highlight
// images of its last successful run, so that a run that changes only the other part, or only
// the midtone contrast and colour correction, reuses what it can.

#include <memory>

#include "dialogs/EffectDlg.h"
#include "image/DibImage.h"

class CShadowHighlightDlg : public CEffectDlg {
public:
    CShadowHighlightDlg(HWND parent, CImageDoc* doc);
    ~CShadowHighlightDlg() override;
    static constexpr const char* kSection = "shadow and highlight";
    static constexpr const char* kCaption = "Shadows/Highlights";

    // The cached intermediate images; null while none is kept.
    const CDibImage* ShadowCache() const { return m_shadowCache.get(); }
    const CDibImage* HighlightCache() const { return m_highlightCache.get(); }

private:
    // The values a cached image depends on.
    struct RunValues {
        int shadow[3] = {-1, -1, -1};
        int highlight[3] = {-1, -1, -1};
        float clips[2] = {-1.0f, -1.0f};
    };
    RunValues Current() const;
    // Drops the cached images that the current values no longer match, then runs.
    BOOL Run(CImageDoc& doc, HWND status, CProgressCtrl* progress);

    std::unique_ptr<CDibImage> m_shadowCache;
    std::unique_ptr<CDibImage> m_highlightCache;
    RunValues m_lastRun;
};
