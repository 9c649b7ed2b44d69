/*
 * Builds the request for opening images from saved settings, and turns a request into an answer
 * through either an installed function or a Qt file dialog. The bar-separated filter text becomes
 * Qt name filters before the dialog is shown. Filter positions count from 1 in requests and
 * answers but from 0 in the Qt list. The saved folder and filter are only read here, not written
 * back.
 */
#include "controls/open_dialog.h"

#include <QFileDialog>

#include "base/files/DataFolders.h"
#include "base/files/Drives.h"
#include "base/settings/profile.h"
#include "platform/string_table.h"
#include "res/app_command_strings.h"

namespace {

std::function<OpenDialogAnswer(const OpenDialogRequest&)>& Runner()
{
    // Being local, the static is built on first use, so a runner can be installed even during
    // static initialisation elsewhere.
    static std::function<OpenDialogAnswer(const OpenDialogRequest&)> runner;
    return runner;
}

std::string WithoutParentheses(std::string description)
{
    // Only a last group that closes the text is cut: "Images (*.bmp)" gives "Images", while "Raw
    // (old) data" stays whole. A "(" found also means back() has a character to read.
    const std::size_t open = description.rfind('(');
    if (open != std::string::npos && description.back() == ')')
        description.erase(open);
    while (!description.empty() && description.back() == ' ')
        description.pop_back();
    return description;
}

} // namespace

OpenDialogRequest ImageOpenRequest(int defaultFilterIndex)
{
    OpenDialogRequest request;
    request.title = LoadResString(IDS_GET_FILE_NAME);
    request.folder = GetProfileString("open", "folder", GetOriginalsFolder().c_str());
    request.filter = LoadResString(IDS_OPEN_FILTER) + "|";
    request.filterIndex = GetProfileInt("open", "index", defaultFilterIndex);
    request.multipleFiles = true;
    return request;
}

// For example, "Images (*.bmp)|*.bmp;*.png||" splits into the description, the patterns and an
// empty part, and gives the single filter "Images (*.bmp *.png)".
std::vector<std::string> DialogNameFilters(const std::string& filter)
{
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at < filter.size()) {
        const std::size_t bar = filter.find('|', at);
        const std::size_t end = bar == std::string::npos ? filter.size() : bar;
        parts.push_back(filter.substr(at, end - at));
        at = end + 1;
    }
    std::vector<std::string> filters;
    // A last part without a partner is dropped, and an empty description ends the list.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty())
            break;
        std::string patterns = parts[i + 1];
        for (char& c : patterns)
            if (c == ';')
                c = ' ';
        filters.push_back(WithoutParentheses(parts[i]) + " (" + patterns + ")");
    }
    return filters;
}

void SetOpenDialogRunner(std::function<OpenDialogAnswer(const OpenDialogRequest&)> runner)
{
    Runner() = std::move(runner);
}

OpenDialogAnswer RunOpenDialog(QWidget* owner, const OpenDialogRequest& request)
{
    if (Runner())
        return Runner()(request);
    QStringList filters;
    for (const std::string& filter : DialogNameFilters(request.filter))
        filters << QString::fromStdString(filter);
    // A folder not yet made (the pictures folder's "Original") would go into the name box as
    // a file name: the dialog starts in the nearest folder that exists.
    QFileDialog dialog(owner, QString::fromStdString(request.title),
                       request.folder.empty()
                           ? QString()
                           : QString::fromStdString(NearestExistingFolder(request.folder)));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.multipleFiles ? QFileDialog::ExistingFiles
                                             : QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    // With three filters, 1 to 3 select rows 0 to 2; any other number leaves the dialog's own
    // first choice.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.filterIndex - 1]);

    OpenDialogAnswer answer;
    answer.ok = dialog.exec() == QDialog::Accepted;
    // A selected filter that is not in the list gives -1 + 1 = 0, and the requested index is then
    // returned instead.
    answer.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (answer.filterIndex < 1)
        answer.filterIndex = request.filterIndex;
    // This runs after a cancel too, so callers must go by ok and not by whether the list is empty.
    for (const QString& file : dialog.selectedFiles())
        answer.files.push_back(file.toStdString());
    return answer;
}
