/*
 * Gives out integer indexes for small file icons and turns them back into icons. Both path lookups
 * go through IconIndex, which renders the icon, derives a key and lets IndexOf find or append the
 * entry. The shared list only grows, so an index stays valid until the program ends.
 */
#include "dialogs/ShellIcons.h"

#include <vector>

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHashFunctions>
#include <QImage>
#include <QPixmap>

namespace {

constexpr int kSmallIconSize = 16;

// The vectors run in parallel: entry i of one belongs to entry i of the other.
struct IconList {
    std::vector<QIcon> icons;
    std::vector<QString> keys; // theme name and state, or a digest of the pixels
};

IconList& List()
{
    // Entry 0 is the generic file icon, which IconIndex relies on as its fallback.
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
    const QPixmap pixmap = icon.pixmap(kSmallIconSize, QIcon::Normal, state);
    // Icons without a theme name are told apart by their pixels, so that a tree of many
    // folders adds one folder icon, not one per folder.
    const QImage image = pixmap.toImage();
    // A theme icon named "folder" gets the keys "folder" and "folder:open". Pixel keys need no
    // state, since differing pictures give differing digests except for a rare collision.
    const QString key = icon.name().isEmpty()
                            ? "pixels:" + QString::number(qHashBits(image.constBits(),
                                                                    image.sizeInBytes()))
                            : icon.name() + (open ? ":open" : "");
    // Wrapping the pixmap fixes the chosen state, so an open folder looks open however the icon is
    // drawn later.
    return IndexOf(QIcon(pixmap), key);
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

// An index outside the list, such as -1, gives a null icon.
QIcon SystemSmallIcon(int index)
{
    const IconList& list = List();
    return index >= 0 && index < static_cast<int>(list.icons.size()) ? list.icons[index] : QIcon();
}
