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
    g_nLastFilterCommand = ID_EFFECT_WAVELET_DECOMPOSE;
    int scales = 0;
    if (!(*ask)(scales))
        return;
    CWaitCursor wait;
    // The new layers are the result: the user should see them arrive.
    ShowDocumentPalette(DocumentPalette::Layers);
    CUndoDoc* step = doc.BeginUndoGroup(IDS_WAVELET_DECOMPOSE);
    if (!WaveletDecompose(*image, &doc, nullptr, scales, TRUE)) {
        AfxMessageBox(IDS_IMAGE_LOW_MEMORY);
        // Taken back while still open: the layers added so far go, and no Redo is left of
        // a step that never was.
        if (step)
            doc.UndoLast(TRUE, FALSE, step);
        return;
    }
    doc.EndUndoGroup(IDS_WAVELET_DECOMPOSE);
}
