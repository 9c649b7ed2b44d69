/*
 * Holds the toolbars as fixed tables that index one shared strip of command pictures.
 * kCommandImageOrder ties each picture to a command, the two button lists place commands in bar
 * order, and the group table turns some Image Toolbar entries into menu buttons. The tables refer
 * to one another by plain numbers, so inserting a picture or a button in the middle shifts indexes
 * that are written out elsewhere.
 */
#include "res/toolbars.h"

#include <algorithm>

#include "res/command_ids.h"
#include "res/menus.h"

// The place in this list is the picture's index, so the order must follow the pictures of
// IDB_COMMAND_IMAGES: 43642 is picture 0 and ID_LAYER_NEW is picture 62. An entry inserted before
// others would make the image numbers in the tables below point at the wrong pictures.
const std::array<UINT, kCommandImageCount> kCommandImageOrder = {
    43642, 43643, 10911, 10870, 42982, 43822, 42986, 8735,  10855, 10860, 43798,
    10879, 8661,  43649, 10869, 43693, 10806, 43644, 43645, 10863, 10864, 10865,
    8787,  43638, 8769,  43640, 43637, 8744,  8750,  8749,  8746,  8747,  8667,
    9017,  10872, 8734,  57643, 57644, 57635, 57634, 57637, 9070,  9071,  9072,
    43787, 9151,  57601, 8875,  9075,  57603, 9076,  9066,  57670, 8836,  9077,
    8880,  1,     2,     10908, 8954,  9032,  9043,
    // The buttons of the Layers and Channels palettes.
    ID_LAYER_NEW, ID_LAYER_MOVE_UP, ID_LAYER_MOVE_DOWN, ID_LAYER_DUPLICATE, ID_LAYER_ANCHOR,
    ID_LAYER_DELETE, ID_CHANNEL_PROPERTIES, ID_CHANNEL_NEW, ID_CHANNEL_MOVE_UP,
    ID_CHANNEL_MOVE_DOWN, ID_CHANNEL_DUPLICATE, ID_CHANNEL_DELETE};

int CommandImageIndex(UINT command)
{
    // Searches from the front, so a command listed twice would give its first picture; 10911 gives
    // 2.
    auto it = std::find(kCommandImageOrder.begin(), kCommandImageOrder.end(), command);
    return it == kCommandImageOrder.end() ? -1
                                          : static_cast<int>(it - kCommandImageOrder.begin());
}

namespace {

ToolbarButton Button(UINT command, int image)
{
    return {command, image, ButtonStyle::Button};
}

ToolbarButton DropDown(UINT command, int image)
{
    return {command, image, ButtonStyle::DropDown};
}

ToolbarButton Separator()
{
    return {0, -1, ButtonStyle::Separator};
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
// Separators take up positions too: ID_TOOL_DRAW_GROUP is entry 14, the position ToolGroupButtons
// gives it.
const std::vector<ToolbarButton>& ImageToolbarButtons()
{
    static const std::vector<ToolbarButton> buttons = {
        Button(ID_TOOL_PICK_COLOR, 0),
        Button(ID_TOOL_ZOOM, 1),
        Separator(),
        DropDown(ID_TOOL_SELECTION_GROUP, 2),
        Button(ID_TOOL_ELLIPTIC_MARQUEE, 4),
        DropDown(ID_TOOL_LASSO_GROUP, 5),
        Button(ID_TOOL_FUZZY_SELECT, 8),
        Separator(),
        Button(ID_TOOL_SELECT_AND_MOVE, 10),
        Button(ID_TOOL_CROP, 11),
        DropDown(ID_TOOL_TRANSFORM_GROUP, 12),
        Button(ID_TOOL_TEXT, 15),
        Button(ID_TOOL_GRADIENT, 16),
        Button(ID_TOOL_FILL, 17),
        DropDown(ID_TOOL_DRAW_GROUP, 18),
        Button(ID_TOOL_PATH_CREATION, 9),
        Separator(),
        Button(ID_TOOL_PENCIL, 23),
        Button(ID_TOOL_AIR_BRUSH, 24),
        Button(ID_TOOL_BRUSH, 25),
        Button(ID_TOOL_ERASE, 26),
        DropDown(ID_TOOL_BLUR_SHARPEN_SMUDGE_GROUP, 27),
        DropDown(ID_TOOL_DODGE_BURN_GROUP, 30),
        Button(ID_TOOL_CLONE, 32),
        Button(ID_TOOL_HEAL, 55),
        Separator(),
        Button(ID_TOOL_MEASURE, 34),
        Button(ID_TOOL_HAND, 35),
    };
    return buttons;
}

const std::vector<ToolbarButton>& EditorToolbarButtons()
{
    static const std::vector<ToolbarButton> buttons = {
        Button(ID_FILE_NEW_IMAGE, 44),
        Button(ID_FILE_OPEN, 46),
        Button(ID_FILE_CREATE_FROM_CLIPBOARD, 47),
        Button(ID_FILE_SAVE, 49),
        Separator(),
        Button(ID_FILE_BATCH_ALL_IMAGES, 45),
        Button(ID_FILE_PHOTO_PRINT, 53),
        Separator(),
        Button(ID_EDIT_UNDO, 36),
        Button(ID_EDIT_REDO, 37),
        Button(ID_EDIT_CUT, 38),
        Button(ID_EDIT_COPY, 39),
        Button(ID_EDIT_PASTE, 40),
        Separator(),
        Button(ID_VIEW_FULL_SCREEN, 51),
    };
    return buttons;
}

// Each position must be the index of the same command in ImageToolbarButtons, and each
// defaultChoice leads to the picture that list starts with. For the lasso, default 1 picks
// choiceImages[1], which is 5, the image of its drop-down entry.
const std::vector<ToolGroupButton>& ToolGroupButtons()
{
    static const std::vector<ToolGroupButton> groups = {
        {ID_TOOL_DRAW_GROUP, IDR_DRAW_TOOLS_MENU, 14, "Default", "draw tool", 0,
         {18, 19, 20, 21, 22, 60}},
        {ID_TOOL_SELECTION_GROUP, IDR_MARQUEE_TOOLS_MENU, 3, "Default", "round rect", 0, {2, 3}},
        {ID_TOOL_LASSO_GROUP, IDR_LASSO_TOOLS_MENU, 5, "Default", "freehand", 1, {6, 5, 7}},
        {ID_TOOL_TRANSFORM_GROUP, IDR_TRANSFORM_TOOLS_MENU, 10, "Default", "rotate", 0,
         {12, 13, 14, 58, 59, 61}},
        {ID_TOOL_BLUR_SHARPEN_SMUDGE_GROUP, IDR_BLUR_SHARPEN_SMUDGE_MENU, 21, "bss", "type", 0,
         {27, 28, 29}},
        {ID_TOOL_DODGE_BURN_GROUP, IDR_DODGE_BURN_MENU, 22, "db", "type", 0, {30, 31}},
    };
    return groups;
}

int ToolGroupImage(const ToolGroupButton& group, int choice)
{
    // The rectangle marquee group has two pictures: any non-zero choice is the rounded one.
    if (group.command == ID_TOOL_SELECTION_GROUP)
        return group.choiceImages[choice != 0 ? 1 : 0];
    // The fallback is the first picture, not that of the default choice: lasso choice 9 shows 6,
    // although its default shows 5.
    if (choice < 0 || choice >= static_cast<int>(group.choiceImages.size()))
        return group.choiceImages.front();
    return group.choiceImages[static_cast<size_t>(choice)];
}
