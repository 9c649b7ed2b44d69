#include "app/commands/help_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <string>

#include "app/commands/web_pages.h"
#include "platform/message_box.h"
#include "res/app_command_strings.h"

namespace {

// `text` with its "%s" standing for the help file's path.
std::string NamingFile(const char* text, const std::string& path)
{
    std::string message = text;
    message.replace(message.find("%s"), 2, path);
    return message;
}

} // namespace

bool OpenHelpFile(int topic)
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(kHelpFileName);
    const std::string shown = QDir::toNativeSeparators(path).toStdString();
    // Without the file the desktop would open nothing, or say something vague about it. The
    // missing file's name would mean nothing to the user.
    if (!QFileInfo(path).isFile()) {
        AfxMessageBox(kHelpNotInstalled, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    QUrl url = QUrl::fromLocalFile(path);
    // The topic travels as the address's fragment; the help file's pages carry the numbers.
    if (topic != 0)
        url.setFragment(QString::number(topic));
    if (OpenWebPage(url.toString().toStdString()))
        return true;
    AfxMessageBox(NamingFile(kHelpNotOpened, shown), MB_OK | MB_ICONWARNING);
    return false;
}
