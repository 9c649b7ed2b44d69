/*
 * Lets tool code run without a window: requests for the document, image and mapping are answered
 * from two stored members, while redraw, mouse, outline and cursor calls have no effect.
 */
#pragma once
// A tool view for benchmarks: no window, the document's active image, the zoom given.

#include "document/ImageDoc.h"
#include "tools/tool_view.h"

class BenchToolView : public ToolView {
public:
    // Only the zoom is set; the mapping's other fields keep their defaults.
    explicit BenchToolView(CImageDoc* doc, float zoom = 1.0f) : m_doc(doc)
    {
        m_mapping.zoom = zoom;
    }
    CImageDoc* GetImageDoc() const override { return m_doc; }
    CDibImage* GetActiveImage() override { return m_doc->GetActiveImage(); }
    BOOL PrepareActiveLayerForTool() override { return TRUE; }
    const ViewMapping& Mapping() const override { return m_mapping; }
    void InvalidateView() override {}
    void CaptureMouse() override {}
    void ReleaseMouse() override {}
    void PauseSelectionOutline() override {}
    void ResumeSelectionOutline() override {}
    void SetPickerCursor() override {}
    void SetRefusalCursor() override {}
    int SetToolCursor() override { return 0; }

protected:
    // Not owned: the document must outlive the view, and must not be null once GetActiveImage is
    // called.
    CImageDoc* m_doc;
    ViewMapping m_mapping;
};
