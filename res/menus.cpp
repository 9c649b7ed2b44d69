/*
 * Holds the program's menus as trees of MenuItem built in code: the main menu bar and the shortcut
 * menus, each found by its resource id. Three small makers produce commands, dividing lines and
 * submenus; one function per main menu lists its entries, and BuildMenuResources files everything
 * in one map. The first call of LoadMenuResource builds that map and later calls only search it,
 * so callers get references to shared, constant data. Many commands stand in more than one menu,
 * and apart from two lists that are reused, their labels are written out again at each place.
 */
#include "res/menus.h"

#include <map>

#include "res/command_ids.h"
#include "res/tool_pages.h"

namespace {

// Makes a command, an entry with an id and no children. The text follows the Windows menu
// conventions: & makes the next character the access key, && shows one ampersand, and the part
// after a tab is set apart as the shortcut. "&Save\tCtrl+S" shows Save with S as its key and
// Ctrl+S in the shortcut column.
MenuItem Item(UINT id, const char* text)
{
    // A shortcut in the text is only a label. Changing it here binds no key, so the text and the
    // keyboard handling have to be changed together.
    return {id, text, {}};
}

// Makes the line between two groups of entries. It takes no arguments, so one separator can't be
// told from another except by its position in the list.
MenuItem Separator()
{
    // The empty braces leave the members at their defaults: unlike the other two makers, this one
    // supplies no id, text or children.
    return {};
}

// Makes a submenu from a title and its entries, which appear in the order given. An entry can
// itself be a popup, so menus nest: the bar holds "Filte&rs", that holds "&Blur", and that holds
// the blur commands.
MenuItem Popup(const char* text, std::vector<MenuItem> items)
{
    // The id is 0 because a submenu opens instead of sending a command, so a popup can't be found
    // by id, only by its place or its children. The list came in by value; moving it avoids
    // copying the whole subtree once more.
    return {0, text, std::move(items)};
}

// One command per painting tool, in the order of the stroke submenus.
MenuItem StrokeSelectionMenu()
{
    // The nine access keys are all different: P, A, B, E, L, S, M, D and U. Brush has B, so Blur
    // falls back to L and Burn to U; Sharpen has S, so Smudge uses M. A new tool needs a letter
    // outside this set to keep one key press per tool.
    return Popup("Stroke S&election with",
                 {Item(ID_STROKE_SELECTION_PENCIL, "&Pencil Tool"),
                  Item(ID_STROKE_SELECTION_AIR_BRUSH, "&Air Brush Tool"),
                  Item(ID_STROKE_SELECTION_BRUSH, "&Brush Tool"),
                  Item(ID_STROKE_SELECTION_ERASE, "&Erase Tool"),
                  Item(ID_STROKE_SELECTION_BLUR, "B&lur Tool"),
                  Item(ID_STROKE_SELECTION_SHARPEN, "&Sharpen Tool"),
                  Item(ID_STROKE_SELECTION_SMUDGE, "S&mudge Tool"),
                  Item(ID_STROKE_SELECTION_DODGE, "&Dodge Tool"),
                  Item(ID_STROKE_SELECTION_BURN, "B&urn Tool")});
}

// The counterpart of the stroke selection submenu, with the same tools, order and access keys but
// with commands that stroke the path. Both the Edit menu and the path shortcut menu call it, so a
// tool added here appears in both. The stroke shortcut menu has its own list and needs the tool
// added separately.
MenuItem StrokePathMenu()
{
    // The title uses o as its access key because "Stroke S&election with", right above it in the
    // Edit menu, uses e.
    return Popup("Str&oke Path with",
                 {Item(ID_STROKE_PATH_PENCIL, "&Pencil Tool"),
                  Item(ID_STROKE_PATH_AIR_BRUSH, "&Air Brush Tool"),
                  Item(ID_STROKE_PATH_BRUSH, "&Brush Tool"),
                  Item(ID_STROKE_PATH_ERASE, "&Erase Tool"),
                  Item(ID_STROKE_PATH_BLUR, "B&lur Tool"),
                  Item(ID_STROKE_PATH_SHARPEN, "&Sharpen Tool"),
                  Item(ID_STROKE_PATH_SMUDGE, "S&mudge Tool"),
                  Item(ID_STROKE_PATH_DODGE, "&Dodge Tool"),
                  Item(ID_STROKE_PATH_BURN, "B&urn Tool")});
}

// The "Recent &Files" submenu holds one entry with fixed text. The finished table is constant, so
// the names of files opened during a run can't be stored in it; they have to be put into the menu
// that is shown, with ID_FILE_MRU_FILE1 marking the place.
std::vector<MenuItem> FileMenu()
{
    // By Windows custom, three dots at the end of a label say that the command asks for more
    // before it acts, as "Save &As..." does and "&Save" doesn't. Keep the dots in step when a
    // command gains or loses its dialog. Close sends ID_FILE_CLOSE_DOCUMENT here, while the tab
    // shortcut menu's Close sends ID_FILE_CLOSE, so a handler for one doesn't cover the other.
    return {Item(ID_FILE_NEW_IMAGE, "&New...\tCtrl+N"),
            Item(ID_FILE_OPEN, "&Open...\tCtrl+O"),
            Item(ID_FILE_OPEN_WITH_RAW_OPTIONS, "Open with RAW Options"),
            Item(ID_FILE_OPEN_AS_LAYERS, "Open as La&yers..."),
            Item(ID_FILE_OPEN_AS_TEXTURE_OVERLAY_LAYERS, "Open as Text&ure Overlay Layers..."),
            Item(ID_FILE_CREATE_FROM_CLIPBOARD, "Create From C&lipboard\tCtrl+L"),
            Item(ID_FILE_RELOAD, "Reloa&d\tF5"),
            Separator(),
            Item(ID_FILE_CLOSE_DOCUMENT, "&Close\tCtrl+Shift+O"),
            Item(ID_FILE_CLOSE_ALL, "Close A&ll\tCtrl+Shift+L"),
            Item(ID_FILE_SAVE, "&Save\tCtrl+S"),
            Item(ID_FILE_SAVE_AS, "Save &As..."),
            Item(ID_FILE_SAVE_ALL, "Sa&ve All"),
            Separator(),
            Item(ID_FILE_BATCH_ACTIVE_IMAGE, "&Batch for Active Image..."),
            Item(ID_FILE_BATCH_ALL_IMAGES, "Batch for All Ima&ges..."),
            Item(ID_FILE_BATCH_TRAY_IMAGES, "Batch for Tra&y Images..."),
            Item(ID_FILE_BATCH_FOLDER, "Batch for F&older..."),
            Separator(),
            Item(ID_FILE_SELECT_SOURCE, "S&elect Source..."),
            Item(ID_FILE_ACQUIRE, "Ac&quire..."),
            Separator(),
            Item(ID_FILE_PRINT, "&Print...\tCtrl+P"),
            Item(ID_FILE_PHOTO_PRINT, "P&hoto Print..."),
            Item(ID_FILE_SEND_MAIL, "Send &Mail"),
            Separator(),
            Item(ID_FILE_INFORMATION, "&Information..."),
            Item(ID_FILE_EXIF_INFORMATION, "File EXIF &Information..."),
            Separator(),
            Item(ID_FILE_PREFERENCES, "P&references..."),
            Item(ID_FILE_ASSOCIATIONS, "Assoc&iations..."),
            Separator(),
            Popup("Recent &Files", {Item(ID_FILE_MRU_FILE1, "Recent File")}),
            Separator(),
            Item(ID_APP_FILE_EXIT, "E&xit")};
}

// The two stroke submenus at the end are complete items made by their own functions, so their
// tools are edited there and not in this list.
std::vector<MenuItem> EditMenu()
{
    // Shift changes the meaning of a shortcut, not just its scope: Ctrl+C copies and Ctrl+Shift+C
    // copies merged, but Ctrl+V pastes while Ctrl+Shift+V is Copy Visible. Check both forms of a
    // letter before giving it to a new command.
    return {Item(ID_EDIT_UNDO, "&Undo\tCtrl+Z"),
            Item(ID_EDIT_REDO, "&Redo\tCtrl+Y"),
            Item(ID_EDIT_PURGE_UNDO, "Pur&ge Undo"),
            Separator(),
            Item(ID_EDIT_CUT, "Cu&t\tCtrl+X"),
            Item(ID_EDIT_COPY, "&Copy\tCtrl+C"),
            Item(ID_EDIT_COPY_MERGED, "Copy &Merged\tCtrl+Shift+C"),
            Item(ID_EDIT_COPY_VISIBLE, "Copy &Visible\tCtrl+Shift+V"),
            Item(ID_EDIT_PASTE, "&Paste\tCtrl+V"),
            Item(ID_EDIT_PASTE_INTO, "Pa&ste Into"),
            Item(ID_EDIT_PASTE_AS_NEW_LAYER, "Paste as Ne&w Layer"),
            Item(ID_EDIT_PASTE_TO_SAME_LOCATION, "P&aste to Same Location"),
            Item(ID_EDIT_CLEAR, "C&lear\tDel"),
            Separator(),
            Item(ID_EDIT_FILL, "F&ill..."),
            StrokeSelectionMenu(),
            StrokePathMenu()};
}

// The zoom ids spell a ratio and the labels give it as a percentage: 1_8 is 1/8, or 12.5%, 1_1 is
// the actual pixel size, and 16_1 is 16 times, or 1600%. A new step needs its id and its label to
// agree in this way.
std::vector<MenuItem> ViewMenu()
{
    // The zoom steps can't all use their first digit as access key, since 12.5% and 1600% both
    // begin with 1, and 25% and 200% with 2. So 12.5% uses the point, 25% the percent sign and
    // 1600% the 6, which leaves 2, 3, 4, 5 and 8 to the others. "&Brush && Mask" needs the doubled
    // sign to show one ampersand. The table doesn't record whether the grid or a panel is on; such
    // a state can only be set on the displayed menu.
    return {Item(ID_VIEW_ZOOM_IN, "Zoom &In\tCtrl++"),
            Item(ID_VIEW_ZOOM_OUT, "Zoom &Out\tCtrl+-"),
            Item(ID_VIEW_FIT_TO_WINDOW, "&Fit to Window\tCtrl+Shift+W"),
            Item(ID_VIEW_ZOOM_1_1, "Actual &Pixel\tCtrl+Shift+N"),
            Separator(),
            Item(ID_VIEW_ZOOM_1_8, "12&.5%"),
            Item(ID_VIEW_ZOOM_1_4, "25&%"),
            Item(ID_VIEW_ZOOM_1_2, "&50%"),
            Item(ID_VIEW_ZOOM_2_1, "&200%"),
            Item(ID_VIEW_ZOOM_3_1, "&300%"),
            Item(ID_VIEW_ZOOM_4_1, "&400%"),
            Item(ID_VIEW_ZOOM_8_1, "&800%"),
            Item(ID_VIEW_ZOOM_16_1, "1&600%"),
            Separator(),
            Item(ID_VIEW_RULERS, "&Rulers"),
            Item(ID_VIEW_GRID, "&Grid\tCtrl+Shift+P"),
            Item(ID_VIEW_GUIDES, "G&uides\tCtrl+Shift+D"),
            Item(ID_VIEW_SNAP_TO_GUIDES, "&Snap to Guides"),
            Item(ID_VIEW_LOCK_GUIDES, "Loc&k Guides"),
            Item(ID_VIEW_CROSSHAIR_GUIDES, "Cross&hair Guides"),
            Item(ID_VIEW_NEW_GUIDE, "&New Guide..."),
            Item(ID_VIEW_CLEAR_GUIDES, "&Clear Guides"),
            Separator(),
            Item(ID_VIEW_TOOL_OPTIONS, "Tool Optio&ns"),
            Item(ID_VIEW_PAINT, "&Paint\tCtrl+Q"),
            Item(ID_VIEW_BRUSH_MASK, "&Brush && Mask\tF6"),
            Item(ID_VIEW_SWATCHES, "S&watches"),
            Item(ID_VIEW_NAVIGATOR, "Na&vigator"),
            Item(ID_VIEW_INFO, "&Info\tF8"),
            Item(ID_VIEW_LAYERS, "&Layers\tF7"),
            Item(ID_VIEW_CHANNELS, "&Channels"),
            Item(ID_VIEW_PATHS, "P&aths"),
            Item(ID_VIEW_HISTORY, "&History"),
            Item(ID_VIEW_SELECTION_TRAY, "&Selection Tray\tF9"),
            Separator(),
            Item(ID_VIEW_IMAGE_TOOLBAR, "Image &Tools"),
            Item(ID_VIEW_EDITOR_TOOLBAR, "&Edit Tools"),
            Item(ID_VIEW_EDITOR_STATUS, "Editor Status &Bar"),
            Item(ID_VIEW_FULL_SCREEN, "F&ull Screen\tF11")};
}

// Rotate, flip and mirror are also in the Layer menu under nearly the same labels, but with
// ID_LAYER_ ids. The entries here send ID_IMAGE_ ids, so the two sets need separate handlers and
// must not be swapped when lines are copied across.
std::vector<MenuItem> ImageMenu()
{
    // The two quarter turns have the same opening words, so they take their access keys from where
    // they differ or from the number: 9 for the clockwise turn and C for the counterclockwise one.
    return {Item(ID_IMAGE_DUPLICATE, "&Duplicate\tCtrl+Shift+E"),
            Separator(),
            Item(ID_IMAGE_CANVAS_SIZE, "Canvas &Size...\tCtrl+Shift+S"),
            Item(ID_IMAGE_SCALE, "Scal&e Image...\tCtrl+Shift+R"),
            Item(ID_IMAGE_FIT_IMAGE, "&Fit Image...\tCtrl+Shift+T"),
            Item(ID_IMAGE_CROP, "&Crop"),
            Item(ID_IMAGE_AUTO_CROP, "A&uto Crop"),
            Item(ID_IMAGE_TRIM, "Tri&m..."),
            Item(ID_IMAGE_FIT_CANVAS_TO_LAYERS, "Fit Canvas to &Layers"),
            Separator(),
            Item(ID_IMAGE_ROTATE_90_CW, "Rotate &90 CW"),
            Item(ID_IMAGE_ROTATE_90_CCW, "Rotate 90 &CCW"),
            Item(ID_IMAGE_ROTATE_180, "Rotate 180"),
            Item(ID_IMAGE_FLIP, "&Flip"),
            Item(ID_IMAGE_MIRROR, "&Mirror")};
}

// Called twice while the table is built, once for the menu bar and once for the layer shortcut
// menu. Any entry added, removed or renamed here therefore changes both, and both have the same
// shortcuts in their labels.
std::vector<MenuItem> LayerMenu()
{
    // The list is flat except for "Layer &Styles", whose commands sit one level down. Code that
    // looks for a style command by id has to go into the children too. The Styles Browser entry
    // comes after that submenu, not in it.
    return {Item(ID_LAYER_NEW, "&New"),
            Item(ID_LAYER_NEW_IMAGE_LAYER, "&Image Layer"),
            Item(ID_LAYER_DUPLICATE, "D&uplicate"),
            Item(ID_LAYER_DELETE, "&Delete"),
            Item(ID_LAYER_RENAME, "&Rename..."),
            Item(ID_LAYER_EDIT_TEXT, "Edit Text"),
            Item(ID_LAYER_ANCHOR, "An&chor\tCtrl+G"),
            Item(ID_LAYER_LOCATION, "&Location..."),
            Item(ID_LAYER_TO_CANVAS_SIZE, "La&yer to Canvas Size"),
            Item(ID_LAYER_AUTO_CROP, "&Auto Crop Layer"),
            Separator(),
            Item(ID_LAYER_BRING_TO_TOP, "Bring to &Top\tCtrl+Shift+F"),
            Item(ID_LAYER_MOVE_UP, "Move &Up"),
            Item(ID_LAYER_MOVE_DOWN, "Move &Down"),
            Item(ID_LAYER_BRING_TO_BOTTOM, "Bring to &Bottom\tCtrl+Shift+B"),
            Separator(),
            Item(ID_LAYER_MERGE_DOWN, "Merge &Down\tCtrl+Shift+K"),
            Item(ID_LAYER_MERGE_VISIBLE, "Merge &Visible\tCtrl+Shift+M"),
            Item(ID_LAYER_MERGE_LINKED, "Merge &Linked"),
            Item(ID_LAYER_MERGE_ALL, "Merge &All\tCtrl+Shift+G"),
            Separator(),
            Item(ID_LAYER_ADD_MASK_REVEAL_ALL, "Add Mask to &Reveal All"),
            Item(ID_LAYER_ADD_MASK_HIDE_ALL, "Add Mask to &Hide All"),
            Item(ID_LAYER_ADD_MASK_USING_SELECTION, "Add Mask Using &Selection"),
            Item(ID_LAYER_ADD_MASK_USING_TRANSPARENCY, "Add Mask &Using Transparency"),
            Item(ID_LAYER_ADD_MASK_USING_GRAYSCALE, "Add Mask Using &Grayscale"),
            Item(ID_LAYER_EDIT_MASK, "&Edit Mask"),
            Item(ID_LAYER_APPLY_MASK, "A&pply Mask"),
            Item(ID_LAYER_DELETE_MASK, "Delete &Mask"),
            Separator(),
            Item(ID_LAYER_ROTATE_90_CW, "Rotate &90 CW"),
            Item(ID_LAYER_ROTATE_90_CCW, "Rotate 90 &CCW"),
            Item(ID_LAYER_ROTATE_180, "Rotate &180"),
            Item(ID_LAYER_MIRROR, "&Mirror (Flip Horizontal)"),
            Item(ID_LAYER_FLIP, "&Flip"),
            Item(ID_LAYER_ALIGN_LEFT, "Align &Left"),
            Item(ID_LAYER_ALIGN_TOP, "Align &Top"),
            Item(ID_LAYER_ALIGN_RIGHT, "Align &Right"),
            Item(ID_LAYER_ALIGN_BOTTOM, "Align &Bottom"),
            Separator(),
            Item(ID_LAYER_PANORAMA_BLEND, "Panorama &Blend Layers..."),
            Item(ID_LAYER_MAKE_COLLAGE, "Make a Collage from La&yers..."),
            Separator(),
            Popup("Layer &Styles",
                  {Item(ID_LAYER_STYLE_DROP_SHADOW, "&Drop Shadow..."),
                   Item(ID_LAYER_STYLE_INNER_SHADOW, "Inner &Shadow..."),
                   Item(ID_LAYER_STYLE_OUTER_GLOW, "&Outer Glow..."),
                   Item(ID_LAYER_STYLE_INNER_GLOW, "&Inner Glow..."),
                   Item(ID_LAYER_STYLE_BEVEL_AND_EMBOSS, "&Bevel and Emboss..."),
                   Item(ID_LAYER_STYLE_SATIN, "S&atin..."),
                   Item(ID_LAYER_STYLE_COLOR_OVERLAY, "&Color Overlay..."),
                   Item(ID_LAYER_STYLE_GRADIENT_OVERLAY, "&Gradient Overlay..."),
                   Item(ID_LAYER_STYLE_PATTERN_OVERLAY, "&Pattern Overlay..."),
                   Item(ID_LAYER_STYLE_STROKE, "S&troke..."),
                   Item(ID_LAYER_STYLE_3D_PATTERN_BORDER, "&3D Pattern Border...")}),
            Item(ID_STYLES_BROWSER, "Styles Browser...")};
}

// Besides the ID_SELECT_ commands this menu holds a path command and two channel commands, so the
// id prefix doesn't tell which menu an entry is in. ID_PATH_TO_SELECTION is also in the path
// shortcut menu, where it sends the same command.
std::vector<MenuItem> SelectMenu()
{
    // Add to, Subtract from and Intersect with Selection use ID_SELECT_ ids here. The channel
    // shortcut menu shows the same three phrases with ID_CHANNEL_ ids, which are different
    // commands, so go by the id and not by the label when wiring a handler.
    return {Item(ID_SELECT_ALL, "&All\tCtrl+A"),
            Item(ID_SELECT_DESELECT, "&Deselect\tCtrl+D"),
            Item(ID_SELECT_INVERSE, "&Inverse\tCtrl+I"),
            Separator(),
            Item(ID_SELECT_FEATHER, "&Feather..."),
            Item(ID_SELECT_SHRINK, "&Shrink..."),
            Item(ID_SELECT_GROW, "&Grow..."),
            Item(ID_SELECT_BORDER, "&Border..."),
            Item(ID_SELECT_SHARPEN, "S&harpen"),
            Separator(),
            Item(ID_SELECT_BY_COLOR_RANGE, "By &Color Range...\tCtrl+K"),
            Item(ID_SELECT_CREATE_BY_COLOR, "&Create By Color..."),
            Item(ID_SELECT_TRANSPARENCY, "Select &Transparency\tCtrl+T"),
            Item(ID_SELECT_MASK, "Select Mas&k"),
            Separator(),
            Item(ID_SELECT_FLOAT, "&Float\tCtrl+F"),
            Item(ID_SELECT_TO_CHANNEL, "To C&hannel\tCtrl+H"),
            Item(ID_SELECT_TO_PATH, "To Path (&Bezier)\tCtrl+B"),
            Item(ID_PATH_TO_SELECTION, "Path to Selection..."),
            Separator(),
            Item(ID_SELECT_LOAD, "&Load Selection..."),
            Item(ID_SELECT_SAVE, "&Save Selection..."),
            Separator(),
            Item(ID_CHANNEL_ADD_ALPHA, "&Add Alpha Channel\tCtrl+Shift+Z"),
            Item(ID_CHANNEL_REMOVE_ALPHA, "&Remove Alpha Channel"),
            Item(ID_SELECT_ADD_TO_SELECTION, "A&dd to Selection"),
            Item(ID_SELECT_SUBTRACT_FROM_SELECTION, "&Subtract from Selection"),
            Item(ID_SELECT_INTERSECT_WITH_SELECTION, "&Intersect with Selection"),
            Separator(),
            Item(ID_SELECT_QUICK_MASK_MODE, "&Quick Mask Mode\tCtrl+Shift+Q"),
            Item(ID_SELECT_QUICK_MASK_OPTIONS, "Quick Mask &Options...")};
}

// The separators divide the entries by how they are used: the first group has no dots in its
// labels, the second has them on every entry, and the third mixes both. Put a new command where
// its label fits.
std::vector<MenuItem> AdjustMenu()
{
    // "Remove Red Eye" shows Ctrl+R, and "Scale Image" in the Image menu shows Ctrl+Shift+R; "Auto
    // Levels" shows Ctrl+Shift+A, and Select All shows Ctrl+A. The shortcuts are shared out over
    // all the menus, so a free key can't be judged from this list alone.
    return {Item(ID_ADJUST_AUTO_LEVELS, "&Auto Levels\tCtrl+Shift+A"),
            Item(ID_ADJUST_AUTO_CONTRAST, "A&uto Contrast"),
            Item(ID_ADJUST_AUTO_COLOR, "Auto Colo&r"),
            Item(ID_ADJUST_AUTO_GAMMA, "Auto &Gamma"),
            Item(ID_ADJUST_AUTO_LOCAL_CONTRAST, "Auto &Local Contrast"),
            Item(ID_ADJUST_AUTO_SHARPEN, "&Auto Sharpen"),
            Item(ID_ADJUST_EQUALIZE, "E&qualize"),
            Separator(),
            Item(ID_ADJUST_LEVELS, "&Levels..."),
            Item(ID_ADJUST_CURVES, "&Curves..."),
            Item(ID_ADJUST_BRIGHTNESS_CONTRAST, "&Brightness/Contrast..."),
            Item(ID_ADJUST_COLOR_BALANCE, "C&olor Balance..."),
            Item(ID_ADJUST_HUE_SATURATION, "Hue/&Saturation..."),
            Item(ID_ADJUST_SHADOWS_HIGHLIGHTS, "&Shadows/Highlights..."),
            Item(ID_ADJUST_BACKLIGHTING, "Adjust &Backlighting..."),
            Item(ID_ADJUST_FILL_FLASH, "&Fill Flash..."),
            Item(ID_ADJUST_REMOVE_RED_EYE, "R&emove Red Eye...\tCtrl+R"),
            Separator(),
            Item(ID_ADJUST_POSTERIZE, "&Posterize..."),
            Item(ID_ADJUST_THRESHOLD, "&Threshold..."),
            Item(ID_ADJUST_DESATURATE, "&Desaturate"),
            Item(ID_ADJUST_INVERT, "&Invert"),
            Item(ID_ADJUST_BLACK_AND_WHITE, "Black and &White"),
            Item(ID_ADJUST_HISTOGRAM, "&Histogram..."),
            Separator(),
            Item(ID_ADJUST_DARKROOM, "Darkroom...")};
}

// Only the first three commands are direct entries; the filters themselves sit in submenus, one
// level deeper than in most main menus. A walk over the bar has to be recursive to reach them:
// "Filte&rs", then "&Blur", then "&Gaussian Blur...".
std::vector<MenuItem> FiltersMenu()
{
    // The first two entries differ by more than their wording: "Apply Last" has no dots and shows
    // Ctrl+U, while the one below it has dots and shows Ctrl+Shift+U. ID_FILTER_ and ID_EFFECT_
    // ids are mixed within submenus, as with Wave and Spherize under Distort, so the prefix says
    // nothing about the place of an entry. A filter moved to another submenu can keep its id,
    // since the position plays no part in the command sent.
    return {Item(ID_FILTER_APPLY_LAST, "Apply Last &Filter/Effect\tCtrl+U"),
            Item(ID_FILTER_LAST, "Las&t Filter/Effect...\tCtrl+Shift+U"),
            Item(ID_FILTERS_BROWSER, "Filters B&rowser..."),
            Separator(),
            Popup("&Blur",
                  {Item(ID_FILTER_BLUR, "&Blur"),
                   Item(ID_FILTER_GAUSSIAN_BLUR, "&Gaussian Blur..."),
                   Item(ID_FILTER_MOTION_BLUR, "&Motion Blur..."),
                   Item(ID_FILTER_SELECTIVE_BLUR, "&Selective Blur..."),
                   Item(ID_FILTER_SMOOTH, "&Smooth...")}),
            Popup("&Sharpen",
                  {Item(ID_FILTER_SHARPEN, "&Sharpen..."),
                   Item(ID_FILTER_UNSHARP_MASK, "&Unsharp Mask..."),
                   Item(ID_FILTER_SELECTIVE_SHARPENING, "S&elective Sharpening..."),
                   Item(ID_FILTER_SMART_SHARPEN, "S&mart Sharpen and Local Contrast...")}),
            Popup("&Noise",
                  {Item(ID_FILTER_ADD_NOISE, "Add &Noise..."),
                   Item(ID_FILTER_HSV_NOISE, "&HSV Noise"),
                   Item(ID_FILTER_MEDIAN, "&Median..."),
                   Item(ID_FILTER_DESPECKLE, "&Despeckle"),
                   Item(ID_FILTER_REDUCE_NOISE, "Reduce Noise")}),
            Popup("&Edges",
                  {Item(ID_FILTER_FIND_EDGES, "&Find Edges"),
                   Item(ID_FILTER_DETECT_EDGES, "Detect Edges"),
                   Item(ID_FILTER_EMBOSS, "&Emboss..."),
                   Item(ID_FILTER_CHARCOAL, "&Charcoal...")}),
            Popup("&Distort",
                  {Item(ID_FILTER_WAVE, "&Wave..."),
                   Item(ID_FILTER_TWIRL, "&Twirl..."),
                   Item(ID_FILTER_PINCH, "&Pinch..."),
                   Item(ID_FILTER_SPREAD, "&Spread..."),
                   Item(ID_EFFECT_SPHERIZE, "&Spherize..."),
                   Item(ID_EFFECT_GLASS, "&Glass..."),
                   Item(ID_FILTER_WARP, "W&arp..."),
                   Item(ID_FILTER_BUMP_MAP, "&Bump Map..."),
                   Item(ID_EFFECT_TILE, "&Tile")}),
            Popup("&Artistic",
                  {Item(ID_FILTER_OIL_PAINT, "&Oil Paint..."),
                   Item(ID_FILTER_SOLARIZE, "&Solarize..."),
                   Item(ID_EFFECT_WATER_PAINT, "&Water Paint..."),
                   Item(ID_EFFECT_COLOR_PENCIL_ON_PAPER, "Color &Pencil on Paper..."),
                   Item(ID_EFFECT_TEXTURIZER, "Te&xturizer..."),
                   Item(ID_FILTER_LENS_FLARE, "Lens &Flare"),
                   Item(ID_EFFECT_LIGHTING, "&Lighting..."),
                   Item(ID_EFFECT_WAVELET_DECOMPOSE, "Wavelet Deco&mpose...")}),
            Popup("&Photo Effects",
                  {Item(ID_EFFECT_VINTAGE_PHOTO, "&Vintage Photo"),
                   Item(ID_EFFECT_VINTAGE_PHOTO_WITH_COLOR_VARIATION,
                        "Vintage Photo with Color V&ariation..."),
                   Item(ID_EFFECT_VINTAGE_MATTE, "&Vintage Matte"),
                   Item(ID_EFFECT_OLD_POLAROID, "Ol&d Polaroid"),
                   Item(ID_EFFECT_HOLGA_BLACK_AND_WHITE, "&Holga Black and White"),
                   Item(ID_EFFECT_BLEACH_BYPASS, "&Bleach Bypass Effect"),
                   Item(ID_EFFECT_RANDOM_LOMO, "Random &Lomo Effect..."),
                   Item(ID_EFFECT_SOFT_FOCUS, "&Soft Focus Effect..."),
                   Item(ID_EFFECT_SOFT_ORTON, "So&ft Orton Effect..."),
                   Item(ID_EFFECT_VELVIA_SATURATION, "Velvia Sat&uration..."),
                   Item(ID_EFFECT_VIGNETTE, "Vi&gnette..."),
                   Item(ID_EFFECT_FILM_GRAIN, "&Film Grain..."),
                   Item(ID_EFFECT_EXPOSURE_BLENDING, "&Exposure Blending..."),
                   Item(ID_EFFECT_RAINBOW_MAPPING, "Rainbo&w Mapping..."),
                   Item(ID_EFFECT_RAINBOW_GRADIENT, "&Rainbow Gradient..."),
                   Item(ID_EFFECT_INVERT_COLOR_ONLY, "Invert &Color Only"),
                   Item(ID_EFFECT_INVERT_LUMINOSITY, "Invert &Luminosity"),
                   Item(ID_EFFECT_PERSPECTIVE_REFLECTION, "&Perspective Reflection...")}),
            Popup("Color &Presets",
                  {Item(ID_PRESET_SEPIA, "S&epia Effect"),
                   Item(ID_PRESET_CLASSIC_B_W, "Classic B/&W"),
                   Item(ID_PRESET_CLASSIC_FILM, "Classic &Film"),
                   Item(ID_PRESET_CLASSIC_PORTRAIT, "Classic P&ortrait"),
                   Item(ID_PRESET_CLASSIC_RED, "Classic Re&d"),
                   Item(ID_PRESET_CREAMY_LIGHT, "Creamy Li&ght"),
                   Item(ID_PRESET_SUNRISE, "Sunris&e"),
                   Item(ID_PRESET_CHILLS, "C&hills "),
                   Item(ID_PRESET_NATURE, "&Nature"),
                   Item(ID_PRESET_BLUE_AND_GREEN, "&Blue and Green"),
                   Item(ID_PRESET_ORANGE, "O&range"),
                   Item(ID_PRESET_SUMMER_HEAT, "S&ummer Heat"),
                   Item(ID_PRESET_PURPLE, "&Purple"),
                   Item(ID_PRESET_SOFT_WARM, "So&ft Warm"),
                   Item(ID_PRESET_ICY_WINTER, "Ic&y Winter"),
                   Item(ID_PRESET_PASTEL_HAZE, "Pastel Ha&ze"),
                   Item(ID_PRESET_CROSS_PROCESS, "C&ross Process"),
                   Item(ID_PRESET_POLAROID_600, "&Polaroid 600")}),
            Popup("F&rames",
                  {Item(ID_FILTER_FRAME_AND_BORDER, "&Frame && Border..."),
                   Item(ID_FILTER_ROUND_CORNERS, "&Round Corners..."),
                   Item(ID_FILTER_BEVEL_FRAME, "Be&vel Frame..."),
                   Item(ID_EFFECT_PHOTO_FRAME_WITH_OPTIONAL_TITLE,
                        "Photo Frame with &Optional Title..."),
                   Item(ID_EFFECT_PHOTO_DROP_SHADOW_WITH_OPTIONAL_ROUND_CORNERS,
                        "&Photo Drop Shadow with Optional Round Corners..."),
                   Item(ID_EFFECT_OLD_BLACK_FRAME, "Old &Black Frame"),
                   Item(ID_EFFECT_JAGGED_FRAME, "&Jagged Frame"),
                   Item(ID_EFFECT_WATERMARK, "&Watermark...")})};
}

// Lists the tools in one flat menu, including those that also have small shortcut menus of their
// own: drawing, marquee, lasso, transform, blur and dodge. The labels there are separate copies of
// the ones here, so renaming a tool means changing both places.
std::vector<MenuItem> ToolboxMenu()
{
    // Many labels give the shortcut in brackets instead of after a tab, as in "Zoom Tool
    // (Shift+Z)". There it is part of the label itself and isn't moved to the shortcut column,
    // unlike "&Scale\tShift+S". Code that splits a label at the tab gets no shortcut from the
    // bracketed ones. "&Rectangle" and "R&ounded Rectangle" each occur twice, first as a marquee
    // and then as a drawing tool, and only the ids tell them apart.
    return {Item(ID_TOOL_PICK_COLOR, "Pick a Color Tool (Ctrl+Shift+I)"),
            Item(ID_TOOL_ZOOM, "Zoom Tool (Shift+Z)"),
            Item(ID_TOOL_HAND, "Hand Tool (Shift+H)"),
            Item(ID_TOOL_MEASURE, "Measure Tool (Shift+M)"),
            Separator(),
            Item(ID_TOOL_RECTANGLE_MARQUEE, "&Rectangle"),
            Item(ID_TOOL_ROUNDED_RECTANGLE_MARQUEE, "R&ounded Rectangle"),
            Item(ID_TOOL_ELLIPTIC_MARQUEE, "Elliptic Marquee Tool (Shift+E)"),
            Item(ID_TOOL_LASSO, "&Lasso Tool"),
            Item(ID_TOOL_POLYGON_LASSO, "Lasso &Polygon Tool"),
            Item(ID_TOOL_INTELLIGENT_LASSO, "&Intelligent Lasso Tool"),
            Item(ID_TOOL_FUZZY_SELECT, "Fuzzy Select (Shift+W)"),
            Item(ID_TOOL_PATH_CREATION, "Path Creation Tool (Shift+P)"),
            Separator(),
            Item(ID_TOOL_SELECT_AND_MOVE, "Select and Move Tool(Ctrl+M)"),
            Item(ID_TOOL_CROP, "Crop Tool (Shift+C)"),
            Item(ID_TOOL_SCALE, "&Scale\tShift+S"),
            Item(ID_TOOL_CONTENT_AWARE_SCALE, "&Content-Aware Scale"),
            Item(ID_TOOL_ROTATE, "&Rotate\tShift+I"),
            Item(ID_TOOL_STRAIGHTEN, "S&traighten\tCtrl+J"),
            Item(ID_TOOL_SKEW, "Ske&w\tShift+Q"),
            Item(ID_TOOL_PERSPECTIVE_CORRECTION, "&Perspective Correction\tCtrl+E"),
            Separator(),
            Item(ID_TOOL_TEXT, "Text Tool (Shift+T)"),
            Item(ID_TOOL_GRADIENT, "Gradient Tool (Shift+G)"),
            Item(ID_TOOL_FILL, "Fill Tool (Shift+K)"),
            Item(ID_TOOL_DRAW_LINE, "&Line"),
            Item(ID_TOOL_DRAW_RECTANGLE, "&Rectangle"),
            Item(ID_TOOL_DRAW_ROUNDED_RECTANGLE, "R&ounded Rectangle"),
            Item(ID_TOOL_DRAW_ELLIPSE, "&Ellipse"),
            Item(ID_TOOL_DRAW_CURVE, "&Curve"),
            Item(ID_TOOL_DRAW_ARROW, "&Arrow"),
            Separator(),
            Item(ID_TOOL_PENCIL, "Pencil Tool (Shift+X)"),
            Item(ID_TOOL_AIR_BRUSH, "Air Brush Tool (Shift+A)"),
            Item(ID_TOOL_BRUSH, "Brush Tool (Shift+O)"),
            Item(ID_TOOL_ERASE, "Erase Tool (Shift+V)"),
            Item(ID_TOOL_BLUR, "&Blur Tool"),
            Item(ID_TOOL_SHARPEN, "&Sharpen Tool"),
            Item(ID_TOOL_SMUDGE, "S&mudge Tool"),
            Item(ID_TOOL_DODGE, "&Dodge Tool"),
            Item(ID_TOOL_BURN, "&Burn Tool"),
            Item(ID_TOOL_CLONE, "Clone Tool (Shift+N)"),
            Item(ID_TOOL_HEAL, "Heal Tool (Shift+Y)"),
            Separator(),
            Item(ID_COLOR_FOREGROUND, "Foreground Color (Shift+F)"),
            Item(ID_COLOR_BACKGROUND, "Background Color (Shift+B)")};
}

// The five style entries at the end carry ID_VIEW_APPLOOK_ ids although they are listed under
// Window, so look for their handlers by that prefix.
std::vector<MenuItem> WindowMenu()
{
    // None of these labels names a shortcut. The list also has no entries for open windows; as the
    // table is fixed once built, such names would have to be added to the displayed menu.
    return {Item(ID_WINDOW_MANAGER, "&Windows..."),
            Item(ID_WINDOW_TAB_VIEWS, "&Tab Views"),
            Separator(),
            Item(ID_WINDOW_GROUP_MODE, "&Group Mode"),
            Item(ID_WINDOW_DEFAULT_LAYOUT, "&Default Layout"),
            Separator(),
            Item(ID_VIEW_APPLOOK_CLASSIC, "Classic Style"),
            Item(ID_VIEW_APPLOOK_BLUE, "&Blue Style"),
            Item(ID_VIEW_APPLOOK_BLACK, "B&lack Style"),
            Item(ID_VIEW_APPLOOK_AQUA, "&Aqua Style"),
            Item(ID_VIEW_APPLOOK_SILVER, "&Silver Style")};
}

// The shortest of the main menus, and F1 is the only shortcut it shows.
std::vector<MenuItem> HelpMenu()
{
    // ID_APP_ABOUT is also in the tray menu with the same label, so one handler serves both, and a
    // change of the program's name has to be made in both labels.
    return {Item(ID_HELP, "&View Help\tF1"),
            Item(ID_HELP_HOME_PAGE, "&Home Page"),
            Item(ID_HELP_SUPPORT_PAGE, "S&upport Page"),
            Separator(),
            Item(ID_APP_ABOUT, "&About Velmora")};
}

// Fills the table with the menu bar first and then the shortcut menus. The order of the
// assignments doesn't matter, since the map sorts by id and each menu is built without looking at
// the others.
std::map<UINT, std::vector<MenuItem>> BuildMenuResources()
{
    // Each id must be assigned once only: a second assignment under the same id, or under another
    // constant with an equal value, would silently replace the first menu.
    std::map<UINT, std::vector<MenuItem>> menus;
    // The bar is the one menu with several entries at its top level, and they stand from left to
    // right in this order. Their access keys are F, E, V, I, L, S, A, R, T, W and H, all
    // different; Filters uses r because File has F. A twelfth menu needs a letter outside that
    // set, or Alt with the letter no longer opens one menu directly.
    menus[IDR_IMAGE_TYPE] = {Popup("&File", FileMenu()),
                             Popup("&Edit", EditMenu()),
                             Popup("&View", ViewMenu()),
                             Popup("&Image", ImageMenu()),
                             Popup("&Layer", LayerMenu()),
                             Popup("&Select", SelectMenu()),
                             Popup("&Adjust/Enhance", AdjustMenu()),
                             Popup("Filte&rs", FiltersMenu()),
                             Popup("&Toolbox", ToolboxMenu()),
                             Popup("&Window", WindowMenu()),
                             Popup("&Help", HelpMenu())};
    // From here on each menu has a single popup at its top level with the real entries inside it,
    // as Windows shortcut menus are usually laid out in resources. Whoever shows one has to take
    // the first entry's children; showing the top level itself would give just the title, here
    // "Draw".
    menus[IDR_DRAW_TOOLS_MENU] = {Popup("Draw",
                                        {Item(ID_TOOL_DRAW_LINE, "&Line"),
                                         Item(ID_TOOL_DRAW_RECTANGLE, "&Rectangle"),
                                         Item(ID_TOOL_DRAW_ROUNDED_RECTANGLE, "R&ounded Rectangle"),
                                         Item(ID_TOOL_DRAW_ELLIPSE, "&Ellipse"),
                                         Item(ID_TOOL_DRAW_CURVE, "&Curve"),
                                         Item(ID_TOOL_DRAW_ARROW, "&Arrow")})};
    // Holds the two rectangular marquees only. The elliptic marquee is a separate entry in the
    // Toolbox menu and isn't offered here.
    menus[IDR_MARQUEE_TOOLS_MENU] = {
        Popup("Selection",
              {Item(ID_TOOL_RECTANGLE_MARQUEE, "&Rectangle"),
               Item(ID_TOOL_ROUNDED_RECTANGLE_MARQUEE, "R&ounded Rectangle")})};
    // The same three lasso tools, in the same order, as in the Toolbox menu; the ids are shared,
    // so a choice in either place sends the same command.
    menus[IDR_LASSO_TOOLS_MENU] = {Popup("Lasso",
                                         {Item(ID_TOOL_LASSO, "&Lasso Tool"),
                                          Item(ID_TOOL_POLYGON_LASSO, "Lasso &Polygon Tool"),
                                          Item(ID_TOOL_INTELLIGENT_LASSO, "&Intelligent Lasso Tool")})};
    // Six of the eight tools of the Toolbox group that starts with Select and Move. That tool and
    // Crop are left out, so the two lists aren't interchangeable.
    menus[IDR_TRANSFORM_TOOLS_MENU] = {
        Popup("Transform",
              {Item(ID_TOOL_SCALE, "&Scale\tShift+S"),
               Item(ID_TOOL_CONTENT_AWARE_SCALE, "&Content-Aware Scale"),
               Item(ID_TOOL_ROTATE, "&Rotate\tShift+I"),
               Item(ID_TOOL_STRAIGHTEN, "S&traighten\tCtrl+J"),
               Item(ID_TOOL_SKEW, "Ske&w\tShift+Q"),
               Item(ID_TOOL_PERSPECTIVE_CORRECTION, "&Perspective Correction\tCtrl+E")})};
    // The title "Blur" is that of the first tool, though the popup also holds Sharpen and Smudge.
    menus[IDR_BLUR_SHARPEN_SMUDGE_MENU] = {Popup("Blur",
                                                 {Item(ID_TOOL_BLUR, "&Blur Tool"),
                                                  Item(ID_TOOL_SHARPEN, "&Sharpen Tool"),
                                                  Item(ID_TOOL_SMUDGE, "S&mudge Tool")})};
    // Burn can use B as its access key here because no Brush or Blur competes for it; in the
    // stroke submenus it has to use U.
    menus[IDR_DODGE_BURN_MENU] = {
        Popup("Dodge", {Item(ID_TOOL_DODGE, "&Dodge Tool"), Item(ID_TOOL_BURN, "&Burn Tool")})};
    // The labels start with the same word, so Reset keeps R and Reset All takes A.
    menus[IDR_TOOL_PAGE_MENU] = {Popup("Tool", {Item(ID_TOOLOPTIONS_RESET, "&Reset"),
                                                Item(ID_TOOLOPTIONS_RESET_ALL, "Reset &All")})};
    // Repeats the zoom steps of the View menu, with the enlargements first, rising from 200% to
    // 1600%, and then the reductions, falling from 50% to 12.5%. Ids and access keys are the same
    // as there. Actual size isn't in this list.
    menus[IDR_ZOOM_PAGE_MENU] = {Popup("&Zoom",
                                       {Item(ID_VIEW_ZOOM_2_1, "&200%"),
                                        Item(ID_VIEW_ZOOM_3_1, "&300%"),
                                        Item(ID_VIEW_ZOOM_4_1, "&400%"),
                                        Item(ID_VIEW_ZOOM_8_1, "&800%"),
                                        Item(ID_VIEW_ZOOM_16_1, "1&600%"),
                                        Separator(),
                                        Item(ID_VIEW_ZOOM_1_2, "&50%"),
                                        Item(ID_VIEW_ZOOM_1_4, "25&%"),
                                        Item(ID_VIEW_ZOOM_1_8, "12&.5%")})};
    // Load and save use the _ACTIVE ids here, while the path shortcut menu uses ID_PATH_LOAD and
    // ID_PATH_SAVE. They are separate commands, so the labels alone don't show which one runs.
    menus[IDR_WARP_PATH_MENU] = {Popup("Path", {Item(ID_PATH_NEW, "New Path"),
                                                Item(ID_PATH_LOAD_ACTIVE, "Load Active Path"),
                                                Item(ID_PATH_SAVE_ACTIVE, "Save Path")})};
    // Sends the same nine ID_STROKE_PATH_ commands as StrokePathMenu, but has fuller labels and
    // separators, so it can't reuse that function. A tool added to one has to be added to the
    // other by hand. Pencil is the only entry here without an access key.
    menus[IDR_STROKE_MENU] = {Popup("Stroke",
                                    {Item(ID_STROKE_PATH_PENCIL, "Stroke with Pencil Tool"),
                                     Separator(),
                                     Item(ID_STROKE_PATH_AIR_BRUSH, "Stroke with &Air Brush Tool"),
                                     Item(ID_STROKE_PATH_BRUSH, "Stroke with &Brush Tool"),
                                     Item(ID_STROKE_PATH_ERASE, "Stroke with &Erase Tool"),
                                     Separator(),
                                     Item(ID_STROKE_PATH_BLUR, "Stroke with B&lur Tool"),
                                     Item(ID_STROKE_PATH_SHARPEN, "Stroke with &Sharpen Tool"),
                                     Item(ID_STROKE_PATH_SMUDGE, "Stroke with S&mudge Tool"),
                                     Separator(),
                                     Item(ID_STROKE_PATH_DODGE, "Stroke with &Dodge Tool"),
                                     Item(ID_STROKE_PATH_BURN, "Stroke with B&urn Tool")})};
    // Calls LayerMenu again instead of repeating its entries, which keeps this popup equal to the
    // bar's Layer menu. The result is a second, independent copy of the tree.
    menus[IDR_LAYER_POPUP_MENU] = {Popup("&Layers", LayerMenu())};
    // StrokePathMenu goes in as a nested submenu between plain commands, so this popup has two
    // levels below its title.
    menus[IDR_PATH_POPUP_MENU] = {Popup("&Path", {Item(ID_PATH_SAVE, "Sa&ve Path..."),
                                                  Item(ID_PATH_LOAD, "&Load Path..."),
                                                  Item(ID_PATH_TO_SELECTION, "Path to Selection..."),
                                                  StrokePathMenu(),
                                                  Item(ID_PATH_CHANGE_NAME, "&Change Name... ")})};
    // The four selection commands work under ID_CHANNEL_ ids of their own. Move Down takes M as
    // its access key because Delete already has D, while Move Up can use U.
    menus[IDR_CHANNEL_POPUP_MENU] = {
        Popup("Channel",
              {Item(ID_CHANNEL_NEW, "New..."), Item(ID_CHANNEL_DUPLICATE, "Du&plicate"),
               Item(ID_CHANNEL_DELETE, "&Delete"), Separator(),
               Item(ID_CHANNEL_MOVE_UP, "Move &Up"), Item(ID_CHANNEL_MOVE_DOWN, "&Move Down"),
               Separator(), Item(ID_CHANNEL_REPLACE_SELECTION, "&Replace Selection"),
               Item(ID_CHANNEL_ADD_TO_SELECTION, "&Add to Selection"),
               Item(ID_CHANNEL_SUBTRACT_FROM_SELECTION, "&Subtract from Selection"),
               Item(ID_CHANNEL_INTERSECT_WITH_SELECTION, "&Intersect with Selection"),
               Separator(), Item(ID_CHANNEL_PROPERTIES, "&Properties...")})};
    // Save sends the same ID_FILE_SAVE as the File menu, so it needs no handler of its own for the
    // tab. The four tab group commands are repeated in the drop menu below, and a label changed
    // here has to be changed there too.
    menus[IDR_TAB_CONTEXT_MENU] = {Popup("Tab",
                                         {Item(ID_FILE_SAVE, "&Save\tCtrl+S"),
                                          Item(ID_FILE_CLOSE, "&Close"),
                                          Separator(),
                                          Item(ID_WINDOW_NEW_HORIZONTAL_TAB_GROUP, "New &Horizontal Tab Group"),
                                          Item(ID_WINDOW_NEW_VERTICAL_TAB_GROUP, "New &Vertical Tab Group"),
                                          Item(ID_WINDOW_MOVE_TO_NEXT_TAB_GROUP, "Move to Ne&xt Tab Group"),
                                          Item(ID_WINDOW_MOVE_TO_PREVIOUS_TAB_GROUP, "Move to P&revious Tab Group")})};
    // Adds Cancel to the four tab group commands, so this menu offers a way out as an entry of its
    // own.
    menus[IDR_TAB_DROP_MENU] = {Popup("Drop",
                                      {Item(ID_WINDOW_NEW_HORIZONTAL_TAB_GROUP, "New &Horizontal Tab Group"),
                                       Item(ID_WINDOW_NEW_VERTICAL_TAB_GROUP, "New &Vertical Tab Group"),
                                       Item(ID_WINDOW_MOVE_TO_NEXT_TAB_GROUP, "Move to Ne&xt Tab Group"),
                                       Item(ID_WINDOW_MOVE_TO_PREVIOUS_TAB_GROUP, "Move to P&revious Tab Group"),
                                       Separator(),
                                       Item(ID_WINDOW_CANCEL_TAB_GROUP, "Cancel")})};
    // The restore command is labelled with the program's name instead of a verb. Exit sends
    // ID_APP_REAL_EXIT, not the ID_APP_FILE_EXIT of the File menu, so the two exits can be handled
    // differently and shouldn't be merged into one id.
    menus[IDR_TRAY_MENU] = {Popup("Tray",
                                  {Item(ID_TRAY_RESTORE, "Velmora"),
                                   Item(ID_TRAY_MAXIMIZE, "&Maximize"),
                                   Separator(),
                                   Item(ID_APP_ABOUT, "&About Velmora"),
                                   Item(ID_APP_REAL_EXIT, "E&xit")})};
    // Save has no dots and Save As has them, as in the File menu, but the ids are the brush's own.
    menus[IDR_BRUSH_MENU] = {Popup("brush", {Item(ID_BRUSH_SELECT, "S&elect..."),
                                             Item(ID_BRUSH_SAVE, "&Save"),
                                             Item(ID_BRUSH_SAVE_AS, "Save &As...")})};
    // Reset All names all patterns in its label, whereas the first entry speaks of one pattern.
    menus[IDR_PATTERN_MENU] = {Popup("PATTERN",
                                     {Item(ID_PATTERN_CHANGE, "&Change Pattern..."),
                                      Item(ID_PATTERN_RESET_ALL, "&Reset All Patterns")})};
    // Returning the local map by name lets it be moved or built in place, so the trees aren't
    // copied on the way out.
    return menus;
}

}  // namespace

// Looks a menu up by its resource id and returns its top-level entries. The reference points into
// static data, so it stays valid for the rest of the run, needs no freeing and can't be used to
// change the table. A caller that wants to alter a menu has to copy the vector first.
const std::vector<MenuItem>& LoadMenuResource(UINT id)
{
    // Built on the first call, whichever id is asked for, and kept after that. The language makes
    // the initialization of a local static happen once even if several threads call at the same
    // time, and the map is constant from then on.
    static const std::map<UINT, std::vector<MenuItem>> menus = BuildMenuResources();
    // The answer for an unknown id. It has to be static because the function returns a reference;
    // a local empty vector would be gone by the time the caller looked at it.
    static const std::vector<MenuItem> none;
    // Uses find because the map is const and operator[] would need to insert an empty menu for an
    // id that isn't there.
    auto it = menus.find(id);
    // An unknown id gives an empty list and no error, so a caller can't tell a missing menu from
    // an empty one and should check for empty before taking the first entry. Both choices are
    // existing vectors, so the expression yields a reference and copies nothing.
    return it == menus.end() ? none : it->second;
}
