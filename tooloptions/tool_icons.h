#pragma once
// The pictures of the tool option pages: the 16 x 16 tool icon of each page (from the
// command image list) and the 12 x 12 pictures of the pages' small buttons.

#include <vector>

#include <QIcon>

#include "platform/win_types.h"

// The icon of page `pageId` (or of the commit button 1 and the close button 2). Pages
// whose tool has several kinds show the icon of the kind stored in the settings. A null
// icon for an id it does not know or a stored kind outside the known ones.
QIcon LoadToolIcon(UINT pageId);

inline constexpr int kSelectionModeIconCount = 24;
// The 24 small pictures by index: 0-3 replace, add, subtract and intersect the selection;
// 4 stroke menu, 5 curve text, 6 options, 7 and 8 joined and broken chain, 9-12 the layer
// alignments; 13-15 text left, right and centred; 16 horizontal and 17 vertical text,
// 18 warp text, 19 remove path, 20 pick a colour, 21 larger and 22 smaller size, 23 path
// menu.
std::vector<QIcon> LoadSelectionModeIcons();
