#pragma once
// The clone and heal tools each keep a source image. An image that is being freed tells
// both tools to forget it, so that no tool paints from freed pixels.

class CDibImage;

// Clears the clone tool's source image and source data when its source is `image`.
void clone_forget_source(CDibImage* image);
// Clears the heal tool's source image and source data when its source is `image`.
void heal_forget_source(CDibImage* image);
// Whether the clone / heal tool has a source image to paint from.
bool clone_source_is_set();
bool heal_source_is_set();
