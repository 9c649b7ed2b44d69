/*
 * Runs a QFileDialog set up from a MyFileDialog and carries the result back into it. The
 * constructor copies the flags, title, filters, folder and name, then routes each filterSelected
 * signal through FilterIndexOf to OnTypeChange, which stores the index and may rewrite the name
 * box. After an accepted run, DoModal has TakeChoice hand over the paths and the final filter. The
 * view holds only a reference, so the MyFileDialog must outlive it.
 */
#include "dialogs/MyFileDialogView.h"

#include <algorithm>

#include <QLineEdit>

#include "dialogs/modal_script.h"
#include "platform/message_box.h"

namespace {

// The toolkit's form of a filter: the description with its patterns in parentheses, blank
// separated. "*.*" means every file here, as the user expects from it.
QString ToolkitFilter(const std::string& description, const std::string& patterns)
{
    // "JPEG" with "*.jpg;*.jpeg" becomes "JPEG (*.jpg *.jpeg)"; empty entries between semicolons
    // are dropped.
    QStringList list;
    for (const QString& pattern : QString::fromStdString(patterns).split(';', Qt::SkipEmptyParts))
        list << (pattern.trimmed() == "*.*" ? QStringLiteral("*") : pattern.trimmed());
    return QString::fromStdString(description) + " (" + list.join(' ') + ")";
}

} // namespace

MyFileDialogView::MyFileDialogView(MyFileDialog& dlg, QWidget* parent)
    : QFileDialog(parent), m_dlg(dlg)
{
    // A native dialog would not offer its name field as a QLineEdit child, so NameBox would find
    // nothing to rewrite.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::HideNameFilterDetails);
    const DWORD flags = m_dlg.m_ofn.Flags;
    if (m_dlg.IsOpenDialog()) {
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode((flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                                                   : QFileDialog::ExistingFile);
    } else {
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        // The toolkit asks before overwriting by default, so a missing flag has to switch the
        // question off.
        setOption(QFileDialog::DontConfirmOverwrite, (flags & OFN_OVERWRITEPROMPT) == 0);
    }
    if (!m_dlg.m_ofn.lpstrTitle.empty())
        setWindowTitle(QString::fromStdString(m_dlg.m_ofn.lpstrTitle));
    if (!m_dlg.DefaultExtension().empty())
        setDefaultSuffix(QString::fromStdString(m_dlg.DefaultExtension()));

    QStringList filters;
    const std::vector<std::string>& pieces = m_dlg.FilterPieces();
    // A last description without a pattern is left out: three pieces give one filter.
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2)
        filters << ToolkitFilter(pieces[i], pieces[i + 1]);
    if (!filters.isEmpty())
        setNameFilters(filters);

    if (!m_dlg.m_ofn.lpstrInitialDir.empty())
        setDirectory(QString::fromStdString(m_dlg.m_ofn.lpstrInitialDir));
    if (!m_dlg.InitialFileName().empty())
        selectFile(QString::fromStdString(m_dlg.InitialFileName()));

    // The record counts filters from 1 and the list from 0, so a stored 2 shows filters[1].
    const int shown = m_dlg.m_ofn.nFilterIndex > 0 ? int(m_dlg.m_ofn.nFilterIndex) - 1 : 0;
    if (shown < filters.size())
        selectNameFilter(filters[shown]);
    connect(this, &QFileDialog::filterSelected, this,
            [this](const QString& filter) { OnTypeChange(FilterIndexOf(filter)); });
    // The name follows the chosen type from the start (index 0 shows the first filter but
    // names none, so the name stays as given).
    if (m_dlg.m_ofn.nFilterIndex > 0)
        OnTypeChange(shown);
}

int MyFileDialogView::FilterIndexOf(const QString& filter) const
{
    // The toolkit names a filter by its shown text, which is the description alone.
    const std::vector<std::string>& pieces = m_dlg.FilterPieces();
    const QStringList filters = nameFilters();
    // The smaller count keeps both lists in range. When two filters share a description, the first
    // one is returned.
    const int count = std::min(int(filters.size()), int(pieces.size() / 2));
    for (int i = 0; i < count; ++i)
        if (filters[i] == filter || QString::fromStdString(pieces[2 * std::size_t(i)]) == filter)
            return i;
    return -1;
}

QLineEdit* MyFileDialogView::NameBox() const
{
    return findChild<QLineEdit*>("fileNameEdit");
}

void MyFileDialogView::OnTypeChange(int filterIndex)
{
    if (filterIndex < 0)
        return;
    // The index is stored before the name is asked for, because MyFileDialog::OnTypeChange reads
    // it from the record. It is kept even when there is no name box.
    m_dlg.m_ofn.nFilterIndex = DWORD(filterIndex + 1);
    QLineEdit* box = NameBox();
    if (!box)
        return;
    if (std::optional<std::string> name = m_dlg.OnTypeChange(box->text().toStdString()))
        box->setText(QString::fromStdString(*name));
}

void MyFileDialogView::TakeChoice()
{
    std::vector<std::string> paths;
    for (const QString& file : selectedFiles())
        paths.push_back(file.toStdString());
    m_dlg.SetChosenPaths(std::move(paths));
    // A filter that is not found leaves the index from the last type change in place.
    const int filter = FilterIndexOf(selectedNameFilter());
    if (filter >= 0)
        m_dlg.m_ofn.nFilterIndex = DWORD(filter + 1);
}

int MyFileDialog::DoModal()
{
    // A current script replaces the window, and its return value is the dialog's result.
    if (const auto& script = ModalScript<MyFileDialog>::Current())
        return script(*this);
    MyFileDialogView view(*this, dynamic_cast<QWidget*>(GetParent()));
    if (view.exec() != QDialog::Accepted)
        return IDCANCEL;
    view.TakeChoice();
    return IDOK;
}
