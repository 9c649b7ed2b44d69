/*
 * Works out, from plain values, what the optimize window shows and offers: the controls and forced
 * settings of a file type, the file type and palette names, and the number behind a colour choice.
 * The functions keep no state and don't depend on each other; `OptimizeDlgView` calls them and
 * applies the answers to its widgets.
 */
#include "dialogs/OptimizeDlgLayout.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "document/OptimizeDlg.h"
#include "platform/string_table.h"

namespace {

constexpr unsigned kFileTypeFilter = 30233;

bool SameWithoutCase(const std::string& a, const char* b)
{
    // The form with both end iterators also compares lengths, so "pale" doesn't match "pal". The
    // `BYTE` casts keep characters above 127 from reaching `tolower` as negative values.
    return std::equal(a.begin(), a.end(), b, b + std::char_traits<char>::length(b),
                      [](char x, char y) { return std::tolower(BYTE(x)) == std::tolower(BYTE(y)); });
}

} // namespace

OptimizeFormatLayout FormatLayoutOf(int fileTypeIndex)
{
    OptimizeFormatLayout layout;
    switch (fileTypeIndex) {
    case OPTIMIZE_TYPE_JPG:
        layout.indexModeShown = false;
        layout.forcedIndexMode = 0;
        layout.ditheringEnabled = false;
        layout.jpegGroupShown = true;
        layout.clearsTransparency = true;
        break;
    case OPTIMIZE_TYPE_PNG:
    case OPTIMIZE_TYPE_TIFF:
        layout.paletteGroupShown = true;
        break;
    case OPTIMIZE_TYPE_GIF:
        layout.indexModeShown = false;
        layout.forcedIndexMode = 1;
        layout.paletteGroupShown = true;
        break;
    default:
        // BMP, PCX, TGA and unknown indices land here, with neither option group shown.
        layout.clearsTransparency = true;
        layout.shrunk = true;
        break;
    }
    return layout;
}

const char* PaletteGroupCaption(int fileTypeIndex)
{
    return fileTypeIndex == OPTIMIZE_TYPE_GIF    ? "GIF"
           : fileTypeIndex == OPTIMIZE_TYPE_TIFF ? "TIF"
                                                 : "PNG";
}

std::vector<std::string> OptimizeFileTypeNames()
{
    const std::string filter = LoadResString(kFileTypeFilter);
    std::vector<std::string> names;
    std::size_t start = 0;
    // Names and patterns alternate, so "A|*.a|B|*.b" gives "A" and "B". A closing "|" adds no
    // empty name, as the loop ends with the text.
    for (int token = 0; start < filter.size(); ++token) {
        std::size_t end = filter.find('|', start);
        if (end == std::string::npos)
            end = filter.size();
        if (token % 2 == 0)
            names.push_back(filter.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::vector<std::string> PaletteFileNames(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that can't be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // The first dot counts: "web.pal" is listed as "web", but "my.web.pal" is left out because
        // "web.pal" isn't "pal".
        const std::size_t dot = name.find('.');
        if (dot != std::string::npos && SameWithoutCase(name.substr(dot + 1), "pal"))
            names.push_back(name.substr(0, dot));
    }
    return names;
}

int ColorCountOfChoice(int choice, int colorsUsed)
{
    // Choice 3 gives 8 and choice 8 gives 256. Choices outside 1 to 8 are treated as Auto, where 0
    // used colours still give 1 and 5000 give 256.
    if (choice <= 0 || choice > 8)
        return std::clamp(colorsUsed, 1, 256);
    return 1 << choice;
}
