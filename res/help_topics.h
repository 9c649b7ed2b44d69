#pragma once
// The topic numbers the dialogs' Help buttons ask the program's help for.

inline constexpr int kHelpTopicCanvasSize = 117;
inline constexpr int kHelpTopicNewImage = 118;
inline constexpr int kHelpTopicNewLayer = 119;
inline constexpr int kHelpTopicLayerLocation = 120;
inline constexpr int kHelpTopicText = 126;
inline constexpr int kHelpTopicResize = 210;
inline constexpr int kHelpTopicImageEditorPages = 92; // the Image Editor and Grid/Rulers/Guides pages
inline constexpr int kHelpTopicFrames = 115;                // the frame and bevel frame dialogs
