/*
 * Supplies icons in two ways: by looking up a command image number for a page, and by painting a
 * set of small pictures. LoadToolIcon searches the fixed table first, then the table of pages
 * whose image depends on a stored setting. LoadSelectionModeIcons paints its pictures one by one,
 * and callers pick them by position, so the case numbers in DrawSelectionModeImage act as the
 * icons' identifiers.
 */
#include "tooloptions/tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "base/settings/profile.h"
#include "controls/command_images.h"
#include "res/tool_pages.h"

namespace {

struct FixedIcon {
    UINT pageId;
    int image;
};

// The search takes the first match, so an id listed twice would use its earlier row. Ids 1 and 2
// are not pages here: the transform pages ask for them to dress their Apply and Cancel buttons.
const FixedIcon kFixedIcons[] = {
    {1, 56},
    {2, 57},
    {IDD_ROTATE_PAGE, 13},
    {IDD_SKEW_PAGE, 14},
    {IDD_CROP_PAGE, 11},
    {IDD_AIR_BRUSH_PAGE, 24},
    {IDD_BRUSH_PAGE, 25},
    {30267, 25},  // the brush page's second template
    {IDD_ERASER_PAGE, 26},
    {IDD_CLONE_PAGE, 32},
    {IDD_PENCIL_PAGE, 23},
    {IDD_FILL_PAGE, 17},
    {IDD_RECT_PAGE, 2},
    {IDD_ELLIPTIC_PAGE, 4},
    {IDD_FUZZ_PAGE, 8},
    {IDD_BEZIER_PAGE, 9},
    {IDD_BLEND_PAGE, 16},
    {IDD_SCALE_PAGE, 12},
    {IDD_RRECT_PAGE, 3},
    {IDD_PICK_PAGE, 0},
    {IDD_ZOOM_PAGE, 1},
    {IDD_HAND_PAGE, 35},
    {IDD_MOVE_PAGE, 10},
    {IDD_TEXT_PAGE, 15},
    {IDD_RED_EYE_PAGE, 33},
    {IDD_MEASURE_PAGE, 34},
    {IDD_HEAL_PAGE, 55},
    {IDD_STRAIGHTEN_PAGE, 58},
    {IDD_CONTENT_SCALE_PAGE, 59},
    {IDD_PERSPECTIVE_PAGE, 61},
};

// A page whose icon follows a kind kept in the settings: one image per kind.
struct KindIcon {
    UINT pageId;
    const char* section;  // null for the default section
    const char* key;
    // The stored kind is the index into this list, so the order of the images must follow the
    // order of the kinds.
    std::vector<int> images;
};

const KindIcon kKindIcons[] = {
    {IDD_BSS_PAGE, "bss", "type", {27, 28, 29}},
    {IDD_DB_PAGE, "db", "type", {30, 31}},
    {IDD_DRAW_PAGE, nullptr, "draw tool", {18, 19, 20, 21, 22, 60}},
    {IDD_POLY_PAGE, nullptr, "freehand", {6, 5, 7}},
};

int ToolIconImage(UINT pageId)
{
    for (const FixedIcon& icon : kFixedIcons)
        if (icon.pageId == pageId)
            return icon.image;
    for (const KindIcon& icon : kKindIcons) {
        if (icon.pageId != pageId)
            continue;
        // Held as a string so that the text behind c_str() lives through the profile call.
        const std::string section = icon.section ? icon.section : DefaultSection();
        const int kind = GetProfileInt(section.c_str(), icon.key, 0);
        // A kind outside the list gives -1 instead of reading past its end. For IDD_DB_PAGE a
        // stored 1 gives image 31 and a stored 2 gives -1; with nothing stored, kind 0 gives 30.
        return kind >= 0 && kind < static_cast<int>(icon.images.size()) ? icon.images[kind] : -1;
    }
    return -1;
}

const QColor kInk(48, 48, 56);
const QColor kBlue(52, 120, 200);
const QColor kRed(205, 60, 50);

void Pen(QPainter& p, const QColor& color = kInk, qreal width = 1.0)
{
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The brush is cleared as well, so shapes are outlines unless the caller sets a brush after
    // this call.
    p.setBrush(Qt::NoBrush);
}

// Two overlapping squares with the part that the selection mode keeps filled.
void SelectionMode(QPainter& p, int mode)
{
    // The squares overlap from 4.5 to 7.5 on both axes. The half-pixel coordinates let a line one
    // pixel wide cover whole pixels instead of blurring across two.
    const QRectF a(1.5, 1.5, 6, 6), b(4.5, 4.5, 6, 6);
    QPainterPath first, second;
    first.addRect(a);
    second.addRect(b);
    // Indexed by mode: 0 the second square alone, 1 both together, 2 the first without the second,
    // 3 the overlap. The mode must therefore be 0 to 3.
    const QPainterPath kept[] = {second, first.united(second), first.subtracted(second),
                                 first.intersected(second)};
    // Filled before the outlines, which would otherwise be partly covered.
    p.fillPath(kept[mode], kBlue);
    Pen(p);
    p.drawRect(a);
    p.drawRect(b);
}

void TextLines(QPainter& p, Qt::Alignment alignment)
{
    Pen(p);
    const qreal widths[] = {9, 6, 9, 5};
    for (int i = 0; i < 4; ++i) {
        const qreal w = widths[i];
        // An alignment other than left or right is centred. A line of width 6 starts at 1.5, 4.5
        // or 3 for left, right or centre.
        const qreal left = alignment == Qt::AlignLeft ? 1.5 : alignment == Qt::AlignRight ? 10.5 - w : (12 - w) / 2;
        p.drawLine(QPointF(left, 2.5 + i * 2.5), QPointF(left + w, 2.5 + i * 2.5));
    }
}

void Letter(QPainter& p, const QString& text, QRectF box)
{
    QFont font = p.font();
    // The size is in pixels, so the letter keeps its proportion to the 12-pixel picture whatever
    // the screen's resolution. The font and pen stay changed on the painter, so callers set the
    // pen again before drawing lines.
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kInk);
    p.drawText(box, Qt::AlignCenter, text);
}

void Triangle(QPainter& p)
{
    // Leaves the painter without a pen, which is why callers draw the triangle last.
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPolygon(QPolygonF({{7, 8}, {11, 8}, {9, 11}}));
}

void DrawSelectionModeImage(QPainter& p, int index)
{
    // An index without a case draws nothing and leaves the picture transparent.
    switch (index) {
    case 0:
    case 1:
    case 2:
    case 3:
        SelectionMode(p, index);
        break;
    case 4:  // stroke menu
        Pen(p, kBlue, 2);
        p.drawLine(QPointF(2, 7), QPointF(6, 2));
        Triangle(p);
        break;
    case 5: {  // curve text
        Pen(p);
        QPainterPath path;
        path.moveTo(1, 10);
        path.quadTo(6, 0, 11, 10);
        p.drawPath(path);
        Letter(p, "T", QRectF(3, 4, 6, 8));
        break;
    }
    case 6:  // options
        Pen(p);
        for (int y : {3, 6, 9})
            p.drawLine(QPointF(2, y), QPointF(10, y));
        break;
    case 7:  // joined chain
    case 8:  // broken chain
        Pen(p, kInk, 1.2);
        p.drawRoundedRect(QRectF(1.5, 3.5, 5, 5), 2, 2);
        // The first link ends at 6.5. The second starts at 5.5 when joined, overlapping by 1, and
        // at 7.5 when broken, leaving a gap of 1.
        p.drawRoundedRect(QRectF(index == 7 ? 5.5 : 7.5, 3.5, 5, 5), 2, 2);
        break;
    case 9:   // align left
    case 10:  // align centre
    case 11:  // align right
    case 12: {  // align bottom
        Pen(p);
        const qreal x = index == 9 ? 1.5 : index == 10 ? 6 : 10.5;
        if (index == 12)
            p.drawLine(QPointF(1, 10.5), QPointF(11, 10.5));
        else
            p.drawLine(QPointF(x, 1), QPointF(x, 11));
        // Has to follow Pen, which clears the brush.
        p.setBrush(kBlue);
        if (index == 12) {
            // Both bars end at 10.5, the height of the base line: 3.5 + 7 and 6.5 + 4.
            p.drawRect(QRectF(2.5, 3.5, 3, 7));
            p.drawRect(QRectF(7.5, 6.5, 3, 4));
        } else {
            const qreal w1 = 8, w2 = 5;
            // Places a bar of width w against the guide line at x. The 8-wide bar starts at 1.5, 2
            // or 2.5 for left, centre or right alignment.
            auto left = [&](qreal w) { return index == 9 ? x : index == 10 ? x - w / 2 : x - w; };
            p.drawRect(QRectF(left(w1), 2.5, w1, 3));
            p.drawRect(QRectF(left(w2), 7.5, w2, 3));
        }
        break;
    }
    case 13:
        TextLines(p, Qt::AlignLeft);
        break;
    case 14:
        TextLines(p, Qt::AlignRight);
        break;
    case 15:
        TextLines(p, Qt::AlignHCenter);
        break;
    case 16:  // horizontal text
        Letter(p, "T", QRectF(0, 0, 8, 10));
        Pen(p, kBlue);
        p.drawLine(QPointF(2, 11), QPointF(11, 11));
        break;
    case 17:  // vertical text
        Letter(p, "T", QRectF(2, 0, 8, 10));
        Pen(p, kBlue);
        p.drawLine(QPointF(11, 1), QPointF(11, 11));
        break;
    case 18: {  // warp text
        Pen(p, kBlue, 1.2);
        QPainterPath path;
        path.moveTo(1, 8);
        path.cubicTo(4, 2, 8, 12, 11, 4);
        p.drawPath(path);
        break;
    }
    case 19:  // remove path
        Pen(p, kRed, 1.5);
        p.drawLine(QPointF(2.5, 2.5), QPointF(9.5, 9.5));
        p.drawLine(QPointF(9.5, 2.5), QPointF(2.5, 9.5));
        break;
    case 20:  // pick a colour
        Pen(p, kInk, 2);
        p.drawLine(QPointF(2.5, 9.5), QPointF(8, 4));
        p.setBrush(kInk);
        p.drawEllipse(QPointF(9, 3), 1.5, 1.5);
        break;
    case 21:  // larger size
        Letter(p, "A", QRectF(0, 1, 8, 11));
        Pen(p);
        p.drawLine(QPointF(9, 4), QPointF(12, 4));
        p.drawLine(QPointF(10.5, 2.5), QPointF(10.5, 5.5));
        break;
    case 22:  // smaller size
        Letter(p, "A", QRectF(0, 1, 8, 11));
        Pen(p);
        p.drawLine(QPointF(9, 4), QPointF(12, 4));
        break;
    case 23:  // path menu
        Pen(p, kBlue);
        p.drawLine(QPointF(1.5, 6), QPointF(5.5, 2));
        p.drawRect(QRectF(0.5, 5, 2, 2));
        Triangle(p);
        break;
    }
}

}  // namespace

QIcon LoadToolIcon(UINT pageId)
{
    // A page without an image passes -1 on to CommandImage.
    return CommandImage(ToolIconImage(pageId));
}

std::vector<QIcon> LoadSelectionModeIcons()
{
    std::vector<QIcon> icons;
    for (int index = 0; index < kSelectionModeIconCount; ++index) {
        QPixmap picture(12, 12);
        // A new pixmap has undefined contents, so it must be cleared before painting.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        DrawSelectionModeImage(painter, index);
        // Painting is ended before the pixmap is copied into the icon, so the copy is not taken
        // while a painter is still active on it.
        painter.end();
        icons.emplace_back(picture);
    }
    return icons;
}
