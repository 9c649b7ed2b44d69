// The view's adjustment commands: the colour tools start on the view's active image.

#include "adjust/histogram_tool.h"
#include "document/ImageDoc.h"
#include "res/command_ids.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"
#include "view/ColorDialogMakers.h"
#include "view/ImageObjectView.h"
#include "view/ImageViewToolSite.h"
#include "view/ViewToolId.h"

ColorDialogMaker g_colorAlphaDialogMaker = nullptr;
ColorDialogMaker g_byColorDialogMaker = nullptr;

void CImageObjectView::RegisterAdjustCommands()
{
    // "By Color Range..." and "Create By Color...": their dialogs take the colours clicked in
    // the image while they are open.
    const struct {
        UINT id;
        ColorDialogMaker* maker;
        void (*rule)(CImageDoc& doc, CCmdUI* ui);
    } colorDialogs[] = {
        {ID_SELECT_BY_COLOR_RANGE, &g_byColorDialogMaker,
         [](CImageDoc& doc, CCmdUI* ui) { doc.UpdateActiveLayerCommand(ui); }},
        {ID_SELECT_CREATE_BY_COLOR, &g_colorAlphaDialogMaker,
         [](CImageDoc& doc, CCmdUI* ui) { doc.UpdateLayerCommand(ui); }},
    };
    for (const auto& dialog : colorDialogs) {
        OnCommand(dialog.id, [this, maker = dialog.maker] {
            if (!m_pDoc || !*maker)
                return;
            if (HWND receiver = (*maker)(this))
                BeginPointPick(receiver, 1);
        });
        OnUpdateCommand(dialog.id, [this, rule = dialog.rule](CCmdUI* ui) {
            if (m_pDoc)
                rule(*m_pDoc, ui);
            else
                ui->Enable(FALSE);
        });
    }
    OnCommand(ID_ADJUST_HISTOGRAM, [this] {
        if (!m_pDoc || !m_pDoc->PrepareActiveLayer())
            return;
        RememberToolBeforeAdjustment();
        tools_destroy_current();
        SetViewToolId(VIEW_TOOL_HISTOGRAM);
        tools_select(TOOL_TYPE_HISTOGRAM);
        // The histogram has no options page: showing it hides the bar and starts the tool.
        ShowToolOptionsPage();
    });
    OnCommand(ID_ADJUST_LEVELS, [this] { StartColorTool(VIEW_TOOL_LEVELS, TOOL_TYPE_LEVELS); });
    OnUpdateCommand(ID_ADJUST_LEVELS, [this](CCmdUI* ui) { UpdateColorToolCommand(ui); });
    OnCommand(ID_ADJUST_CURVES, [this] { StartColorTool(VIEW_TOOL_CURVES, TOOL_TYPE_CURVES); });
    OnUpdateCommand(ID_ADJUST_CURVES, [this](CCmdUI* ui) { UpdateColorToolCommand(ui); });
    OnCommand(ID_ADJUST_THRESHOLD,
              [this] { StartColorTool(VIEW_TOOL_THRESHOLD, TOOL_TYPE_THRESHOLD); });
    OnUpdateCommand(ID_ADJUST_THRESHOLD, [this](CCmdUI* ui) { UpdateColorToolCommand(ui); });
    OnCommand(ID_ADJUST_POSTERIZE,
              [this] { StartColorTool(VIEW_TOOL_POSTERIZE, TOOL_TYPE_POSTERIZE); });
    OnUpdateCommand(ID_ADJUST_POSTERIZE, [this](CCmdUI* ui) { UpdateColorToolCommand(ui); });
    OnUpdateCommand(ID_ADJUST_HISTOGRAM,
                    [this](CCmdUI* ui) { ui->Enable(m_pDoc && m_pDoc->GetActiveLayer()); });
    // Colour balance, brightness-contrast and hue-saturation are values of the Darkroom panel.
    for (UINT id : {ID_ADJUST_COLOR_BALANCE, ID_ADJUST_BRIGHTNESS_CONTRAST,
                    ID_ADJUST_HUE_SATURATION}) {
        OnCommand(id, [this] {
            if (m_pDoc && m_pDoc->PrepareActiveLayer())
                m_pDoc->OnDarkroom();
        });
        OnUpdateCommand(id, [this](CCmdUI* ui) {
            if (m_pDoc)
                m_pDoc->UpdateDarkroomCommand(ui);
            else
                ui->Enable(FALSE);
        });
    }
}

void CImageObjectView::StartColorTool(int viewTool, int toolType)
{
    // A text layer becomes an image layer first.
    if (!m_pDoc || !m_pDoc->PrepareActiveLayer() || !m_pDoc->GetActiveImage())
        return;
    RememberToolBeforeAdjustment();
    tools_destroy_current();
    SetViewToolId(viewTool);
    tools_select(toolType);
    tools_init_on_view(toolType, m_toolSite.get(), m_toolSite->GetActiveImage());
}

void CImageObjectView::RememberToolBeforeAdjustment()
{
    // The histogram leaves the image usable, so an adjustment may replace it: the user's
    // tool is still the one from before the histogram.
    if (GetViewToolId() != VIEW_TOOL_HISTOGRAM)
        m_nToolBeforeAdjustment = GetViewToolId();
}

void CImageObjectView::UpdateColorToolCommand(CCmdUI* ui)
{
    if (m_pDoc)
        m_pDoc->UpdateActiveLayerCommand(ui);
    else
        ui->Enable(FALSE);
}

void CImageObjectView::RefreshHistogramTool()
{
    if (!current_tool || current_tool->type != TOOL_TYPE_HISTOGRAM || !g_histogramTool ||
        !g_histogramTool->dialog || !m_pDoc || !m_pDoc->GetActiveImage())
        return;
    tools_init_on_view(TOOL_TYPE_HISTOGRAM, m_toolSite.get(), m_toolSite->GetActiveImage());
}
