/*
 * Turns a layer-style command into its settings dialog and registers an opener for each command in
 * the table. When an opener runs, MakeLayerStyleDlg looks the command up, wraps its document
 * method as an EffectRoutine and builds the matching dialog class, which then goes to
 * EffectDlgView::Open with its caption.
 */
#include "dialogs/LayerStyleDialogs.h"

#include <QPointer>

#include "dialogs/EffectDlgView.h"
#include "dialogs/InnerShadowDlg.h"
#include "dialogs/OverlayStyleDlgs.h"
#include "dialogs/SoftStyleDlgs.h"
#include "dialogs/StrokeBevelDlgs.h"
#include "document/ImageDoc.h"
#include "effects/effect_dialogs.h"
#include "effects/layer_style_commands.h"
#include "res/command_ids.h"

namespace {
// Works for a class that derives from CEffectDlg, has a kCaption and takes parent, document and
// routine in that order.
template <class Dlg>
std::unique_ptr<CEffectDlg> Make(CImageDoc* doc, EffectRoutine routine, const char** caption)
{
    *caption = Dlg::kCaption;
    return std::make_unique<Dlg>(nullptr, doc, std::move(routine));
}
} // namespace

std::unique_ptr<CEffectDlg> MakeLayerStyleDlg(UINT commandId, CImageDoc* doc, const char** caption)
{
    const LayerStyleCommand* command = FindLayerStyleCommand(commandId);
    if (!command)
        return nullptr;
    // Captures the member pointer by value and receives the document as an argument at each run,
    // so the routine is not tied to `doc`.
    EffectRoutine routine = [member = command->routine](CImageDoc& d, HWND status,
                                                        CProgressCtrl* progress) {
        return (d.*member)(status, progress) ? TRUE : FALSE;
    };
    switch (commandId) {
    case ID_LAYER_STYLE_COLOR_OVERLAY:
        return Make<CColorOverlayDlg>(doc, std::move(routine), caption);
    case ID_LAYER_STYLE_GRADIENT_OVERLAY:
        return Make<CGradientOverlayDlg>(doc, std::move(routine), caption);
    case ID_LAYER_STYLE_PATTERN_OVERLAY:
        return Make<CPatternOverlayDlg>(doc, std::move(routine), caption);
    case ID_LAYER_STYLE_STROKE:
        return Make<CStrokeDlg>(doc, std::move(routine), caption);
    case ID_LAYER_STYLE_OUTER_GLOW:
        return Make<COuterGlowDlg>(doc, std::move(routine), caption);
    case ID_LAYER_STYLE_INNER_GLOW:
        return Make<CInnerGlowDlg>(doc, std::move(routine), caption);
    case ID_LAYER_STYLE_INNER_SHADOW:
        return Make<CInnerShadowDlg>(doc, std::move(routine), caption);
    case ID_LAYER_STYLE_DROP_SHADOW:
        return Make<COuterShadowDlg>(doc, std::move(routine), caption);
    case ID_LAYER_STYLE_SATIN:
        return Make<CSatinDlg>(doc, std::move(routine), caption);
    case ID_LAYER_STYLE_BEVEL_AND_EMBOSS:
        return Make<CBevelEmbossDlg>(doc, std::move(routine), caption);
    case ID_LAYER_STYLE_3D_PATTERN_BORDER:
        return Make<C3DDlg>(doc, std::move(routine), caption);
    // A command from the table without a case here gives null too, and the caption stays as the
    // caller set it.
    default:
        return nullptr;
    }
}

void RegisterLayerStyleDialogs(QWidget* parent)
{
    // QPointer turns null when the widget is destroyed, so an opener that outlives the parent
    // passes null rather than a dangling pointer.
    QPointer<QWidget> owner(parent);
    for (const LayerStyleCommand& command : LayerStyleCommands()) {
        SetEffectDialogOpener(command.id, [owner](CImageDoc& doc, UINT id) {
            const char* caption = "";
            if (std::unique_ptr<CEffectDlg> dlg = MakeLayerStyleDlg(id, &doc, &caption))
                EffectDlgView::Open(std::move(dlg), caption, owner.data());
        });
    }
}
