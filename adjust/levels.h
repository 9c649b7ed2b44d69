#pragma once
// Levels: each colour channel remapped through a low and high input, a gamma and a low and
// high output, previewed and committed through an image map as one undo step "Level".
// Channels are numbered 0 value (applied after the colour channel), 1 red, 2 green, 3 blue,
// 4 alpha. Colours given to these operations are the bytes blue, green, red (and alpha).

#include "platform/win_types.h"

class CDibImage;
class CImageDoc;
class ToolView;
class LevelsToolDialog;
struct Histogram;
struct HistogramWidget;
struct ImageMap;
struct Lut;

inline constexpr int kLevelsChannels = 5;
inline constexpr double kLevelsMinGamma = 0.1;
inline constexpr double kLevelsMaxGamma = 10.0;

// A stored level as the tables and handles take it: a loaded settings file may hold any
// integer, and one beyond 0..255 counts as the nearest end.
inline int levels_usable_level(int value)
{
    return value < 0 ? 0 : value > 255 ? 255 : value;
}

// What levels_update refreshes in the dialog besides the Lut.
inline constexpr int LEVELS_UPDATE_LOW_INPUT = 0x1;
inline constexpr int LEVELS_UPDATE_GAMMA = 0x2;
inline constexpr int LEVELS_UPDATE_HIGH_INPUT = 0x4;
inline constexpr int LEVELS_UPDATE_LOW_OUTPUT = 0x8;
inline constexpr int LEVELS_UPDATE_HIGH_OUTPUT = 0x10;
inline constexpr int LEVELS_UPDATE_INPUT_GRADIENT = 0x20;
inline constexpr int LEVELS_UPDATE_OUTPUT_GRADIENT = 0x40;
inline constexpr int LEVELS_UPDATE_INPUT_HANDLES = 0x80;
inline constexpr int LEVELS_UPDATE_OUTPUT_HANDLES = 0x100;
inline constexpr int LEVELS_UPDATE_DRAW = 0x200;
inline constexpr int LEVELS_UPDATE_ALL = 0xFFF;

// The handles of the two strips, in the order of the active slider.
enum LevelsSlider { kLowInputSlider, kGammaSlider, kHighInputSlider, kLowOutputSlider,
                    kHighOutputSlider };

struct LevelsState {
    LevelsToolDialog* dialog = nullptr; // null for dialog-less states
    HistogramWidget* widget = nullptr;  // the dialog's histogram view; owned
    Histogram* histogram = nullptr; // the document's, weighted by the selection
    CDibImage* image = nullptr;     // the image being changed
    int headless = 0;               // 1 without a dialog
    ImageMap* image_map = nullptr;  // open map; null after commit or cancel
    int color = 1;                  // every image counts as a colour image
    int channel = 0;                // the channel the dialog edits
    int low_input[kLevelsChannels];
    double gamma[kLevelsChannels];
    int high_input[kLevelsChannels];
    int low_output[kLevelsChannels];
    int high_output[kLevelsChannels];
    BYTE preview = 0; // 1: every change previews at once (dialog-less states)
    int active_slider = kLowInputSlider;  // the handle being dragged
    int slider_positions[kLevelsChannels] = {0, 128, 256, 0, 256}; // strip pixels, 0..256
    BYTE transfers[kLevelsChannels][256] = {}; // input range and gamma only, per channel
    Lut* lut = nullptr;
    ToolView* view = nullptr;
};

// A state with its own Lut and histogram, every channel at its defaults; freed with
// levels_state_free, which also frees an open map without restoring anything.
LevelsState* levels_state_new(int headless);
void levels_state_free(LevelsState* state);
// Low input 0, gamma 1.0, high input 255, low output 0, high output 255.
void levels_channel_defaults(LevelsState* state, int channel);

// (Re)starts the adjustment panel's state on the document's active image, with preview on;
// made on the first call and kept until levels_end_without_dialog.
LevelsState* levels_begin_without_dialog(ToolView* view, CImageDoc* document);
// Frees the panel's state and its map, keeping the pixels as they are.
void levels_end_without_dialog();

// Rebuilds the Lut from the five arrays for the image's bytes per pixel, plus one with an
// alpha plane; with a dialog, then refreshes the parts named by `flags` (LEVELS_UPDATE_*).
void levels_update(LevelsState* state, int flags = 0);
// Applies the Lut through the open map.
void levels_preview(LevelsState* state);
// Keeps the result as one undo step, applying the Lut first when preview is off or `force`
// is set. A null state does nothing.
void levels_commit(LevelsState* state, BOOL force);
// Puts the pixels back. A null state does nothing.
void levels_cancel(LevelsState* state);
void levels_set_preview(LevelsState* state, BYTE preview);
// Gamma of red, green and blue; previews when preview is on. A null state does nothing.
void levels_set_gamma_first_three(double gamma, LevelsState* state);

// Setters of the current channel; each returns TRUE when the value changed, so that the
// dialog previews. Inputs are clamped to keep low <= high; outputs are taken as they are (a
// low output above the high output inverts). The gamma is kept at the levels file's precision.
BOOL levels_set_low_input(LevelsState* state, int value);
BOOL levels_set_high_input(LevelsState* state, int value);
BOOL levels_set_gamma(LevelsState* state, double value);
BOOL levels_set_low_output(LevelsState* state, int value);
BOOL levels_set_high_output(LevelsState* state, int value);

// Auto: the value channel back to its defaults, red, green and blue stretched so that about
// 1 % of the pixels clip at each end.
void levels_auto(LevelsState* state);
// Value, red, green and blue back to their defaults; alpha keeps its values.
void levels_reset(LevelsState* state);
// Input range of one channel from the histogram (about 1 % clipped at each end), gamma 1 and
// full output; an empty histogram gives inputs 0 and 0.
void levels_stretch_channel(LevelsState* state, const Histogram* histogram, int channel);
// The component that `channel` reads of a colour: the largest of red, green and blue for the
// value channel, else its own byte.
int levels_input_from_color(int channel, const BYTE* color);
// Eyedroppers: the black colour sets the low input, the white one the high input, the grey
// one the gamma that maps the grey's component to its lightness. A grey pick is skipped when
// the input range is empty, the component lies below the low input, or the gamma would be
// 0, infinite or undefined.
void levels_adjust_by_colors(LevelsState* state, int channel, const BYTE* black, const BYTE* grey,
                             const BYTE* white);

// Automatic levels of the image (the document's active image when null): red, green and blue
// stretched, or with a grey colour set so that the grey becomes neutral; `gammas` (five, or
// null) give the value and alpha gammas. One undo step "Level" with `withUndo`.
void levels_auto_apply(ToolView* view, CImageDoc* document, const BYTE* grey, const double* gammas,
                       CDibImage* image, BOOL withUndo);
// The table levels_auto_apply without grey, gammas or undo lays straight onto the pixels of
// `image`, the document's active image, where it does (the whole colour image, a selection
// that takes it at full strength or none): for a caller that maps the pixels on its way
// elsewhere. False, `lut` untouched, where those levels go through an image map instead or
// `image` is not the active image.
bool levels_auto_table(CImageDoc* document, CDibImage* image, Lut* lut);
// Levels of one channel, every other channel at its defaults.
void levels_apply_channel(ToolView* view, CImageDoc* document, CDibImage* image, int channel,
                          int lowInput, int highInput, double gamma, int lowOutput, int highOutput,
                          BOOL withUndo);
