/*
 * Paints the rows of a font list: a small glyph for the kind of font, then the entry's name in its
 * preview font. The glyph picture is built once and shared, and paint copies one 16-pixel cell out
 * of it, picked by the type flags of the row's record. The delegate keeps no font data of its own,
 * so a model row must have the same number as the list entry it shows.
 */
#include "controls/FontListItems.h"

#include <QPainter>
#include <QStyle>

#include "controls/FontComboBoxes.h"

namespace {

void DrawGlyphs(QPainter& painter)
{
    painter.setPen(Qt::black);
    // Other fonts: a plain a.
    QFont plain(QStringLiteral("DejaVu Sans"));
    plain.setPixelSize(12);
    painter.setFont(plain);
    painter.drawText(QRect(0, 0, kFontGlyphWidth, kFontGlyphHeight), Qt::AlignCenter,
                     QStringLiteral("a"));
    // Outline fonts: two overlapping Ts.
    QFont bold = plain;
    bold.setBold(true);
    bold.setPixelSize(11);
    painter.setFont(bold);
    painter.drawText(QRect(kFontGlyphWidth, 0, 10, 12), Qt::AlignCenter, QStringLiteral("T"));
    painter.drawText(QRect(kFontGlyphWidth + 5, 3, 10, 12), Qt::AlignCenter, QStringLiteral("T"));
}

} // namespace

const QPixmap& FontTypeGlyphs()
{
    // Drawn on the first call and reused afterwards. A QPixmap needs the GUI application object,
    // so that call must come after its creation.
    static const QPixmap glyphs = [] {
        QPixmap picture(3 * kFontGlyphWidth, kFontGlyphHeight);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        DrawGlyphs(painter);
        return picture;
    }();
    return glyphs;
}

FontItemDelegate::FontItemDelegate(CFontComboBox& list) : QStyledItemDelegate(&list), m_list(list)
{
}

QSize FontItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The 25 extra pixels are the text's left offset in paint: 5 margin, 16 glyph, 4 gap.
    return QSize(size.width() + 25, kFontPreviewHeight + 4);
}

void FontItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    const QRect rect = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    const FontDesc* font = m_list.EntryAt(index.row());
    if (font && (font->typeFlags & (FONT_TYPE_TRUETYPE | FONT_TYPE_OTHER))) {
        // The TrueType flag wins when both are set. A font with neither gets no glyph, but its
        // name still starts at x 25.
        const int source = (font->typeFlags & FONT_TYPE_TRUETYPE) ? kFontGlyphWidth : 0;
        painter->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        painter->drawPixmap(rect.left() + 5, rect.top() + 4, FontTypeGlyphs(), source, 0,
                            kFontGlyphWidth, kFontGlyphHeight);
        // Back to normal blending, or the text would be ANDed with the background too.
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->setFont(m_list.PreviewFont(text));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRect(rect.left() + 25, rect.top(), rect.width() - 25, rect.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, text);
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.rect = rect;
        focus.palette = option.palette;
        m_list.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
    }
    painter->restore();
}
