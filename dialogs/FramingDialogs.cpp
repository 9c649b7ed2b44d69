/*
 * Ties seven framing and photo effect commands to their dialogs. RegisterFramingDialogs hands the
 * command list, the factory and the parent rule to the shared opener code; the factory pairs a
 * dialog class with the CImageDoc method it runs. A new command needs both an entry in the list
 * and a case in the switch, since neither is derived from the other.
 */
#include "dialogs/FramingDialogs.h"

#include "dialogs/EffectDlgOpeners.h"
#include "dialogs/FrameDlgs.h"
#include "dialogs/GrainPatternDlgs.h"
#include "dialogs/ShadowReflectionDlgs.h"
#include "dialogs/TextEffectDlgs.h"
#include "document/ImageDoc.h"
#include "res/command_ids.h"

namespace {
constexpr UINT kCommands[] = {ID_FILTER_FRAME_AND_BORDER,
                              ID_FILTER_BEVEL_FRAME,
                              ID_EFFECT_PHOTO_FRAME_WITH_OPTIONAL_TITLE,
                              ID_EFFECT_WATERMARK,
                              ID_EFFECT_PHOTO_DROP_SHADOW_WITH_OPTIONAL_ROUND_CORNERS,
                              ID_EFFECT_PERSPECTIVE_REFLECTION,
                              ID_EFFECT_TEXTURIZER};

// Passed as a callback beside the parent widget, so the choice is made per command id: true for
// the two frame dialogs, false for the other five.
bool HasNoParent(UINT commandId)
{
    return commandId == ID_FILTER_FRAME_AND_BORDER || commandId == ID_FILTER_BEVEL_FRAME;
}
} // namespace

std::unique_ptr<CEffectDlg> MakeFramingDlg(UINT commandId, CImageDoc* doc, const char** caption)
{
    switch (commandId) {
    case ID_FILTER_FRAME_AND_BORDER:
        return MakeRoutineDlg<CFrameDlg>(doc, &CImageDoc::ApplyFrame, caption);
    case ID_FILTER_BEVEL_FRAME:
        return MakeRoutineDlg<CBevelDlg>(doc, &CImageDoc::ApplyBevelFrame, caption);
    case ID_EFFECT_PHOTO_FRAME_WITH_OPTIONAL_TITLE:
        return MakeRoutineDlg<CPhotoFrameDlg>(doc, &CImageDoc::ApplyPhotoFrame, caption);
    case ID_EFFECT_WATERMARK:
        return MakeRoutineDlg<CWatermarkDlg>(doc, &CImageDoc::ApplyWatermark, caption);
    case ID_EFFECT_PHOTO_DROP_SHADOW_WITH_OPTIONAL_ROUND_CORNERS:
        return MakeRoutineDlg<CDropShadowDlg>(doc, &CImageDoc::ApplyPhotoDropShadow, caption);
    case ID_EFFECT_PERSPECTIVE_REFLECTION:
        return MakeRoutineDlg<CReflectionDlg>(doc, &CImageDoc::ApplyPerspectiveReflection, caption);
    case ID_EFFECT_TEXTURIZER:
        return MakeRoutineDlg<CTexturizerDlg>(doc, &CImageDoc::ApplyTexturizer, caption);
    // An id without a case yields null and leaves the caption unwritten, so test the result before
    // reading the caption.
    default:
        return nullptr;
    }
}

void RegisterFramingDialogs(QWidget* parent)
{
    RegisterEffectDlgOpeners(kCommands, &MakeFramingDlg, parent, &HasNoParent);
}
