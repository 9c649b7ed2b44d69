/*
 * Shows the folder chooser and runs it modally. DoBrowse settles the root, then lets a script
 * answer if one is set, or else runs the view. The view passes each selection to SelChanged for
 * its status text and goes back to the root when a folder outside it is entered. On OK it asks
 * SelChanged again, and Choose then writes the result into the CDirDialog, which the view holds by
 * reference.
 */
#include "dialogs/DirDialogView.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QUrl>

#include "dialogs/modal_script.h"
#include "platform/message_box.h"

DirDialogView::DirDialogView(CDirDialog& dlg, const std::string& root, QWidget* parent)
    : QFileDialog(parent), m_dlg(dlg), m_root(QString::fromStdString(root))
{
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::ShowDirsOnly);
    setFileMode(QFileDialog::Directory);
    if (!m_dlg.m_strWindowTitle.empty())
        setWindowTitle(QString::fromStdString(m_dlg.m_strWindowTitle));
    setLabelText(QFileDialog::LookIn, QString::fromStdString(m_dlg.PromptText()));
    setSidebarUrls({QUrl::fromLocalFile(m_root)});
    setDirectory(m_root);
    if (m_dlg.m_bStatus) {
        m_status = new QLabel(this);
        // rowCount() is one past the last row, so the label lands below everything and spans all
        // columns.
        if (auto* grid = qobject_cast<QGridLayout*>(layout()))
            grid->addWidget(m_status, grid->rowCount(), 0, 1, grid->columnCount());
    }
    connect(this, &QFileDialog::currentChanged, this, &DirDialogView::OnSelectionChanged);
    connect(this, &QFileDialog::directoryEntered, this, &DirDialogView::StayWithinRoot);
    const std::string preselected = m_dlg.PreselectedFolder();
    if (!preselected.empty()) {
        const QString folder = QString::fromStdString(preselected);
        QDir parentDir(folder);
        parentDir.cdUp();
        setDirectory(parentDir);
        selectFile(folder);
        m_current = folder;
    }
}

QString DirDialogView::CurrentFolder() const
{
    const QStringList chosen = selectedFiles();
    return chosen.isEmpty() ? m_current : chosen.front();
}

void DirDialogView::OnSelectionChanged(const QString& path)
{
    m_current = path;
    std::string status;
    // The verdict is ignored here, only the text is shown; accept asks again and obeys the answer.
    m_dlg.SelChanged(path.toStdString().c_str(), status);
    if (m_status)
        m_status->setText(QString::fromStdString(status));
}

void DirDialogView::StayWithinRoot(const QString& folder)
{
    const QString root = QDir(m_root).absolutePath();
    const QString entered = QDir(folder).absolutePath();
    // The added separator keeps siblings out: with root "/data", "/data/x" passes and "/database"
    // does not. "/" is used bare, since "//" would match no path.
    if (entered != root && !entered.startsWith(root == "/" ? root : root + "/"))
        setDirectory(m_root);
}

void DirDialogView::accept()
{
    const QString folder = CurrentFolder();
    std::string status;
    if (!m_dlg.SelChanged(folder.toStdString().c_str(), status)) {
        if (m_status)
            m_status->setText(QString::fromStdString(status));
        return;
    }
    // Calling QDialog::accept directly passes over QFileDialog's own handling of the selection.
    // When Choose refuses, the dialog stays open.
    if (m_dlg.Choose(folder.toStdString()))
        QDialog::accept();
}

BOOL CDirDialog::DoBrowse(HWND owner)
{
    const std::string root = RootFolder();
    // This comes before the script, so a missing root gives FALSE in a scripted run too.
    if (root.empty())
        return FALSE;
    if (const auto& script = ModalScript<CDirDialog>::Current())
        return script(*this) == IDOK;
    DirDialogView view(*this, root, dynamic_cast<QWidget*>(owner));
    return view.exec() == QDialog::Accepted ? TRUE : FALSE;
}
