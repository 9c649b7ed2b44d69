// The one-click corrections of the active image: black and white, invert, auto contrast, auto
// stretch channels, equalize, reduce noise, auto gamma and auto colour. Each runs through one
// frame that filters the whole image, or a copy of the selection's bounds written back
// through the selection, as one undo step. Auto Levels and Auto Local Contrast run routines
// of the levels above the document, which register them.

#include "document/ImageDoc.h"
#include "document/effect_roads.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "platform/status.h"
#include "res/adjust_strings.h"
#include "res/command_ids.h"
#include "res/image_strings.h"

namespace {

// Runs each correction along one path: a menu handler calls an Apply method, which calls
// RunSelectionFilter, and the frame there calls back a small function that performs one operation
// on a CDibImage. Reduce noise has no Apply method and goes from its handler straight to
// RunSelectionFilter. The small functions share one signature, so the frame need not know which
// correction it runs. The frame's result travels back to the handler, which shows a message when
// it is zero.
constexpr UINT IDS_UNDO_BLACK_AND_WHITE = 1005;
constexpr UINT IDS_UNDO_INVERT = 1006;
constexpr UINT IDS_UNDO_EQUALIZE = 1032;
constexpr UINT IDS_UNDO_AUTO_CONTRAST = 1098;
constexpr UINT IDS_UNDO_AUTO_STRETCH_CHANNELS = 1099;
constexpr UINT IDS_UNDO_REDUCE_NOISE = 58009;
constexpr UINT IDS_REDUCE_NOISE_FAILED = 58020;  // "Failed to reduce noise"

constexpr char kNoActiveLayer[] = "No active layer!";

// The progress control stays unnamed where the operation is not given one; reduce_noise alone
// passes it on.
bool black_and_white(CDibImage& image, CProgressCtrl*)
{
    return image.Desaturate();
}
bool invert(CDibImage& image, CProgressCtrl*)
{
    return image.Invert(nullptr, FALSE);
}
bool auto_contrast(CDibImage& image, CProgressCtrl*)
{
    return image.AutoContrast();
}
bool stretch_channels(CDibImage& image, CProgressCtrl*)
{
    // The frame has already cut out the selection's bounds: no document narrows it further.
    return image.AutoStretchChannels(nullptr, nullptr);
}
bool equalize(CDibImage& image, CProgressCtrl*)
{
    return image.Equalize();
}
bool reduce_noise(CDibImage& image, CProgressCtrl* progress)
{
    return image.ReduceNoise(progress);
}
bool auto_gamma(CDibImage& image, CProgressCtrl*)
{
    return image.AutoGamma(FALSE);
}
bool auto_color(CDibImage& image, CProgressCtrl*)
{
    return image.AutoColor(FALSE);
}

// Runs a worker and shows its message when it fails.
void run_or_report(BOOL ran, const char* failure)
{
    // The worker has already run by this point, because its call is the argument; only its result
    // arrives here.
    if (!ran)
        AfxMessageBox(failure, MB_OK);
}

} // namespace

// Gives each command a handler and an enabling rule under the same id, so a new correction needs
// an entry in both groups. The lambdas hold a bare this and must not be called once the document
// is gone.
void CImageDoc::RegisterCorrectionCommands()
{
    OnCommand(ID_ADJUST_BLACK_AND_WHITE, [this] {
        run_or_report(ApplyBlackAndWhite(), "Failed to convert the image to grayscale");
    });
    OnCommand(ID_ADJUST_INVERT,
              [this] { run_or_report(ApplyInvert(), "Failed to invert the image"); });
    OnCommand(ID_ADJUST_AUTO_CONTRAST, [this] {
        GetActiveImage();
        // RunSelectionFilter prepares the layer too, but a refusal there counts as a failure.
        // Asking first lets a refusal end here without the failure message.
        if (PrepareActiveLayer(1))
            run_or_report(ApplyAutoContrast(), "Failed to auto contrast image");
    });
    OnCommand(ID_ADJUST_AUTO_STRETCH_CHANNELS, [this] {
        if (!GetActiveLayerImage()) {
            AfxMessageBox(kNoActiveLayer, MB_OK);
            return;
        }
        if (PrepareActiveLayer(1))
            run_or_report(ApplyAutoStretchChannels(), "Failed to auto stretch channels");
    });
    OnCommand(ID_ADJUST_EQUALIZE,
              [this] { run_or_report(ApplyEqualize(), "Failed to equalize image"); });
    OnCommand(ID_FILTER_REDUCE_NOISE, [this] {
        if (!RunSelectionFilter(IDS_UNDO_REDUCE_NOISE, false, reduce_noise))
            AfxMessageBox(IDS_REDUCE_NOISE_FAILED, MB_OK);
    });
    OnCommand(ID_ADJUST_AUTO_GAMMA, [this] {
        if (!GetActiveLayerImage()) {
            AfxMessageBox(kNoActiveLayer, MB_OK);
            return;
        }
        run_or_report(ApplyAutoGamma(), "Failed auto gamma command.");
    });
    OnCommand(ID_ADJUST_AUTO_COLOR, [this] {
        // Without a layer this command ends silently, where auto gamma and auto stretch channels
        // show kNoActiveLayer.
        if (GetActiveLayerImage())
            run_or_report(ApplyAutoColor(), "Failed to apply auto color balance");
    });

    const auto activeLayer = [this](CCmdUI* ui) { UpdateActiveLayerCommand(ui); };
    const auto layerPixels = [this](CCmdUI* ui) { UpdateLayerPixelCommand(ui); };
    const auto layer = [this](CCmdUI* ui) { UpdateLayerCommand(ui); };
    OnUpdateCommand(ID_ADJUST_BLACK_AND_WHITE, layer);
    OnUpdateCommand(ID_ADJUST_AUTO_GAMMA, layer);
    OnUpdateCommand(ID_ADJUST_AUTO_COLOR, layer);
    OnUpdateCommand(ID_ADJUST_INVERT, activeLayer);
    OnUpdateCommand(ID_ADJUST_AUTO_CONTRAST, activeLayer);
    OnUpdateCommand(ID_ADJUST_EQUALIZE, activeLayer);
    OnUpdateCommand(ID_ADJUST_AUTO_STRETCH_CHANNELS, layerPixels);
    OnUpdateCommand(ID_FILTER_REDUCE_NOISE, layerPixels);
}

int CImageDoc::ApplyAutoGamma()
{
    return RunSelectionFilter(IDS_AUTO_GAMMA, true, auto_gamma);
}

int CImageDoc::ApplyAutoColor()
{
    return RunSelectionFilter(IDS_AUTO_COLOR, true, auto_color);
}

BOOL CImageDoc::ApplyBlackAndWhite()
{
    return RunSelectionFilter(IDS_UNDO_BLACK_AND_WHITE, false, black_and_white);
}

BOOL CImageDoc::ApplyInvert()
{
    return RunSelectionFilter(IDS_UNDO_INVERT, false, invert);
}

BOOL CImageDoc::ApplyAutoContrast()
{
    return RunSelectionFilter(IDS_UNDO_AUTO_CONTRAST, false, auto_contrast);
}

BOOL CImageDoc::ApplyAutoStretchChannels()
{
    return RunSelectionFilter(IDS_UNDO_AUTO_STRETCH_CHANNELS, true, stretch_channels);
}

BOOL CImageDoc::ApplyEqualize()
{
    return RunSelectionFilter(IDS_UNDO_EQUALIZE, false, equalize);
}

// layerPixels picks the image: true takes GetActiveLayerImage, as for auto gamma, auto colour and
// auto stretch channels; false takes GetActiveImage, as for invert. filter is a plain function
// pointer, so a lambda with captures cannot be passed. When the layer cannot be prepared the
// result is FALSE and no filter runs.
BOOL CImageDoc::RunSelectionFilter(UINT undoNameId, bool layerPixels,
                                   bool (*filter)(CDibImage&, CProgressCtrl*))
{
    BeginImageCommand(3);
    if (!PrepareActiveLayer(1))
        return FALSE;
    // The image is looked up only after PrepareActiveLayer, so the frame gets the one in place
    // once preparation is done.
    CDibImage* image = layerPixels ? GetActiveLayerImage() : GetActiveImage();
    const EffectSteps steps{undoNameId};
    return effect_apply_in_place(
        *this, image, steps,
        [filter](CDibImage& work, CProgressCtrl* progress) {
            return filter(work, progress) ? TRUE : FALSE;
        },
        nullptr, nullptr);
}
