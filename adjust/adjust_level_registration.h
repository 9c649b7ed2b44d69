#pragma once
// The adjustments' part of the tools and the document: the adjustment tools' rows of the
// tool registry, the document's Darkroom and Auto Levels commands, and the Darkroom panel
// letting go of a closing document. Start-up registers them once, before the first document
// is made.

// Registers the tool level (tools/tool_level_registration.h), then the adjustments; again
// changes nothing.
void RegisterAdjustLevel();
