#pragma once
// Layers for the layer and undo tests.

#include <string>
#include <vector>

#include "document/Sprite.h"

class CDibImage;
class CSpriteList;

// A 24-bit image of the size filled with the grey value, at the canvas offset.
CDibImage* NewGreyImage(int width, int height, BYTE grey, int x = 0, int y = 0);
// An image layer holding NewGreyImage, named `name`.
CSprite* NewImageLayer(const std::string& name, int width = 4, int height = 3, BYTE grey = 0,
                       int x = 0, int y = 0);
// The names of the stack's layers, top first.
std::vector<std::string> StackNames(const CSpriteList& layers);
// Every pixel's colour value and alpha (-1 without an alpha plane), row by row.
std::vector<long> PixelValues(const CDibImage& image);
