#pragma once
// The effects' part of the document: its filter, effect, colour preset, browser, batch,
// layer style and Auto Local Contrast commands. Start-up registers them once, before the
// first document is made; this is the one registration the program calls, as the effects
// stand highest in the engine.

// Registers the adjustment and tool levels (adjust/adjust_level_registration.h), then the
// effects; again changes nothing.
void RegisterEffectLevel();
