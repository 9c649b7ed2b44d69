#include "dialogs/ShellIcons.h"

#include <vector>

#include <QFileIconProvider>
#include <QFileInfo>

namespace {

constexpr int kSmallIconSize = 16;

struct IconList {
    std::vector<QIcon> icons;
    std::vector<QString> keys; // theme name and state, or empty for an icon without a name
};

IconList& List()
{
    static IconList list = [] {
        IconList l;
        l.icons.push_back(QFileIconProvider().icon(QFileIconProvider::File));
        l.keys.push_back("file");
        return l;
    }();
    return list;
}

int IndexOf(const QIcon& icon, const QString& key)
{
    IconList& list = List();
    if (!key.isEmpty())
        for (std::size_t i = 0; i < list.keys.size(); ++i)
            if (list.keys[i] == key)
                return static_cast<int>(i);
    list.icons.push_back(icon);
    list.keys.push_back(key);
    return static_cast<int>(list.icons.size() - 1);
}

int IconIndex(const std::string& path, bool open)
{
    const QFileInfo info(QString::fromStdString(path));
    if (path.empty() || !info.exists())
        return 0;
    QIcon icon = QFileIconProvider().icon(info);
    if (icon.isNull())
        return 0;
    const QIcon::State state = open ? QIcon::On : QIcon::Off;
    const QString key = icon.name().isEmpty() ? QString() : icon.name() + (open ? ":open" : "");
    return IndexOf(QIcon(icon.pixmap(kSmallIconSize, QIcon::Normal, state)), key);
}

} // namespace

int GetSmallIconIndex(const std::string& path)
{
    return IconIndex(path, false);
}

int GetSmallOpenIconIndex(const std::string& path)
{
    return IconIndex(path, true);
}

QIcon SystemSmallIcon(int index)
{
    const IconList& list = List();
    return index >= 0 && index < static_cast<int>(list.icons.size()) ? list.icons[index] : QIcon();
}
