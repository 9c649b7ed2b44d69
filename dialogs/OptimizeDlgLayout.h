#pragma once
// The rules of the "Convert and Optimize" window that need no window: what each file type
// shows, the lists it offers and the colour count a choice gives.

#include <string>
#include <vector>

struct OptimizeFormatLayout {
    bool indexModeShown = true;
    int forcedIndexMode = -1; // 0 or 1 when the type decides it
    bool ditheringEnabled = true;
    bool paletteGroupShown = false; // interlace and transparency
    bool jpegGroupShown = false;
    bool clearsTransparency = false;
    bool shrunk = false; // the window ends under the JPEG group's top
};

// The layout of a file type index (0 JPG, 1 PNG, 2 GIF, 3 BMP, 4 TIFF, 5 PCX, 6 TGA, others).
OptimizeFormatLayout FormatLayoutOf(int fileTypeIndex);
// The caption of the palette-format group: "GIF", "TIF" or "PNG".
const char* PaletteGroupCaption(int fileTypeIndex);
// The names of the file type list: every other token of the filter string.
std::vector<std::string> OptimizeFileTypeNames();
// The palette files of a folder: names whose text after the first "." is "pal" (any case),
// by the text before it, in the order the folder lists them.
std::vector<std::string> PaletteFileNames(const std::string& folder);
// The colour count of a choice: Auto (0) the colours used, at most 256; else 2 to the choice.
int ColorCountOfChoice(int choice, int colorsUsed);
