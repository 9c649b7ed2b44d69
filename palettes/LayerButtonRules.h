#pragma once
// When the layers palette's six buttons are enabled, from the shown document (null: none).

class CImageDoc;

struct LayerButtonStates {
    bool newLayer = false;
    bool deleteLayer = false;
    bool up = false;
    bool down = false;
    bool duplicate = false;
    bool glue = false;
};

LayerButtonStates GetLayerButtonStates(const CImageDoc* doc);
