// Text layers made, changed, put on a path and taken off it, and the "Edit Text" and "Image
// Layer" commands.

#include "document/TextLayers.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "canvas/TextFont.h"
#include "canvas/TextMeasure.h"
#include "canvas/TextOnPath.h"
#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/DocumentDialogs.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/PathRecord.h"
#include "document/Sprite.h"
#include "document/TextLayerPath.h"
#include "image/DibImage.h"
#include "image/image_limits.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "res/layer_strings.h"

namespace {

constexpr int kNameCharacters = 10;
// Text anchored further out than this lies far off any canvas; it is not measured.
constexpr int kMaxTextAnchor = 1 << 24;

void StoreSettings(CSprite* layer, const TextLayerSettings& settings)
{
    layer->SetTextColor(settings.color);
    layer->SetTextFont(&settings.font);
    layer->SetTextAlignment(settings.alignment);
    layer->SetTextExtra(settings.extraA, settings.extraB);
    layer->SetTextAntialiased(settings.antialias);
    layer->SetTextAngle(settings.font.lfEscapement / 10);
}

// The text box at the layer's anchor and where its drawing starts.
RECT PlaceText(CSprite* layer)
{
    POINT anchor = layer->GetTextAnchor();
    if (anchor.x > kMaxTextAnchor || anchor.x < -kMaxTextAnchor || anchor.y > kMaxTextAnchor ||
        anchor.y < -kMaxTextAnchor)
        return RECT{};
    const LOGFONT& font = *layer->GetTextFont();
    RECT rect = GetTextBounds(font, layer->GetText(), anchor.x, anchor.y,
                              layer->GetTextAlignment());
    layer->SetTextDrawOrigin(
        GetTextDrawOriginX(font, anchor.x, rect, layer->GetTextAlignment()), anchor.y);
    return rect;
}

// A font larger than the size box offers, or text covering more than the largest canvas,
// would only keep the program busy measuring and drawing it: such text is refused with a
// message.
bool RefuseLargeFont(const CSprite& layer)
{
    if (std::labs(layer.GetTextFont()->lfHeight) <= kLargestTextHeight)
        return false;
    AfxMessageBox(kTextTooLarge);
    return true;
}

// The text rendered into the layer's image over its measured box; null, after the message
// that says why, when the box is beyond the canvas limit or the image cannot be made.
CDibImage* RenderMeasuredText(CSprite* layer, CImageDoc* doc, const RECT& rect)
{
    if (rect.right > rect.left && rect.bottom > rect.top &&
        !ImageAreaWithinLimit(std::int64_t(rect.right) - rect.left,
                              std::int64_t(rect.bottom) - rect.top)) {
        AfxMessageBox(kTextTooLarge);
        return nullptr;
    }
    CDibImage* image = layer->RenderTextImage(doc, rect);
    if (!image)
        AfxMessageBox(kTextImageFailed);
    return image;
}

// The step recorded before a change of the layer, and the repaint of its old image.
void RecordTextChange(CImageDoc* doc, CSprite* layer, const std::string& name, BOOL recordUndo)
{
    if (recordUndo)
        doc->RecordLayerStateUndo(layer, name);
    if (CDibImage* old = layer->GetTextImage())
        old->InvalidateRect(0, 0, old->GetWidth(), old->GetHeight());
}

std::string PathStepName(const char* prefix, const CSprite* layer)
{
    return std::string(prefix) + " " + FirstCharacters(layer->GetText(), kNameCharacters);
}

} // namespace

TextLayerSettings GetTextLayerSettings(const CSprite& layer)
{
    TextLayerSettings settings;
    settings.font = *layer.GetTextFont();
    settings.alignment = layer.GetTextAlignment();
    settings.color = layer.GetTextColor();
    settings.antialias = layer.IsTextAntialiased();
    settings.extraA = layer.GetTextExtraValue();
    settings.extraB = layer.GetTextExtraB();
    return settings;
}

std::string TextLayerDerivedName(const char* prefix, const std::string& text)
{
    return std::string(prefix) + " - " + FirstCharacters(text, kNameCharacters);
}

BOOL FitTextLayer(CSprite* layer, CImageDoc* doc)
{
    if (RefuseLargeFont(*layer))
        return FALSE;
    RECT rect;
    if (layer->HasTextPath()) {
        rect = TextOnPathBounds(MakeTextPathRequest(*layer, 0, 0));
        if (rect.right <= rect.left || rect.bottom <= rect.top) {
            AfxMessageBox(kTextFitFailed);
            return FALSE;
        }
        POINT anchor = layer->GetTextAnchor();
        layer->SetTextDrawOrigin(anchor.x, anchor.y);
    } else {
        rect = PlaceText(layer);
    }
    CDibImage* image = RenderMeasuredText(layer, doc, rect);
    if (!image)
        return FALSE;
    image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
    layer->InvalidateOutline();
    return TRUE;
}

CSprite* CImageDoc::CreateTextLayer(const TextLayerSettings& settings, const std::string& text,
                                    int x, int y, BOOL recordUndo)
{
    std::string name = TextLayerDerivedName(kTextLayerName, text);
    std::unique_ptr<CSprite> layer(
        CreateLayerFromImage(nullptr, nullptr, name.c_str(), 100, 0, nullptr, this));
    layer->SetKind(LAYER_KIND_TEXT);
    layer->SetDocument(this);
    StoreSettings(layer.get(), settings);
    layer->SetText(text);
    layer->SetTextAnchor(x, y);
    // Measured and rendered before the group opens, so that a failure records nothing.
    if (RefuseLargeFont(*layer))
        return nullptr;
    RECT rect = PlaceText(layer.get());
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return nullptr;
    if (!RenderMeasuredText(layer.get(), this, rect))
        return nullptr;

    std::string group = TextLayerDerivedName(kUndoTextGroup, text);
    if (recordUndo)
        BeginUndoGroup(group);
    if (m_pFloatingLayer)
        AnchorFloatingLayer(m_pFloatingLayer, TRUE);
    // The view's deselect command always records its step, so a layer made without undo
    // clears the selection itself.
    HWND view = GetImageView();
    if (view && recordUndo)
        SendMessage(view, WM_COMMAND, ID_SELECT_DESELECT);
    if (m_pSelection && !IsSelectionEmpty())
        m_pSelection->Clear(recordUndo);
    CSprite* added = AddLayer(layer.release(), -1, recordUndo, TRUE);
    if (recordUndo)
        EndUndoGroup(group);
    return added;
}

void CImageDoc::ChangeText(CSprite* layer, const TextLayerSettings& settings,
                           const std::string& text, BOOL recordUndo)
{
    if (!layer || !layer->IsTextLayer())
        return;
    bool changed = text != layer->GetText();
    std::string step = TextLayerDerivedName(kUndoChangeText, text);
    // The snapshot leaves the name alone, so a new name is a step of its own in the group.
    bool group = recordUndo && changed;
    if (group)
        BeginUndoGroup(step);
    RecordTextChange(this, layer, step, recordUndo);
    // Typing on in the text dialog records nothing more; the step that made or changed the
    // layer takes the name of the text as it now stands.
    if (changed && !recordUndo)
        for (const char* prefix : {kUndoTextGroup, kUndoChangeText})
            RenameNewestStep(TextLayerDerivedName(prefix, layer->GetText()),
                             TextLayerDerivedName(prefix, text));
    if (changed) {
        if (recordUndo)
            RecordRenameUndo(layer);
        layer->SetName(TextLayerDerivedName(kTextLayerName, text));
        layer->SetText(text);
    }
    if (group)
        EndUndoGroup(step);
    StoreSettings(layer, settings);
    FitTextLayer(layer, this);
}

BOOL CImageDoc::AddCurveToTextLayer(CSprite* layer, const PathRecord* path)
{
    int curveType = 0;
    int position = 0;
    BOOL outline = FALSE;
    if (!layer || !path || !TheDocumentDialogs().askTextPathOptions ||
        !TheDocumentDialogs().askTextPathOptions(curveType, position, outline))
        return FALSE;
    RecordTextChange(this, layer, PathStepName(kUndoAddCurveTo, layer), TRUE);
    layer->SetTextPath(path, curveType, position, outline);
    FitTextLayer(layer, this);
    return TRUE;
}

void CImageDoc::RemoveCurveFromTextLayer(CSprite* layer)
{
    if (!layer)
        return;
    RecordTextChange(this, layer, PathStepName(kUndoRemoveCurveFrom, layer), TRUE);
    layer->ClearTextPath();
    FitTextLayer(layer, this);
}

void CImageDoc::RegisterTextLayerCommands()
{
    OnCommand(ID_LAYER_EDIT_TEXT, [this] {
        if (TheDocumentDialogs().editTextLayer && m_pActiveLayer && m_pActiveLayer->IsTextLayer())
            TheDocumentDialogs().editTextLayer(this);
    });
    OnUpdateCommand(ID_LAYER_EDIT_TEXT, [this](CCmdUI* ui) {
        if (IsCommandLocked(ui))
            return;
        ui->Enable(m_nEditMode == EDIT_MODE_IMAGE && m_pActiveLayer &&
                   m_pActiveLayer->IsTextLayer());
    });
    // The active text layer becomes an image layer of its rendered text, in place.
    OnCommand(ID_LAYER_NEW_IMAGE_LAYER, [this] {
        if (m_pActiveLayer)
            m_pActiveLayer->ConvertTextToImage(this);
    });
    OnUpdateCommand(ID_LAYER_NEW_IMAGE_LAYER, [this](CCmdUI* ui) {
        UpdateLayerCommand(ui);
        if (ui->enabled && !m_pActiveLayer->IsTextLayer())
            ui->Enable(FALSE);
    });
}
