#pragma once
// The tool the image views work with, one value shared by every view: it decides what the
// pointer and the wheel do.

inline constexpr int VIEW_TOOL_NONE = 0;
inline constexpr int VIEW_TOOL_ZOOM = 4;
inline constexpr int VIEW_TOOL_HISTOGRAM = 39;

int GetViewToolId();
void SetViewToolId(int id);
