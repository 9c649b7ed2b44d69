/*
 * Fixed tables of command ids drive this code: they are turned into item trees, joined into one
 * flat list, or searched through the trees. Headings carry 0, and commands carry their id and the
 * text cut from their prompt string. BuildCommandTree or BuildStylesList has to run before the
 * group functions, because those append under the first root and do nothing on an empty tree. The
 * tables are constexpr and the flat list is built once, so the spans handed out stay valid until
 * the program exits.
 */
#include "dialogs/CommandCatalogue.h"

#include <array>

#include "platform/string_table.h"
#include "res/command_ids.h"

namespace {

struct Category {
    const char* name;
    std::span<const UINT> commands;
};

constexpr UINT kArtistic[] = {ID_FILTER_CHARCOAL, ID_EFFECT_COLOR_PENCIL_ON_PAPER,
                              ID_FILTER_OIL_PAINT, ID_EFFECT_WATER_PAINT};
constexpr UINT kBlur[] = {ID_FILTER_BLUR, ID_FILTER_GAUSSIAN_BLUR, ID_FILTER_MOTION_BLUR,
                          ID_FILTER_SELECTIVE_BLUR};
constexpr UINT kColor[] = {
    ID_EFFECT_INVERT_COLOR_ONLY, ID_EFFECT_INVERT_LUMINOSITY, ID_FILTER_SOLARIZE,
    ID_PRESET_BLUE_AND_GREEN,    ID_PRESET_CHILLS,            ID_PRESET_CLASSIC_B_W,
    ID_PRESET_CLASSIC_FILM,      ID_PRESET_CLASSIC_RED,       ID_PRESET_CLASSIC_PORTRAIT,
    ID_PRESET_CREAMY_LIGHT,      ID_PRESET_ICY_WINTER,        ID_PRESET_NATURE,
    ID_PRESET_ORANGE,            ID_PRESET_PASTEL_HAZE,       ID_PRESET_PURPLE,
    ID_PRESET_SOFT_WARM,         ID_PRESET_SUMMER_HEAT,       ID_PRESET_SUNRISE};
constexpr UINT kDistort[] = {ID_EFFECT_GLASS, ID_FILTER_PINCH, ID_EFFECT_SPHERIZE,
                             ID_FILTER_TWIRL, ID_FILTER_WAVE};
constexpr UINT kLight[] = {ID_FILTER_LENS_FLARE, ID_EFFECT_LIGHTING};
constexpr UINT kNoise[] = {ID_FILTER_ADD_NOISE, ID_FILTER_HSV_NOISE, ID_FILTER_SPREAD};
constexpr UINT kPhoto[] = {ID_FILTER_BEVEL_FRAME,
                           ID_FILTER_FRAME_AND_BORDER,
                           ID_EFFECT_JAGGED_FRAME,
                           ID_EFFECT_OLD_BLACK_FRAME,
                           ID_EFFECT_PHOTO_DROP_SHADOW_WITH_OPTIONAL_ROUND_CORNERS,
                           ID_EFFECT_PHOTO_FRAME_WITH_OPTIONAL_TITLE,
                           ID_EFFECT_VINTAGE_MATTE};
// The id prefix does not settle the category: three presets sit here while the others are in
// kColor, so moving a command means moving it between tables.
constexpr UINT kPhotography[] = {
    ID_EFFECT_BLEACH_BYPASS,      ID_PRESET_CROSS_PROCESS,  ID_EFFECT_EXPOSURE_BLENDING,
    ID_EFFECT_FILM_GRAIN,         ID_EFFECT_HOLGA_BLACK_AND_WHITE,
    ID_EFFECT_OLD_POLAROID,       ID_PRESET_POLAROID_600,   ID_EFFECT_RAINBOW_GRADIENT,
    ID_EFFECT_RAINBOW_MAPPING,    ID_EFFECT_RANDOM_LOMO,    ID_PRESET_SEPIA,
    ID_EFFECT_SOFT_FOCUS,         ID_EFFECT_SOFT_ORTON,     ID_EFFECT_VELVIA_SATURATION,
    ID_EFFECT_VIGNETTE,           ID_EFFECT_VINTAGE_PHOTO,
    ID_EFFECT_VINTAGE_PHOTO_WITH_COLOR_VARIATION};
// The two ID_ADJUST commands are listed here and not in kAdjustEnhance, so they belong to the
// filter catalogue.
constexpr UINT kSharpen[] = {ID_ADJUST_AUTO_SHARPEN,  ID_FILTER_SELECTIVE_SHARPENING,
                             ID_FILTER_SHARPEN,       ID_FILTER_UNSHARP_MASK,
                             ID_ADJUST_AUTO_LOCAL_CONTRAST, ID_FILTER_SMART_SHARPEN};
constexpr UINT kSmooth[] = {ID_FILTER_DESPECKLE, ID_FILTER_MEDIAN, ID_FILTER_SMOOTH};
constexpr UINT kStylize[] = {ID_FILTER_BUMP_MAP,    ID_FILTER_EMBOSS,
                             ID_FILTER_FIND_EDGES,  ID_EFFECT_PERSPECTIVE_REFLECTION,
                             ID_FILTER_ROUND_CORNERS, ID_EFFECT_TEXTURIZER,
                             ID_EFFECT_TILE,        ID_EFFECT_WATERMARK};

// This order is both the order of the headings in the tree and the order of filter_commands; a
// table left out here is in neither.
constexpr Category kFilterCategories[] = {
    {"Artistic", kArtistic}, {"Blur", kBlur},       {"Color", kColor},
    {"Distort", kDistort},   {"Light", kLight},     {"Noise", kNoise},
    {"Photo", kPhoto},       {"Photography", kPhotography},
    {"Sharpen", kSharpen},   {"Smooth", kSmooth},   {"Stylize", kStylize},
};

// Kept out of kFilterCategories, so FilterCatalogueCommands does not return these ids; they enter
// a tree through AddAdjustEnhanceCommands.
constexpr UINT kAdjustEnhance[] = {ID_ADJUST_BLACK_AND_WHITE, ID_ADJUST_AUTO_COLOR,
                                   ID_ADJUST_AUTO_CONTRAST,   ID_ADJUST_AUTO_GAMMA,
                                   ID_ADJUST_AUTO_LEVELS,     ID_ADJUST_INVERT,
                                   ID_ADJUST_SHADOWS_HIGHLIGHTS, ID_ADJUST_DESATURATE,
                                   ID_ADJUST_EQUALIZE};
constexpr UINT kImageTransform[] = {ID_IMAGE_AUTO_CROP,     ID_IMAGE_FIT_IMAGE,
                                    ID_IMAGE_FLIP,          ID_IMAGE_MIRROR,
                                    ID_IMAGE_ROTATE_90_CW,  ID_IMAGE_ROTATE_90_CCW,
                                    ID_IMAGE_ROTATE_180};

constexpr UINT kStyles[] = {
    ID_LAYER_STYLE_INNER_GLOW,      ID_LAYER_STYLE_INNER_SHADOW,
    ID_LAYER_STYLE_OUTER_GLOW,      ID_LAYER_STYLE_DROP_SHADOW,
    ID_LAYER_STYLE_BEVEL_AND_EMBOSS, ID_LAYER_STYLE_3D_PATTERN_BORDER,
    ID_LAYER_STYLE_SATIN,           ID_LAYER_STYLE_STROKE,
    ID_LAYER_STYLE_COLOR_OVERLAY,   ID_LAYER_STYLE_GRADIENT_OVERLAY,
    ID_LAYER_STYLE_PATTERN_OVERLAY};

// Every filter command in catalogue order, gathered once from the categories.
const std::vector<UINT>& filter_commands()
{
    // Filled on the first call and const afterwards, which is what lets FilterCatalogueCommands
    // return a span into it. The four Artistic ids come first, so Blur starts at index 4.
    static const std::vector<UINT> all = [] {
        std::vector<UINT> ids;
        for (const Category& category : kFilterCategories)
            ids.insert(ids.end(), category.commands.begin(), category.commands.end());
        return ids;
    }();
    return all;
}

CommandTreeItem command_item(UINT id)
{
    return {CommandItemText(id), static_cast<int>(id), {}};
}

CommandTreeItem category_item(const Category& category)
{
    CommandTreeItem item{category.name, 0, {}};
    for (UINT id : category.commands)
        item.children.push_back(command_item(id));
    return item;
}

// The group goes after the children the first root already has: in a batch tree that is after
// "Filters/Effects" under "Commands". push_back may move those siblings, so item pointers from an
// earlier search must not be kept across this call.
void append_category(CommandTree& tree, const Category& category)
{
    if (!tree.empty())
        tree.front().children.push_back(category_item(category));
}

} // namespace

std::string CommandItemText(UINT commandId)
{
    const std::string prompt = LoadResString(commandId);
    // Only the first feed splits: "Blur the image\nBlur" has it at 14, so the text is substr(15),
    // "Blur". A prompt that ends in its only feed gives an empty text, as substr accepts a start
    // equal to the length.
    const std::size_t feed = prompt.find('\n');
    return feed == std::string::npos ? prompt : prompt.substr(feed + 1);
}

void BuildCommandTree(CommandTree& tree, bool batch)
{
    // Clearing first makes a repeated call replace the tree; pointers to items of the old one are
    // dead from here on.
    tree.clear();
    CommandTreeItem filters{batch ? "Filters/Effects" : "Filters", 0, {}};
    for (const Category& category : kFilterCategories)
        filters.children.push_back(category_item(category));
    if (!batch) {
        tree.push_back(std::move(filters));
        return;
    }
    // The batch has one more root above the filters, so that groups added later become siblings of
    // "Filters/Effects".
    tree.push_back({"Commands", 0, {}});
    tree.front().children.push_back(std::move(filters));
}

void AddAdjustEnhanceCommands(CommandTree& tree)
{
    append_category(tree, {"Adjust/Enhance", kAdjustEnhance});
}

void AddImageTransformCommands(CommandTree& tree)
{
    append_category(tree, {"Image Transform", kImageTransform});
}

void BuildStylesList(CommandTree& tree)
{
    tree.clear();
    CommandTreeItem root{"Layer Styles", 0, {}};
    for (UINT id : kStyles)
        root.children.push_back(command_item(id));
    tree.push_back(std::move(root));
}

// Each child is tested before its own children, and `parent` itself is not tested. A search for 0
// stops at the first heading, so from the "Commands" root it gives "Filters/Effects". The pointer
// leads into the tree and holds only while the tree is unchanged.
const CommandTreeItem* FindTreeItemByData(const CommandTreeItem& parent, int commandId)
{
    for (const CommandTreeItem& child : parent.children) {
        if (child.data == commandId)
            return &child;
        if (const CommandTreeItem* found = FindTreeItemByData(child, commandId))
            return found;
    }
    return nullptr;
}

const CommandTreeItem* FindTreeItemByText(const CommandTreeItem& parent, const std::string& text)
{
    for (const CommandTreeItem& child : parent.children) {
        // Categories share names with commands ("Blur", "Sharpen"): only commands match.
        if (child.data > 0 && child.text == text)
            return &child;
        if (const CommandTreeItem* found = FindTreeItemByText(child, text))
            return found;
    }
    return nullptr;
}

std::span<const UINT> FilterCatalogueCommands()
{
    return filter_commands();
}

// The same table BuildStylesList walks, so index i here is child i of the "Layer Styles" root.
std::span<const UINT> StyleCommands()
{
    return kStyles;
}
