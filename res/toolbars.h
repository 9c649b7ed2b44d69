#pragma once
// The toolbars as data: which command each button runs, which picture of the shared
// command image list it shows, and the tool-group buttons that open a menu of tools.

#include <array>
#include <vector>

#include "platform/win_types.h"

inline constexpr UINT IDB_COMMAND_IMAGES = 292;          // 16 x 16 pictures, in kCommandImageOrder
inline constexpr UINT IDR_EDITOR_TOOLBAR = 371;
inline constexpr UINT IDR_IMAGE_TOOLBAR = 376;
inline constexpr UINT IDR_COMMAND_IMAGES_TOOLBAR = 458;
inline constexpr UINT IDW_IMAGE_TOOLBAR = 42776;         // control ids
inline constexpr UINT IDW_EDITOR_TOOLBAR = 43048;
inline constexpr UINT IDW_TOOL_OPTIONS_PANE = 10912;
inline constexpr UINT IDW_FIRST_GROUP_PANE = 10913;     // the four grouped palette panes
inline constexpr UINT IDW_FIRST_SEPARATE_PANE = 10933;  // the ten separate palette panes
inline constexpr UINT IDW_EDITOR_STATUS_BAR = 43030;
inline constexpr UINT IDS_EDITOR_TOOLBAR_TITLE = 43743;  // "Editor Toolbar"
inline constexpr UINT IDS_IMAGE_TOOLBAR_TITLE = 43739;   // "Image Toolbar"

inline constexpr int kCommandImageCount = 74;
// The command of each picture of the image list: menus show a command's picture by it.
extern const std::array<UINT, kCommandImageCount> kCommandImageOrder;
// The picture of `command`, or -1 when it has none.
int CommandImageIndex(UINT command);

enum class ButtonStyle { Button, DropDown, Separator };

struct ToolbarButton {
    UINT command;  // 0 for separators
    int image;     // index into the command image list; -1 for separators
    ButtonStyle style;
};

const std::vector<ToolbarButton>& ImageToolbarButtons();   // 28 entries
const std::vector<ToolbarButton>& EditorToolbarButtons();  // 15 entries

// A drop-down entry of the Image Toolbar that becomes a button with a menu of tools. Its
// picture follows the group's current choice, a setting written by the tool commands.
struct ToolGroupButton {
    UINT command;
    UINT menu;             // the menu resource whose first popup lists the tools
    int position;          // the button's index on the Image Toolbar
    const char* section;   // the setting that holds the group's current choice
    const char* key;
    int defaultChoice;
    std::vector<int> choiceImages;  // the picture for each choice 0, 1, ...
};

// In the order the buttons are put in place.
const std::vector<ToolGroupButton>& ToolGroupButtons();

// The picture of a group for a choice; out-of-range choices show the first picture.
int ToolGroupImage(const ToolGroupButton& group, int choice);
