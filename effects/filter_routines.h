#pragma once
// What the parameterised filter routines need beyond their CImageDoc members.

// The fixed unsharp mask of "Auto Sharpen", scaled up for work images wider than 800 pixels.
struct AutoSharpenParameters {
    double radius;
    int amountPercent;
    int threshold;
};
AutoSharpenParameters auto_sharpen_parameters(int workWidth);
