/*
 * Fills an icon list with one drawn cell per document and returns the pick as a document pointer.
 * ThumbnailCell paints each cell while the constructor runs, so the pictures do not follow later
 * edits. The constructor stores the document's address in the list item, and accept reads it back
 * from the first selected item. The documents are borrowed and must outlive the dialog's use of
 * them.
 */
#include "dialogs/ThumbnailImage.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

#include "controls/DibPicture.h"
#include "controls/dialog_items.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "res/unopened_dialogs.h"

namespace {

constexpr int kCell = 100;
// Leaves 2 pixels free on each side of the 100 pixel cell, which keeps the picture off the frame
// lines.
constexpr int kRoom = 96;

} // namespace

QImage ThumbnailCell(CImageDoc& doc)
{
    QImage cell(kCell, kCell, QImage::Format_RGB32);
    cell.fill(Qt::white);
    QPainter painter(&cell);
    painter.setPen(QColor(0xC0, 0xC0, 0xC0));
    painter.drawLine(0, 0, kCell - 1, 0);
    painter.drawLine(0, 0, 0, kCell - 1);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawLine(kCell - 1, 0, kCell - 1, kCell - 1);
    painter.drawLine(0, kCell - 1, kCell - 1, kCell - 1);
    // A document without a composite still gets a cell, showing just the frame on white.
    const CDibImage* composite = doc.GetCompositeImage();
    if (!composite || !composite->GetHandle())
        return cell;
    doc.CompositeRegion(0, 0, doc.GetWidth(), doc.GetHeight());
    QImage picture = DibPicture(*composite);
    const int width = picture.width(), height = picture.height();
    if (width > kRoom || height > kRoom) {
        // The larger ratio decides, so both sides fit and the proportions hold: 192 x 96 gives
        // ratio 2 and becomes 96 x 48. The floor of 1 is for thin images: 1920 x 10 gives ratio
        // 20, and its height of 0.5 would otherwise be cut to 0.
        const float ratio = std::max(float(width) / kRoom, float(height) / kRoom);
        picture = picture.scaled(std::max(1, int(width / ratio)), std::max(1, int(height / ratio)),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // A 96 x 48 picture lands at (2, 26). One that already fits is drawn at its own size.
    painter.drawImage((kCell - picture.width()) / 2, (kCell - picture.height()) / 2, picture);
    return cell;
}

CThumbnailImage::CThumbnailImage(const std::vector<CImageDoc*>& documents, CImageDoc* leaveOut,
                                 QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(kSelectImageTitle);
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(kCell, kCell));
    m_list->setMovement(QListView::Static);
    SetDlgCtrlID(m_list, IDC_PICK_IMAGE_LIST);
    layout->addWidget(m_list);
    for (CImageDoc* doc : documents) {
        if (!doc || doc == leaveOut)
            continue;
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(ThumbnailCell(*doc))),
                                         QString::fromStdString(doc->GetTitle()), m_list);
        // Stored as void* and cast back to the same type in accept; the two casts must stay in
        // step.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(doc)));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CThumbnailImage::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(5 * (kCell + 5) + 20, kCell + 100);
}

void CThumbnailImage::accept()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        // Returns before the base accept, so the dialog stays open and m_chosen keeps its value.
        AfxMessageBox(IDS_NOTHING_SELECTED);
        return;
    }
    m_chosen = static_cast<CImageDoc*>(selected.front()->data(Qt::UserRole).value<void*>());
    QDialog::accept();
}
