#pragma once
// The built-in gradients, resources of type 300 found by name: each is plain text with line
// feeds: the display name, the number of segments, and one line per segment.

inline constexpr int kGradientResourceCount = 57;

// The resource names in load order.
extern const char* const kGradientResourceNames[kGradientResourceCount];

// The text of that resource, NUL-terminated and living for the rest of the run; null when
// there is none.
const char* FindGradientResource(const char* name);
