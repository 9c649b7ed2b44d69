#pragma once
// The window around a view that shows the view's status panes (image, zoom, canvas size,
// file size). The view finds it among its parents, so it needs no frame class.

class QString;

class StatusPanes {
public:
    virtual ~StatusPanes() = default;

    virtual void SetStatusPaneText(int pane, const QString& text) = 0;
};
