#pragma once
// The dialogs that document commands ask their values from. The document side shows no
// windows: the application installs these; a command whose dialog is missing stays disabled.

#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"

class CImageDoc;

// What the "New Image" dialog in its layer form chose.
struct NewLayerRequest {
    int width = 0;
    int height = 0;
    int content = 0; // 1 the foreground colour, 2 the background colour, 3 transparent, else white
    std::string name;
};

// New layer contents.
inline constexpr int NEW_LAYER_FOREGROUND = 1;
inline constexpr int NEW_LAYER_BACKGROUND = 2;
inline constexpr int NEW_LAYER_TRANSPARENT = 3;

// What the "Canvas Size" dialog chose.
struct CanvasSizeRequest {
    int width = 0;
    int height = 0;
    int content = 0;  // 0 white, 1 the background colour
    int position = 0; // where the old canvas sits: column position / 3, row position % 3
    BOOL allLayers = TRUE;
};

// What the "Resize" dialog chose.
struct ScaleImageRequest {
    int width = 0;
    int height = 0;
    int resolution = 0; // pixels per inch
    int quality = 0;    // the interpolation
};

// What the "Trim" dialog chose.
struct TrimRequest {
    int basis = 0;     // kTrim* of the trim search
    int sides = 0;     // kTrimTop | kTrimBottom | ...
    int tolerance = 0; // 0-200
};

// What the "Fill" dialog chose.
struct FillRequest {
    int content = 0;    // FILL_CONTENT_*
    COLORREF color = 0; // the chosen colour of FILL_CONTENT_CHOSEN
    int opacity = 100;  // percent
    int paintMode = 0;  // LayerMode
};

// Fill contents, in the dialog's order.
inline constexpr int FILL_CONTENT_WHITE = 0;
inline constexpr int FILL_CONTENT_BLACK = 1;
inline constexpr int FILL_CONTENT_CHOSEN = 2;
inline constexpr int FILL_CONTENT_FOREGROUND = 3;
inline constexpr int FILL_CONTENT_BACKGROUND = 4;
inline constexpr int FILL_CONTENT_PATTERN = 5;
inline constexpr int FILL_CONTENT_TRANSPARENT = 6;

struct DocumentDialogs {
    // The "New Image" dialog for a layer of `doc`, preset to the canvas size; FALSE when
    // cancelled.
    BOOL (*askNewLayer)(CImageDoc& doc, NewLayerRequest& request) = nullptr;
    // The name dialog titled "Get Layer Name", preset to `name`; FALSE when cancelled.
    BOOL (*askLayerName)(std::string& name) = nullptr;
    // Quick Mask Options, preset to the overlay opacity (percent) and colour.
    BOOL (*askQuickMaskOptions)(int& opacityPercent, COLORREF& color) = nullptr;
    // The "New Guide" dialog: orientation 0 horizontal, 1 vertical, and a position up to
    // `upperBound`.
    BOOL (*askNewGuide)(int upperBound, int& orientation, int& position) = nullptr;
    // "Canvas Size" for a width x height canvas at `resolution` pixels per inch.
    BOOL (*askCanvasSize)(int width, int height, int resolution, CanvasSizeRequest& request) =
        nullptr;
    // "Resize" for a width x height canvas whose file has `fileSize` bytes (0: none).
    BOOL (*askScaleImage)(int width, int height, unsigned fileSize, int resolution,
                          ScaleImageRequest& request) = nullptr;
    // "Fit Image": TRUE when the box the settings now hold is to be fitted.
    BOOL (*askFitImage)() = nullptr;
    BOOL (*askTrim)(TrimRequest& request) = nullptr;
    // "Panorama": TRUE when the layers are to be blended by the settings it now holds.
    BOOL (*askPanorama)() = nullptr;
    // "Text on Path": how text follows a curve, preset from and stored to its settings.
    BOOL (*askTextPathOptions)(int& curveType, int& position, BOOL& outline) = nullptr;
    // "Fill" for the document, preset from its settings; FALSE when cancelled.
    BOOL (*askFill)(const CImageDoc& doc, FillRequest& request) = nullptr;
    // Runs the "Layer Location" dialog on the document's active layer until it closes.
    void (*runLayerLocation)(CImageDoc& doc) = nullptr;
    // Opens the text dialog on the document's active text layer ("Edit Text").
    void (*editTextLayer)(CImageDoc* doc) = nullptr;
    // Shows a document made by a command (a duplicate) in a new window.
    BOOL (*openDocumentWindow)(std::unique_ptr<CImageDoc> doc) = nullptr;
    // Creates the modeless "Collage" dialog on the document and shows it; the dialog lives
    // on by itself.
    void (*openCollage)(CImageDoc* doc) = nullptr;
    // Creates the modeless filters browser on the document, in styles mode when `styles` is
    // set, and shows it; it lives on by itself.
    void (*openFilterBrowser)(CImageDoc* doc, BOOL styles) = nullptr;
    // Creates the modeless batch dialog over the documents and shows it.
    void (*openBatch)(const std::vector<CImageDoc*>& documents) = nullptr;
};

// The program's one set; change it in place.
DocumentDialogs& TheDocumentDialogs();
