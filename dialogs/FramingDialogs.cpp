#include "dialogs/FramingDialogs.h"

#include <QPointer>

#include "dialogs/EffectDlgView.h"
#include "dialogs/FrameDlgs.h"
#include "dialogs/GrainPatternDlgs.h"
#include "dialogs/ShadowReflectionDlgs.h"
#include "dialogs/TextEffectDlgs.h"
#include "document/ImageDoc.h"
#include "effects/effect_dialogs.h"
#include "res/command_ids.h"

namespace {
using Apply = int (CImageDoc::*)(HWND, CProgressCtrl*);

template <class Dlg>
std::unique_ptr<CEffectDlg> Make(CImageDoc* doc, Apply apply, const char** caption)
{
    *caption = Dlg::kCaption;
    return std::make_unique<Dlg>(nullptr, doc, [apply](CImageDoc& d, HWND status,
                                                        CProgressCtrl* progress) {
        return (d.*apply)(status, progress) ? TRUE : FALSE;
    });
}

constexpr UINT kCommands[] = {ID_FILTER_FRAME_AND_BORDER,
                              ID_FILTER_BEVEL_FRAME,
                              ID_EFFECT_PHOTO_FRAME_WITH_OPTIONAL_TITLE,
                              ID_EFFECT_WATERMARK,
                              ID_EFFECT_PHOTO_DROP_SHADOW_WITH_OPTIONAL_ROUND_CORNERS,
                              ID_EFFECT_PERSPECTIVE_REFLECTION,
                              ID_EFFECT_TEXTURIZER};

bool HasNoParent(UINT commandId)
{
    return commandId == ID_FILTER_FRAME_AND_BORDER || commandId == ID_FILTER_BEVEL_FRAME;
}
} // namespace

std::unique_ptr<CEffectDlg> MakeFramingDlg(UINT commandId, CImageDoc* doc, const char** caption)
{
    switch (commandId) {
    case ID_FILTER_FRAME_AND_BORDER:
        return Make<CFrameDlg>(doc, &CImageDoc::ApplyFrame, caption);
    case ID_FILTER_BEVEL_FRAME:
        return Make<CBevelDlg>(doc, &CImageDoc::ApplyBevelFrame, caption);
    case ID_EFFECT_PHOTO_FRAME_WITH_OPTIONAL_TITLE:
        return Make<CPhotoFrameDlg>(doc, &CImageDoc::ApplyPhotoFrame, caption);
    case ID_EFFECT_WATERMARK:
        return Make<CWatermarkDlg>(doc, &CImageDoc::ApplyWatermark, caption);
    case ID_EFFECT_PHOTO_DROP_SHADOW_WITH_OPTIONAL_ROUND_CORNERS:
        return Make<CDropShadowDlg>(doc, &CImageDoc::ApplyPhotoDropShadow, caption);
    case ID_EFFECT_PERSPECTIVE_REFLECTION:
        return Make<CReflectionDlg>(doc, &CImageDoc::ApplyPerspectiveReflection, caption);
    case ID_EFFECT_TEXTURIZER:
        return Make<CTexturizerDlg>(doc, &CImageDoc::ApplyTexturizer, caption);
    default:
        return nullptr;
    }
}

void RegisterFramingDialogs(QWidget* parent)
{
    QPointer<QWidget> owner(parent);
    for (const UINT id : kCommands) {
        SetEffectDialogOpener(id, [owner](CImageDoc& doc, UINT commandId) {
            const char* caption = "";
            if (std::unique_ptr<CEffectDlg> dlg = MakeFramingDlg(commandId, &doc, &caption))
                EffectDlgView::Open(std::move(dlg), caption,
                                    HasNoParent(commandId) ? nullptr : owner.data());
        });
    }
}
