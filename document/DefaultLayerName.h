#pragma once
// The name of a layer that the user did not name.

#include <string>

class CImageDoc;

// "Background" for a document without layers, else "Layer#" followed by the layer count. Not
// unique by itself: callers that need that make it so.
std::string MakeDefaultLayerName(const CImageDoc& doc);
