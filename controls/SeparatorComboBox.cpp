/*
 * Adds separator lines to a combo box through its item delegate, leaving the item model alone.
 * Positions are stored as given and turned into rows at each paint, so a negative one follows the
 * end of the list as items are added. The delegate reads them from the combo, both for drawing and
 * for the item height.
 */
#include "controls/SeparatorComboBox.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>

std::vector<int> separator_rows(const std::vector<int>& positions, int count)
{
    std::vector<int> rows;
    for (int p : positions) {
        // In a list of 5, -1 becomes row 3, so its line sets the last item apart. Row 4 is skipped
        // as the last, and so is a position outside the list.
        const int row = p < 0 ? p + count - 1 : p;
        if (row >= 0 && row < count - 1)
            rows.push_back(row);
    }
    return rows;
}

// Draws the list's items as usual, then the separator lines; grows the items once the
// first separator exists.
class CSeparatorComboBox::SeparatorDelegate : public QStyledItemDelegate {
public:
    SeparatorDelegate(CSeparatorComboBox* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const std::vector<int> rows = separator_rows(m_combo->m_separators, m_combo->count());
        if (std::find(rows.begin(), rows.end(), index.row()) == rows.end())
            return;
        const QRect item = option.rect;
        const int y = item.top() + item.height() - kLineOffset;
        painter->save();
        painter->setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::SolidLine));
        painter->drawLine(item.left() + kLineMargin, y, item.right() - kLineMargin, y);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (!m_combo->m_separators.empty())
            size.rheight() += kExtraItemHeight;
        return size;
    }

private:
    // Not owned: the combo is the delegate's parent and deletes it.
    CSeparatorComboBox* m_combo;
};

CSeparatorComboBox::CSeparatorComboBox(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new SeparatorDelegate(this));
}

int CSeparatorComboBox::AddSeparator(int position)
{
    m_separators.push_back(position);
    return static_cast<int>(m_separators.size()) - 1;
}

void CSeparatorComboBox::AddSeparatorAfterLast()
{
    // Fixes the current last row. Its line stays hidden until another item is added below it.
    AddSeparator(count() - 1);
}
