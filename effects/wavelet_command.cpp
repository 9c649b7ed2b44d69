/*
 * Handles one menu command from question to result. It needs a registered asker and an active
 * layer image, takes the number of scales from the asker, and runs the decomposition inside an
 * undo group, so that one undo step covers the new layers.
 */
#include "effects/wavelet_command.h"

#include "document/DocumentPalettes.h"
#include "document/ImageDoc.h"
#include "document/wavelet_decompose.h"
#include "effects/effect_dialogs.h"
#include "document/last_filter.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "platform/status.h"
#include "res/command_ids.h"
#include "res/image_strings.h"

void RunWaveletDecompose(CImageDoc& doc)
{
    const WaveletScalesAsker* ask = FindWaveletScalesAsker();
    doc.PrepareActiveLayer();
    CDibImage* image = doc.GetActiveLayerImage();
    if (!ask || !image)
        return;
    // Set before the question, so a cancelled question still leaves this as the last filter
    // command.
    g_nLastFilterCommand = ID_EFFECT_WAVELET_DECOMPOSE;
    int scales = 0;
    if (!(*ask)(scales))
        return;
    CWaitCursor wait;
    // The new layers are the result: the user should see them arrive.
    ShowDocumentPalette(DocumentPalette::Layers);
    doc.BeginUndoGroup(IDS_WAVELET_DECOMPOSE);
    const BOOL done = WaveletDecompose(*image, &doc, nullptr, scales, TRUE);
    // Closed on failure too, because UndoLast below has to find a finished group to take back.
    doc.EndUndoGroup(IDS_WAVELET_DECOMPOSE);
    if (!done) {
        AfxMessageBox(IDS_IMAGE_LOW_MEMORY);
        doc.UndoLast(TRUE, TRUE, nullptr);
    }
}
