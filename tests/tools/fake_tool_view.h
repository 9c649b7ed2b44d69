/*
 * Gives tools a view without a window: client points are mapped through Mapping, where canvas (10,
 * 10) is client (23, 21), and the tool's requests only change public fields. The captures and
 * antsPaused counters go up and down, so 0 after a gesture means that captures and releases, or
 * pauses and resumes, were equal in number. Setting prepare to FALSE lets a test refuse the active
 * layer. The document is not owned and has to outlive the view's use.
 */
#pragma once
// An image view at 200 % with a centring margin, for tool tests: it shows a document and
// records what the tool asks of it.

#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "tools/tool_view.h"

enum class Cursor { Unchanged, Tool, Picker, Refusal };

class FakeView : public ToolView {
public:
    explicit FakeView(CImageDoc* doc) : m_doc(doc)
    {
        m_mapping.zoom = 2.0f;
        m_mapping.offX = 3;
        m_mapping.offY = 1;
    }

    CImageDoc* GetImageDoc() const override { return m_doc; }
    CDibImage* GetActiveImage() override
    {
        CSprite* layer = m_doc->GetActiveLayer();
        return layer ? layer->GetImage() : nullptr;
    }
    BOOL PrepareActiveLayerForTool() override { return prepare; }
    const ViewMapping& Mapping() const override { return m_mapping; }
    void InvalidateView() override { ++invalidations; }
    void CaptureMouse() override { ++captures; }
    void ReleaseMouse() override { --captures; }
    void PauseSelectionOutline() override { ++antsPaused; }
    void ResumeSelectionOutline() override { --antsPaused; }
    void SetPickerCursor() override { cursor = Cursor::Picker; }
    void SetRefusalCursor() override { cursor = Cursor::Refusal; }
    int SetToolCursor() override
    {
        cursor = Cursor::Tool;
        return 1;
    }

    BOOL prepare = TRUE;
    int invalidations = 0;
    int captures = 0;
    int antsPaused = 0;
    Cursor cursor = Cursor::Unchanged;

private:
    CImageDoc* m_doc;
    ViewMapping m_mapping;
};
