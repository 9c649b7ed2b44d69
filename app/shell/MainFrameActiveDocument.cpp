// Operations on the document of the image window the user works in: saving or mailing it
// from the keyboard, the Save item's text, the frame's title and closing a listed window.

#include <algorithm>

#include <QApplication>
#include <QMdiArea>

#include "app/shell/DockChildWnd.h"
#include "app/shell/MainFrame.h"
#include "document/ImageDoc.h"
#include "platform/string_table.h"
#include "platform/warning_beep.h"
#include "res/app_command_strings.h"
#include "res/command_ids.h"
#include "view/View.h"

namespace {

// The active image window's document while the keyboard is in its view, else null.
CImageDoc* DocumentOfFocusedView(const CDockChildWnd* active)
{
    const CView* view = active ? active->GetActiveView() : nullptr;
    const QWidget* focus = QApplication::focusWidget();
    if (!view || !focus || (focus != view && !view->isAncestorOf(focus)))
        return nullptr;
    return dynamic_cast<CImageDoc*>(active->GetActiveDocument());
}

} // namespace

void CMainFrame::SetTitleText(const std::string& text)
{
    setWindowTitle(QStringLiteral("%1 - [%2]")
                       .arg(QString::fromStdString(LoadResString(IDS_MAIN_WINDOW_TITLE)),
                            QString::fromStdString(text)));
}

void CMainFrame::SaveActiveIfModified()
{
    CImageDoc* doc = DocumentOfFocusedView(MDIGetActive());
    if (doc && doc->IsModified())
        doc->ExecuteCommand(ID_FILE_SAVE);
    else
        WarningBeep();
}

void CMainFrame::MailActiveDocument()
{
    if (CImageDoc* doc = DocumentOfFocusedView(MDIGetActive()))
        doc->ExecuteCommand(ID_FILE_SEND_MAIL);
    WarningBeep();
}

void CMainFrame::OnUpdateSaveText(CCmdUI* ui)
{
    ui->Enable(TRUE);
    const CImageDoc* doc = DocumentOfFocusedView(MDIGetActive());
    if (!doc)
        ui->SetText(LoadResString(IDS_SAVE));
    else if (doc->IsCanvasMode())
        ui->SetText(LoadResString(IDS_SAVE_CANVAS));
    else if (doc->IsImageMode())
        ui->SetText(LoadResString(IDS_SAVE_IMAGE));
}

void CMainFrame::CloseFirstListedWindow()
{
    const std::vector<CDockChildWnd*> listed = ImageWindows();
    CDockChildWnd* active = MDIGetActive();
    if (listed.empty() || !active)
        return;
    const QString title = listed.front()->windowTitle();
    // The active window is on top of its group, the ones below it follow, then the other
    // groups' windows.
    QList<QMdiSubWindow*> stacked = active->mdiArea()->subWindowList(QMdiArea::StackingOrder);
    std::reverse(stacked.begin(), stacked.end());
    for (QMdiArea* group : m_tabGroups)
        if (group != active->mdiArea())
            stacked += group->subWindowList();
    for (QMdiSubWindow* window : stacked) {
        auto* child = dynamic_cast<CDockChildWnd*>(window);
        if (!child || child->windowTitle() != title)
            continue;
        // Unasked, the document's changes would be lost with its window.
        if (!child->GetActiveDocument() || child->GetActiveDocument()->SaveModified())
            child->DestroyWindow();
        return;
    }
}
