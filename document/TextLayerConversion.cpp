// A text layer made an ordinary image layer of the text image it holds.

#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "res/layer_strings.h"

void CSprite::ConvertTextToImage(CImageDoc* doc)
{
    if (!IsTextLayer())
        return;
    if (doc) {
        doc->BeginUndoGroup(IDS_UNDO_TEXT_TO_IMAGE_LAYER);
        doc->RecordLayerStateUndo(this, IDS_UNDO_TEXT_TO_IMAGE_LAYER);
    }
    // The text image object itself becomes the layer's image.
    delete m_pImage;
    m_pImage = m_pTextImage;
    m_pTextImage = nullptr;
    m_nKind = LAYER_KIND_IMAGE;
    if (doc)
        doc->RecordRenameUndo(this);
    m_strName = kImageFromPrefix + m_strName;
    if (doc)
        doc->EndUndoGroup(IDS_UNDO_TEXT_TO_IMAGE_LAYER);
}
