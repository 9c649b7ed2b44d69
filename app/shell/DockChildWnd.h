#pragma once
// The frame of one image window inside the main frame: the document's view with the
// window's own editor status bar below it. It remembers whether image windows are shown
// maximised and gives a new window the size of the last one closed. Its close button, its
// tab's close box, its system menu and File > Close close it once its image was asked.

#include <memory>
#include <string>

#include <QMdiSubWindow>
#include <QRect>
#include <QSize>

#include "platform/Document.h"
#include "view/RulerFrame.h"
#include "view/StatusPanes.h"
#include "view/View.h"
#include "platform/command_router.h"

class CRulerSplitterWnd;
class QStatusBar;
class QLabel;
class CStatusProgressControl;

// The title of a document opened from or saved to `path`: the path shortened to 60
// characters with its file name kept.
std::string DocumentTitleFor(const std::string& path);

class CDockChildWnd : public QMdiSubWindow,
                      public CommandTarget,
                      public StatusPanes,
                      public RulerFrame {
public:
    static constexpr int kStatusPaneCount = 4;

    // Takes the document; the view becomes the window's content.
    CDockChildWnd(std::unique_ptr<CDocument> document, CView* view);
    ~CDockChildWnd() override;

    // Shows the window (maximised when image windows are) and makes it the active one;
    // -1 lets the maximise setting decide. The first activation gives the window the size
    // it takes when it is not maximised.
    void ActivateFrame(int nCmdShow = -1);
    // Closes the window without asking: whoever calls it asked the document first. The
    // document goes with the window.
    void DestroyWindow();
    // While document tabs are on, the window has no system menu. Takes effect once the
    // window is in the frame's window area.
    void UseDocumentTabs(bool on);
    // The main frame tells a window when the user brings it to the front.
    void OnMDIActivate();

    CDocument* GetActiveDocument() const { return m_document.get(); }
    CView* GetActiveView() const { return m_view; }
    QStatusBar* EditorStatusBar() const { return m_wndEditorStatus; }
    // The bar in the editor status bar that shows the progress of a busy command; hidden
    // while no command is busy.
    CStatusProgressControl* WorkProgressBar() const { return m_workProgress; }
    void SetStatusPaneText(int pane, const QString& text) override;

    // The rulers around the view ("Default"/"ruler" gives a new window's choice).
    void ShowRulers(BOOL show) override;
    BOOL RulersShown() const override { return m_bRulers; }
    BOOL UpdateRulers(int kind, int scrollX, int scrollY, int cursorX, int cursorY,
                      int canvasWidth, int canvasHeight, float zoom, int marginX, int marginY,
                      BOOL force) override;
    CRulerSplitterWnd* RulerSplitter() const { return m_wndRulerSplitter; }

    WORD m_nFileType = 0;  // the file-type code of the document shown

    // The least room the view must have for the window to be of use.
    static constexpr QSize kMinImageArea{200, 150};

    // The size of a new window, which the window area also gives each window it cascades.
    QSize sizeHint() const override;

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
    // Makes this the active image window, telling the views that lose and gain it.
    void BecomeActive();
    void FollowMaximizeState();
    // The size the window takes when it is not maximised: `wanted`, unless that leaves the
    // view less than kMinImageArea; then the default size of an image window.
    QSize UsableNormalSize(const QSize& wanted) const;
    QSize DefaultSize() const;
    // What the title bar, the borders and the status bar take of the window.
    QSize FrameAroundView() const;

    BOOL m_bCreating = TRUE;
    BOOL m_bDestroying = FALSE;
    BOOL m_bRulers;
    std::unique_ptr<CDocument> m_document;
    CView* m_view;
    CRulerSplitterWnd* m_wndRulerSplitter;
    QStatusBar* m_wndEditorStatus;
    QLabel* m_panes[kStatusPaneCount];
    CStatusProgressControl* m_workProgress;
};
