#pragma once
// How the font list draws its entries: 20 pixels high, a small glyph telling outline fonts
// (at x 16 of the glyph picture) from others (at x 0), then the entry's name in its own face.

#include <QPixmap>
#include <QStyledItemDelegate>

inline constexpr int kFontPreviewHeight = 16;
inline constexpr int kFontGlyphWidth = 16;
inline constexpr int kFontGlyphHeight = 15;

// The 48 x 15 glyph picture: black marks on white, so that combining it with a background
// by AND leaves the background where the picture is white.
const QPixmap& FontTypeGlyphs();

class CFontComboBox;

class FontItemDelegate : public QStyledItemDelegate {
public:
    // Owned by the list.
    explicit FontItemDelegate(CFontComboBox& list);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    const CFontComboBox& m_list;
};
