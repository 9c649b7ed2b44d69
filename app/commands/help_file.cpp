#include "app/commands/help_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

#include "app/commands/web_pages.h"
#include "res/app_command_strings.h"

bool OpenHelpFile(int topic)
{
    QUrl url = QUrl::fromLocalFile(
        QDir(QCoreApplication::applicationDirPath()).filePath(kHelpFileName));
    // The topic travels as the address's fragment; the help file's pages carry the numbers.
    if (topic != 0)
        url.setFragment(QString::number(topic));
    return OpenWebPage(url.toString().toStdString());
}
