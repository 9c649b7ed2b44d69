#pragma once
// A dock pane over a dialog template that keeps separate docked and floating sizes and
// keeps its floating size in the settings, section "<profile name>-<control id>".

#include <QDockWidget>

#include "spare/resizable_bar_sizes.h"

class QMainWindow;

class CResizableDlgBar : public QDockWidget {
public:
    CResizableDlgBar() = default;

    // The pane under `parent` over `content` (the template), with control id `id`; both sizes
    // start as the template's size. FALSE when it exists already or has no template.
    BOOL CreateBar(QMainWindow* parent, QWidget* content, UINT style, UINT id, BOOL sharedSize);

    virtual void LoadFloatSize(const char* profileName);
    virtual void SaveFloatSize(const char* profileName);
    virtual QSize CalcDynamicLayout(int length, DWORD mode);

    UINT GetDlgCtrlID() const { return m_id; }
    const ResizableBarSizes& Sizes() const { return m_sizes; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ResizableBarSizes m_sizes;
    UINT m_id = 0;
    bool m_created = false;
};

// Load or save the floating size of every resizable pane of `frame`.
void LoadResizableBarSizes(QMainWindow* frame, const char* profileName);
void SaveResizableBarSizes(QMainWindow* frame, const char* profileName);
