/*
 * Connects filter commands to the dialogs they open. RegisterFilterDialogs installs one shared
 * opener for the table-driven commands; when run, it has MakeFilterDlg build the logic object and
 * its caption, then hands both to EffectDlgView, which takes ownership. Red-eye removal and
 * lighting have openers of their own and do not pass through MakeFilterDlg.
 */
#include "dialogs/FilterDialogs.h"

#include <QPointer>

#include "dialogs/EffectDlgView.h"
#include "dialogs/LightingDlgView.h"
#include "dialogs/NoiseBlurEmbossDlgs.h"
#include "dialogs/OneValueDlgs.h"
#include "dialogs/RemoveRedEyesDlgView.h"
#include "dialogs/ShadowHighlightDlg.h"
#include "dialogs/SmartSharpenDlg.h"
#include "document/ImageDoc.h"
#include "effects/effect_dialogs.h"
#include "res/command_ids.h"

namespace {
// The command and filter type of each one-value dialog.
struct TypedCommand {
    UINT id;
    UINT type;
};

constexpr TypedCommand kWholeCommands[] = {
    {ID_FILTER_MEDIAN, 0}, {ID_FILTER_EMBOSS_3D, 1},    {ID_FILTER_TWIRL, 2},
    {ID_FILTER_SMOOTH, 3}, {ID_FILTER_OIL_PAINT, 4},    {ID_FILTER_WAVE, 5},
    {ID_FILTER_SPREAD, 6}, {ID_FILTER_ROUND_CORNERS, 7}, {ID_FILTER_SELECTIVE_SHARPENING, 8},
};

// The types skip 1, so they are values for the constructor and not positions in this table. They
// also overlap those above: 2 is twirl there and sharpen here.
constexpr TypedCommand kRealCommands[] = {
    {ID_FILTER_GAUSSIAN_BLUR, 0}, {ID_FILTER_SHARPEN, 2},       {ID_FILTER_UNSHARP_MASK, 3},
    {ID_FILTER_SOLARIZE, 4},      {ID_FILTER_PINCH, 5},         {ID_FILTER_DETECT_EDGES, 6},
    {ID_FILTER_CHARCOAL, 7},      {ID_FILTER_SELECTIVE_BLUR, 8},
};

// Keep this list in step with the switch in MakeFilterDlg. A command listed only here opens
// nothing, and one with only a case there gets no opener.
constexpr UINT kOtherCommands[] = {ID_FILTER_ADD_NOISE,  ID_FILTER_MOTION_BLUR,
                                   ID_FILTER_EMBOSS,     ID_FILTER_BUMP_MAP,
                                   ID_FILTER_SMART_SHARPEN, ID_ADJUST_SHADOWS_HIGHLIGHTS};

// For classes whose caption comes from the object. It is read before the return, which moves the
// dialog out of dlg.
template <class Dlg> std::unique_ptr<CEffectDlg> Make(std::unique_ptr<Dlg> dlg, const char** caption)
{
    *caption = dlg->Caption();
    return dlg;
}

template <class Dlg> std::unique_ptr<CEffectDlg> MakeFixed(CImageDoc* doc, const char** caption)
{
    *caption = Dlg::kCaption;
    return std::make_unique<Dlg>(nullptr, doc);
}
} // namespace

std::unique_ptr<CEffectDlg> MakeFilterDlg(UINT commandId, CImageDoc* doc, const char** caption)
{
    // ID_FILTER_TWIRL matches here and gives a COneValueDlg of type 2; ID_FILTER_SHARPEN falls
    // through to the next loop and gives a COneValueFloatDlg of type 2.
    for (const TypedCommand& c : kWholeCommands)
        if (c.id == commandId)
            return Make(std::make_unique<COneValueDlg>(nullptr, doc, c.type), caption);
    for (const TypedCommand& c : kRealCommands)
        if (c.id == commandId)
            return Make(std::make_unique<COneValueFloatDlg>(nullptr, doc, c.type), caption);
    switch (commandId) {
    case ID_FILTER_ADD_NOISE:
        return MakeFixed<CAddNoiseDlg>(doc, caption);
    case ID_FILTER_MOTION_BLUR:
        return MakeFixed<CMotionBlurDlg>(doc, caption);
    case ID_FILTER_EMBOSS:
        // Emboss and bump map share one class, told apart by the last argument, 0 or 1.
        return Make(std::make_unique<CEmbossDlg>(nullptr, doc, 0), caption);
    case ID_FILTER_BUMP_MAP:
        return Make(std::make_unique<CEmbossDlg>(nullptr, doc, 1), caption);
    case ID_FILTER_SMART_SHARPEN:
        return MakeFixed<CNGDialog>(doc, caption);
    case ID_ADJUST_SHADOWS_HIGHLIGHTS:
        return MakeFixed<CShadowHighlightDlg>(doc, caption);
    default:
        // *caption is left as it was, so the caller must test the result first.
        return nullptr;
    }
}

void RegisterFilterDialogs(QWidget* parent)
{
    // The openers outlive this call, so they hold a QPointer: once the parent is destroyed it
    // reads as null instead of dangling.
    QPointer<QWidget> owner(parent);
    auto open = [owner](CImageDoc& doc, UINT commandId) {
        const char* caption = "";
        if (std::unique_ptr<CEffectDlg> dlg = MakeFilterDlg(commandId, &doc, &caption))
            EffectDlgView::Open(std::move(dlg), caption, owner.data());
    };
    for (const TypedCommand& c : kWholeCommands)
        SetEffectDialogOpener(c.id, open);
    for (const TypedCommand& c : kRealCommands)
        SetEffectDialogOpener(c.id, open);
    for (const UINT id : kOtherCommands)
        SetEffectDialogOpener(id, open);
    SetEffectDialogOpener(ID_ADJUST_REMOVE_RED_EYE, [owner](CImageDoc& doc, UINT) {
        RemoveRedEyesDlgView::Open(std::make_unique<RemoveRedEyesDlg>(nullptr, &doc),
                                   owner.data());
    });
    // Modal: it runs on the active image and returns when it ends.
    SetEffectDialogOpener(ID_EFFECT_LIGHTING, [owner](CImageDoc& doc, UINT) {
        // Without an active image the command does nothing.
        if (CDibImage* image = doc.GetActiveImage())
            RunLightingDialog(doc, *image, owner.data());
    });
}
