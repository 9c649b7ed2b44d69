#pragma once
// Brightness and contrast: every colour channel through one lookup table, previewed and
// committed through an image map as one undo step "Brightness/Contrast". The adjustment panel
// drives the headless state; a dialog state has an AdjustmentDialog.

#include "platform/win_types.h"

class AdjustmentDialog;
class CDibImage;
class CImageDoc;
class ToolView;
struct ImageMap;
struct Lut;

struct BrightnessContrastState {
    AdjustmentDialog* dialog = nullptr; // null in the headless state
    CDibImage* image = nullptr;         // not owned
    ImageMap* image_map = nullptr;      // open adjustment; null between adjustments
    double brightness = 0;              // -255..255; the table takes brightness / 255
    double contrast = 0;                // -127..127; the table takes contrast / 127
    BYTE preview = 0;                   // 1: every change previews at once
    int headless = 0;
    Lut* lut = nullptr; // owned
};

// The adjustment panel's state, made by the first brightness_contrast_begin.
extern BrightnessContrastState* g_brightnessContrastHeadless;

// A state with its own Lut; freed with brightness_contrast_state_free, which frees an open
// map keeping the pixels as they are.
BrightnessContrastState* brightness_contrast_state_new(AdjustmentDialog* dialog);
void brightness_contrast_state_free(BrightnessContrastState* state);

// Starts an adjustment of `image` (null: the document's active image) on `state`: preview
// on, both values 0, a map with `undoLabel` (0 records no step). An adjustment still open on
// the state is committed first, so no map is left behind with undo recording off. Returns
// the new map.
ImageMap* brightness_contrast_start(BrightnessContrastState* state, ToolView* view, CImageDoc* doc,
                                    CDibImage* image, UINT undoLabel);
// brightness_contrast_start on the headless state (made on first use), with the label
// "Brightness/Contrast" only `withUndo`.
ImageMap* brightness_contrast_begin(ToolView* view, CImageDoc* doc, CDibImage* image,
                                    BOOL withUndo);
// Frees the headless state (the panel's window is going), keeping the pixels.
void brightness_contrast_end_headless();

// Nothing for a null state or an unchanged value; else stores it and previews when the
// preview flag is set.
void brightness_contrast_set_brightness(int value, BrightnessContrastState* state);
void brightness_contrast_set_contrast(int value, BrightnessContrastState* state);
void brightness_contrast_set_preview(BrightnessContrastState* state, BYTE preview);
void brightness_contrast_preview(BrightnessContrastState* state);
// Applies the current values once more and keeps them as one step. Null does nothing.
void brightness_contrast_commit(BrightnessContrastState* state, BOOL force);
// Puts the pixels back. Null does nothing.
void brightness_contrast_cancel(BrightnessContrastState* state);
