/*
 * Moves the program-wide settings between the profile and memory, mostly through tables that pair
 * a section and key with a default and the address to fill. LoadSettings fills g_appSettings, the
 * undo record and part of the program state; LoadDeferredSettings adds the print values later, and
 * SaveSettings writes a selection back. Within LoadSettings the screen values have to come before
 * the text font, whose default height is worked out from the vertical resolution.
 */
#include "base/settings/app_settings.h"

#include <algorithm>
#include <cstring>

#include "base/files/FileTypeGroups.h"
#include "base/settings/profile.h"
#include "base/state/program_state.h"
#include "base/state/screen_metrics.h"
#include "platform/mul_div.h"
#include "base/text/number_separators.h"
#include "base/settings/UndoSettings.h"
#include "platform/global_blocks.h"
#include "platform/registry_store.h"
#include "platform/string_table.h"
#include "res/file_strings.h"

// Its numbers are zero until LoadSettings has run; from then on the defaults in the read tables
// below count, not the declared initialisers. With nothing stored, rawQuality goes from 0 to 3.
AppSettings g_appSettings;
BOOL g_bMaximizeChildren = FALSE;
BOOL g_bShowToolOptions = FALSE;

namespace {

constexpr UINT IDS_TEXT_FONT_FACE = 112;
constexpr int kCustomPaletteSize = 256;

// Stands for the section "Default", whose name comes from the string table.
constexpr const char* kDefault = nullptr;

// One row of a read table. A null section stands for DefaultSection(), and value points straight
// at the variable to fill, which must still exist when ReadInts runs.
struct IntSetting {
    const char* section;
    const char* key;
    int defaultValue;
    int* value;
};

// Lets a colour be filled by the integer read: a COLORREF is 32 bits wide like an int, so the bits
// arrive unchanged.
int* AsInt(COLORREF& colour)
{
    return reinterpret_cast<int*>(&colour);
}

// The result may point into defaultSection, so that string has to outlive every use of it.
const char* SectionName(const char* section, const std::string& defaultSection)
{
    return section ? section : defaultSection.c_str();
}

template <std::size_t N> void ReadInts(const IntSetting (&settings)[N])
{
    // Looked up once for the whole table, and kept in a local so that the pointers SectionName
    // borrows from it stay valid throughout the loop.
    const std::string defaultSection = DefaultSection();
    for (const IntSetting& s : settings)
        *s.value = GetProfileInt(SectionName(s.section, defaultSection), s.key, s.defaultValue);
}

// The start-up reads come in three groups, each in the order the profile was always read.
void ReadFirstStartupInts(AppSettings& a)
{
    // The rows hold addresses inside the record passed in, so the table is built anew on each
    // call.
    const IntSetting settings[] = {
        {"Frame", "MDI", 1, &g_bMaximizeChildren},
        {"Options", "Start Partial", 0, &a.startPartial},
        {"Options", "Start C:", 1, &a.startInDefaultDir},
        {"Options", "Reload", 0, &a.reloadOnStart},
        {"Raw", "White Balance", 0, &a.rawWhiteBalance},
        {"Raw", "Camera Matrix", 1, &a.rawCameraMatrix},
        {"Raw", "Highlight", 0, &a.rawHighlight},
        {"Raw", "Quality", 3, &a.rawQuality},
        {"Raw", "Auto Exposure", 1, &a.rawAutoExposure},
        {"Options", "Last Project", 0, &a.lastProject},
        {"Options", "Notify Change", 0, &a.notifyChange},
        {"Options", "Auto Reload", 0, &a.autoReload},
        {"display", "type", 0, &a.fitOnOpen},
        {kDefault, "rotate", 0, &a.transformTool},
    };
    ReadInts(settings);
}

void ReadViewStartupInts(AppSettings& a)
{
    // Both "Auto Save Time" and the colours are plain integers in the profile. The colour defaults
    // have three equal bytes, so they are white and light grey whichever way the bytes are
    // ordered.
    const IntSetting settings[] = {
        {kDefault, "tool options", 1, &g_bShowToolOptions},
        {kDefault, "grid", 0, &a.showGrid},
        {kDefault, "guide", 1, &a.showGuides},
        {kDefault, "ruler", 1, &a.showRulers},
        {kDefault, "snap", 1, &a.snap},
        {"Options", "Clear History", 0, &a.clearHistory},
        {"Options", "Auto Save 5", 0, &a.autoSave},
        {"Options", "Auto Save Time", 10, &a.autoSaveMinutes},
        {"trans", "color1", 0xFFFFFF, AsInt(a.checkerColor1)},
        {"trans", "color2", 0xC0C0C0, AsInt(a.checkerColor2)},
        {"background", "color", 0xC0C0C0, AsInt(a.workspaceColor)},
    };
    ReadInts(settings);
}

void ReadGridAndUndoStartupInts(AppSettings& a)
{
    // The undo values live outside AppSettings but are read in the same pass; the rows below write
    // into the shared record itself, not a copy.
    UndoSettings& undo = GetUndoSettings();
    // A COLORREF keeps blue in its high byte, so the grid's default 0x800000 is a dark blue, not a
    // dark red.
    const IntSetting settings[] = {
        {"ruler", "unit", 0, &a.rulerUnit},
        {"grid", "unit", 0, &a.gridUnit},
        {"grid", "style", 0, &a.gridStyle},
        {"grid", "color", 0x800000, AsInt(a.gridColor)},
        {"alpha", "tolerance", 0, &a.transparencyTolerance},
        {"channel", "opacity", 50, &a.channelOpacity},
        {"channel", "color", 0, AsInt(a.channelColor)},
        {kDefault, "interpolation", 2, &a.interpolation},
        {kDefault, "undo level", 40, &undo.level},
        {kDefault, "undo", 1, &undo.limit},
    };
    // The spacing is a real number stored as text, so it cannot be a row of the integer table.
    a.gridSpacing = GetProfileReal("grid", "fsize", 10.0);
    ReadInts(settings);
}

// Copies a face name into the record's 32-byte field, cut before a UTF-8 character that
// would not fit whole.
void SetFaceName(LOGFONT& font, const std::string& face)
{
    // At most 31 bytes are taken, which leaves the last byte of the field for the ending zero.
    std::size_t length = std::min(face.size(), std::size_t(LF_FACESIZE - 1));
    // Steps back while the first byte left out is a UTF-8 continuation byte. With a three-byte
    // character at offsets 29 to 31, length goes from 31 to 29 and the whole character is dropped.
    // A name that fits skips the loop.
    while (length < face.size() && length > 0 &&
           (static_cast<unsigned char>(face[length]) & 0xC0) == 0x80)
        --length;
    // Clearing the whole field first supplies the ending zero and leaves no remains of a longer
    // earlier name.
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::memcpy(font.lfFaceName, face.data(), length);
}

void ReadScreenValues(ProgramState& state)
{
    const ScreenMetrics& screen = GetScreenMetrics();
    state.screenDpiX = screen.dpiX;
    state.screenDpiY = screen.dpiY;
    state.displayHasPalette = screen.hasPalette;
    state.customPaletteHandle = nullptr;
    state.customPalette = AllocLogPalette();
    state.paletteSize = kCustomPaletteSize;
}

void ReadTextFont(ProgramState& state)
{
    const std::string section = DefaultSection();
    state.textLogFont = LOGFONT{};
    // A negative lfHeight asks for a character height rather than a cell height. The default is 8
    // points in pixels: at 96 dpi, 8 * 96 / 72 = 10.67, which MulDiv rounds to 11, giving -11.
    state.textLogFont.lfHeight =
        GetProfileInt(section.c_str(), "text font size", -MulDiv(8, state.screenDpiY, 72));
    // Registry value names ignore case, so this finds what SaveSettings stores as "text font
    // name". Without a stored name the string table supplies the face.
    SetFaceName(state.textLogFont, GetProfileString(section.c_str(), "Text font name",
                                                    LoadResString(IDS_TEXT_FONT_FACE).c_str()));
}

std::string FaceName(const LOGFONT& font)
{
    // The bounded length keeps the read inside the field even when a face fills all its bytes
    // without an ending zero.
    return std::string(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
}

} // namespace

void LoadSettings(ProgramState& state)
{
    LoadLocaleNumberSeparators();
    AppSettings& a = g_appSettings;
    a.filePatterns = GetProfileString("APP", "filters", LoadResString(IDS_FILE_PATTERNS).c_str());
    ReadFirstStartupInts(a);
    BuildFileTypeGroups();
    ReadScreenValues(state);
    ReadTextFont(state);
    // SaveSettings writes these two back, but since nothing reads them here, a changed value does
    // not carry over to the next start.
    a.dithering = 0;
    a.paletteType = 2;
    ReadViewStartupInts(a);
    ReadGridAndUndoStartupInts(a);
}

void LoadDeferredSettings(ProgramState& state)
{
    const std::string section = DefaultSection();
    const char* d = section.c_str();
    // Orientation and copies begin at 1 in every run; SaveSettings does not store them.
    state.printOrientation = 1;
    state.printCopies = 1;
    state.printHeader = GetProfileInt(d, "print header", 1);
    ImageParams& params = state.imageParams;
    params.printMode = GetProfileInt(d, "print option", kPrintBestFit);
    // Reals are stored with two decimals, so a scale of 0.333 comes back as 0.33 after a save and
    // load.
    params.printScaleX = static_cast<float>(GetProfileReal(d, "print x scale", 1.0));
    params.printScaleY = static_cast<float>(GetProfileReal(d, "print y scale", 1.0));
    state.printMarginTop = static_cast<float>(GetProfileReal(d, "print top", 1.0));
    state.printMarginBottom = static_cast<float>(GetProfileReal(d, "print bottom", 1.0));
    state.printMarginLeft = static_cast<float>(GetProfileReal(d, "print left", 0.5));
    state.printMarginRight = static_cast<float>(GetProfileReal(d, "print right", 0.5));
}

// Writes less than the load functions read: "interpolation", the "trans" colours and the "channel"
// values, for example, are not here. A change to one of those in memory does not reach the profile
// through this function.
void SaveSettings(const ProgramState& state, const FrameSettings& frame)
{
    const AppSettings& a = g_appSettings;
    const UndoSettings& undo = GetUndoSettings();
    const std::string section = DefaultSection();
    const char* d = section.c_str();
    // The batch object lives until the function returns and so spans all the writes below; it has
    // to be declared ahead of the first one.
    RegistryWriteBatch batch;

    WriteProfileInt("Frame", "MDI", g_bMaximizeChildren);
    WriteProfileInt("APP", "Tray Icon", frame.trayIcon);
    WriteProfileInt(d, "grid", a.showGrid);
    WriteProfileInt(d, "guide", a.showGuides);
    WriteProfileInt(d, "ruler", a.showRulers);
    WriteProfileInt(d, "snap", a.snap);
    WriteProfileInt("Raw", "Auto Exposure", a.rawAutoExposure);
    WriteProfileInt("Raw", "White Balance", a.rawWhiteBalance);
    WriteProfileInt("Raw", "Camera Matrix", a.rawCameraMatrix);
    WriteProfileInt("Raw", "Highlight", a.rawHighlight);
    WriteProfileInt("Raw", "Quality", a.rawQuality);
    WriteProfileInt(d, "print option", state.imageParams.printMode);
    WriteProfileReal(d, "print x scale", state.imageParams.printScaleX);
    WriteProfileReal(d, "print y scale", state.imageParams.printScaleY);
    WriteProfileReal(d, "print top", state.printMarginTop);
    WriteProfileReal(d, "print bottom", state.printMarginBottom);
    WriteProfileReal(d, "print left", state.printMarginLeft);
    WriteProfileReal(d, "print right", state.printMarginRight);
    WriteProfileInt(d, "undo level", undo.level);
    WriteProfileInt(d, "undo", undo.limit);
    // The height is usually negative. It is stored as its unsigned bit pattern, -11 as 0xFFFFFFF5,
    // and GetProfileInt casts it back to -11.
    WriteProfileInt(d, "text font size", state.textLogFont.lfHeight);
    WriteProfileString(d, "text font name", FaceName(state.textLogFont).c_str());
    WriteProfileInt(d, "image buttons", frame.imageToolbar);
    WriteProfileInt(d, "shortcuts", frame.editorToolbar);
    WriteProfileInt(d, "dithering", a.dithering);
    WriteProfileInt(d, "palette type", a.paletteType);
    WriteProfileInt(d, "foreground color", static_cast<int>(frame.foreground));
    WriteProfileInt(d, "background color", static_cast<int>(frame.background));
    WriteProfileReal("grid", "fsize", a.gridSpacing);
    WriteProfileInt("grid", "unit", a.gridUnit);
    WriteProfileInt("ruler", "unit", a.rulerUnit);
    WriteProfileInt("grid", "style", a.gridStyle);
    WriteProfileInt("grid", "color", static_cast<int>(a.gridColor));
}

// Stores the value and returns it as well. LoadSettings neither reads nor resets this field, so
// the two may run in either order.
int LoadOneInstanceSetting()
{
    return g_appSettings.oneInstance = GetProfileInt("Options", "One Instance", 0);
}
