#pragma once
// The base of the views that show a document inside an image window. A view is a widget,
// the first receiver of commands, and a message receiver (the idle pass sends it
// WM_IDLE_UPDATE; a non-zero answer asks for another pass before the palettes update).

#include <QWidget>

#include "platform/Document.h"
#include "platform/command_router.h"
#include "platform/window_messages.h"

class CView : public QWidget, public CommandTarget, public MessageTarget {
public:
    explicit CView(CDocument* document) : m_document(document) {}

    CDocument* GetDocument() const { return m_document; }
    // Called once the view's frame is built and shown.
    virtual void OnInitialUpdate() {}
    // The view's image window became (TRUE) or stopped being (FALSE) the active one.
    virtual void OnActivateView(BOOL /*activate*/) {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override { return 0; }

private:
    CDocument* m_document;
};
