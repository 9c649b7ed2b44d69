#pragma once
// The frame of one image window inside the main frame: the document's view with the
// window's own editor status bar below it. It remembers whether image windows are shown
// maximised and gives a new window the size of the last one closed.

#include <memory>

#include <QMdiSubWindow>
#include <QRect>

#include "platform/Document.h"
#include "view/StatusPanes.h"
#include "view/View.h"
#include "platform/command_router.h"

class QStatusBar;
class QLabel;

class CDockChildWnd : public QMdiSubWindow, public CommandTarget, public StatusPanes {
public:
    static constexpr int kStatusPaneCount = 4;

    // Takes the document; the view becomes the window's content.
    CDockChildWnd(std::unique_ptr<CDocument> document, CView* view);
    ~CDockChildWnd() override;

    // Shows the window (maximised when image windows are) and makes it the active one;
    // -1 lets the maximise setting decide.
    void ActivateFrame(int nCmdShow = -1);
    // While document tabs are on, the window has no system menu. Takes effect once the
    // window is in the frame's window area.
    void UseDocumentTabs(bool on);
    // The main frame tells a window when the user brings it to the front.
    void OnMDIActivate();

    CDocument* GetActiveDocument() const { return m_document.get(); }
    CView* GetActiveView() const { return m_view; }
    QStatusBar* EditorStatusBar() const { return m_wndEditorStatus; }
    void SetStatusPaneText(int pane, const QString& text) override;

    void ShowRulers(BOOL show) { m_bRulers = show; }
    BOOL RulersShown() const { return m_bRulers; }

    WORD m_nFileType = 0;  // the file-type code of the document shown

    // How many image windows are open, the active one, and the size kept for the next.
    static int OpenWindowCount();
    static CDockChildWnd* ActiveImageWindow();
    static QRect RememberedRect();
    // Forgets the counters between runs of the frame (tests start several frames).
    static void ResetWindowRecords();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FollowMaximizeState();

    BOOL m_bCreating = TRUE;
    BOOL m_bRulers;
    std::unique_ptr<CDocument> m_document;
    CView* m_view;
    QStatusBar* m_wndEditorStatus;
    QLabel* m_panes[kStatusPaneCount];
};
