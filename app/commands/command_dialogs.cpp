#include "app/commands/command_dialogs.h"

#include <memory>
#include <string>

#include "app/shell/ZentroApp.h"
#include "dialogs/FontDlgView.h"
#include "dialogs/GetNameDlg.h"
#include "dialogs/MaskOptionDlgs.h"
#include "dialogs/SelectionModifyDlgs.h"
#include "dialogs/TextPathDlg.h"
#include "document/DocumentDialogs.h"
#include "document/ImageDoc.h"
#include "platform/message_box.h"
#include "document/Sprite.h"
#include "res/layer_strings.h"
#include "tooloptions/TextDlg.h"
#include "view/ImageObjectView.h"
#include "view/SelectionDialogs.h"
#include "view/TextToolHooks.h"

namespace {
BOOL AskLayerName(std::string& name)
{
    CGetNameDlg dlg;
    dlg.m_strName = name;
    dlg.m_strCaption = kGetLayerNameCaption;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    name = dlg.m_strName;
    return TRUE;
}

BOOL AskQuickMaskOptions(int& opacityPercent, COLORREF& color)
{
    CQMaskDlg dlg;
    dlg.m_nOpacity = opacityPercent;
    dlg.m_crColor = color;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    opacityPercent = dlg.m_nOpacity;
    color = dlg.m_crColor;
    return TRUE;
}

BOOL OpenInNewWindow(std::unique_ptr<CImageDoc> doc)
{
    CZentroApp* app = AfxGetApp();
    return app && app->OpenDocumentWindow(std::move(doc));
}

BOOL AskSelectAmount(const std::string& title, int& amount, int* edgeOption)
{
    CSelectShrinkDlg dlg;
    dlg.m_strTitle = title;
    dlg.m_nAmount = amount;
    dlg.m_bEdge = edgeOption ? *edgeOption : 0;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    amount = dlg.m_nAmount;
    if (edgeOption)
        *edgeOption = dlg.m_bEdge;
    return TRUE;
}

BOOL AskFeatherRadius(int& radius)
{
    CFeatherDlg dlg;
    dlg.m_nRadius = radius;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    radius = dlg.m_nRadius;
    return TRUE;
}
void OpenTextDialogAt(CImageObjectView* view, int x, int y)
{
    OpenTextDialog(view, x, y);
}

// The page shows the layer's settings first, so that the dialog's changes keep them.
void EditTextLayer(CImageDoc* doc)
{
    CSprite* layer = doc->GetActiveLayer();
    if (g_pTextDlg && layer)
        g_pTextDlg->LoadTextLayer(*layer->GetTextFont(), layer->IsTextAntialiased(),
                                  layer->GetTextAlignment(), layer->GetTextColor());
    if (auto* view = dynamic_cast<CImageObjectView*>(doc->GetImageView()))
        OpenTextDialogOnLayer(view);
}
} // namespace

void InstallCommandDialogs()
{
    DocumentDialogs& document = TheDocumentDialogs();
    document.askLayerName = AskLayerName;
    document.askQuickMaskOptions = AskQuickMaskOptions;
    document.openDocumentWindow = OpenInNewWindow;
    document.askTextPathOptions = AskTextPathOptions;
    document.editTextLayer = EditTextLayer;
    TheTextToolHooks().openTextDialog = OpenTextDialogAt;
    SelectionDialogs& selection = TheSelectionDialogs();
    selection.askSelectAmount = AskSelectAmount;
    selection.askFeatherRadius = AskFeatherRadius;
}

void RemoveCommandDialogs()
{
    TheDocumentDialogs() = DocumentDialogs{};
    TheSelectionDialogs() = SelectionDialogs{};
    TheTextToolHooks() = TextToolHooks{};
}
