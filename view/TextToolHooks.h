#pragma once
// The text dialog the text tool opens: the view shows no dialogs of its own, the
// application installs the opener.

class CImageObjectView;

struct TextToolHooks {
    // Opens the "Text" dialog for a new text at the image point (x, y) of the view.
    void (*openTextDialog)(CImageObjectView* view, int x, int y) = nullptr;
};

// The program's one set; change it in place.
TextToolHooks& TheTextToolHooks();
