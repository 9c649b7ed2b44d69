#pragma once
// One guide line of a document.

struct GuideRecord {
    int refCount = 0;    // the undo steps that hold the guide
    int position = -1;   // canvas pixels; -1 while the guide is not in the document
    int orientation = 0; // 0 horizontal, 1 vertical
};
