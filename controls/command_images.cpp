/*
 * Paints the command icons from shapes instead of loading them. CommandImageFor turns a command
 * into an index, CommandImage checks it and lets Render paint one pixmap per size, and Draw
 * chooses the picture. Pictures are laid out in a 16 x 16 square with y growing downwards, which
 * Render scales to the pixmap. The helpers before Draw work on the same painter and leave their
 * pen and brush set on it, so whatever is drawn next inherits them unless it sets its own.
 */
#include "controls/command_images.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "res/toolbars.h"

namespace {

const QColor kInk(48, 48, 56);
const QColor kBlue(52, 120, 200);
const QColor kRed(205, 60, 50);
const QColor kGreen(60, 150, 80);
const QColor kYellow(235, 180, 40);
const QColor kPaper(250, 250, 245);

// Sets the pen and brush only; the caller draws the shape. Without a brush the inside stays
// transparent.
void Marquee(QPainter& p)
{
    p.setPen(QPen(kInk, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
}

// Draws nothing itself: the outline and fill stay on the painter, so several shapes can follow one
// call. `width` is in units of the 16 x 16 square and grows with the icon.
void Solid(QPainter& p, const QColor& fill, qreal width = 1.2)
{
    p.setPen(QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
}

void Page(QPainter& p, QRectF r)
{
    Solid(p, kPaper);
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    // The top right corner is cut off by 3 units each way. QRectF's right() is the true edge, left
    // plus width, without the -1 of QRect.
    path.lineTo(r.right() - 3, r.top());
    path.lineTo(r.right(), r.top() + 3);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.drawPath(path);
}

void Clipboard(QPainter& p)
{
    // Painted back to front: the board, the sheet on it, then the clip over the board's top edge.
    Solid(p, QColor(200, 160, 110));
    p.drawRoundedRect(QRectF(3, 2.5, 10, 12), 1, 1);
    Solid(p, kPaper);
    p.drawRect(QRectF(5, 5, 6, 8));
    Solid(p, kInk);
    p.drawRect(QRectF(6, 1.5, 4, 2));
}

// Strokes two barbs with the pen already set, so the caller chooses the colour first. `from` gives
// only the direction, its distance being replaced by the fixed length 4, but it must differ from
// `tip`, or there is no direction. For tip (8, 1.5) and from (8, 8) the barbs end near (10, 5) and
// (6, 5).
void ArrowHead(QPainter& p, QPointF tip, QPointF from)
{
    const QLineF back(tip, from);
    QLineF a = back;
    a.setLength(4);
    a.setAngle(back.angle() + 30);
    QLineF b = back;
    b.setLength(4);
    b.setAngle(back.angle() - 30);
    p.drawLine(a);
    p.drawLine(b);
}

void CurvedArrow(QPainter& p, bool right)
{
    p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    // Each x is 8 plus or minus a multiple of `s`, so changing the sign mirrors the whole shape
    // about the centre line: the curve starts at x = 12 for s = 1 and at x = 4 for s = -1.
    const qreal s = right ? -1 : 1;
    const qreal c = 8;
    path.moveTo(c + s * 4, 13);
    path.cubicTo(c - s * 6, 13, c - s * 6, 4, c + s * 1, 4);
    path.lineTo(c + s * 5, 4);
    p.drawPath(path);
    ArrowHead(p, QPointF(c - s * 5 + s * 10, 4), QPointF(c - s * 5, 4));
}

void Tool(QPainter& p, const QColor& tip)
{
    // A stick from the lower left to the upper right, its working end at the lower left.
    Solid(p, QColor(190, 150, 100));
    QPolygonF body({{5, 13}, {3, 11}, {11, 3}, {13, 5}});
    p.drawPolygon(body);
    Solid(p, tip);
    // Shares the edge from (5, 13) to (3, 11) with the stick, so the two parts meet without a gap.
    p.drawPolygon(QPolygonF({{5, 13}, {3, 11}, {1.5, 14.5}}));
}

void Generic(QPainter& p, const QColor& fill)
{
    Solid(p, fill);
    p.drawRoundedRect(QRectF(3, 3, 10, 10), 2, 2);
}

// The palettes' buttons: a sheet standing for a layer or a channel with a mark of what the
// button does to it.
enum class SheetMark { New, Up, Down, Duplicate, Anchor, Delete, Properties };

void Sheet(QPainter& p, QRectF r, bool channel)
{
    if (channel) {
        QLinearGradient grey(r.topLeft(), r.bottomRight());
        grey.setColorAt(0, QColor(245, 245, 245));
        grey.setColorAt(1, QColor(90, 90, 90));
        // Called for the outline only. Solid takes a plain colour, so the gradient replaces its
        // brush on the next line, and the order matters.
        Solid(p, QColor());
        p.setBrush(grey);
    } else {
        Solid(p, QColor(200, 225, 250));
    }
    p.drawRect(r);
}

// Duplicate, Up and Down need sheets placed differently, so the first switch draws them completely
// and returns. The other marks share one sheet, drawn between the switches, and the second switch
// puts the mark over it. A new mark has to be handled in one of the two, or it shows as a bare
// sheet.
void MarkedSheet(QPainter& p, bool channel, SheetMark mark)
{
    switch (mark) {
    case SheetMark::Duplicate:
        Sheet(p, QRectF(1.5, 1.5, 9, 9), channel);
        // Drawn second, so it covers the corner of the first sheet and reads as the one in front.
        Sheet(p, QRectF(5.5, 5.5, 9, 9), channel);
        return;
    case SheetMark::Up:
    case SheetMark::Down: {
        Sheet(p, QRectF(1.5, 3.5, 8, 9), channel);
        p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap));
        const bool up = mark == SheetMark::Up;
        // The two ends swap places: up has its tip at y = 2 and starts at 14, down the reverse,
        // because y grows downwards.
        const QPointF tip(12.5, up ? 2 : 14), from(12.5, up ? 14 : 2);
        p.drawLine(tip, from);
        ArrowHead(p, tip, from);
        return;
    }
    default:
        break;
    }
    Sheet(p, QRectF(1.5, 2.5, 10, 10), channel);
    switch (mark) {
    case SheetMark::New:
        p.setPen(QPen(kGreen, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12.5, 8.5), QPointF(12.5, 14.5));
        p.drawLine(QPointF(9.5, 11.5), QPointF(15.5, 11.5));
        break;
    case SheetMark::Delete:
        p.setPen(QPen(kRed, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9.5, 8.5), QPointF(15, 14));
        p.drawLine(QPointF(15, 8.5), QPointF(9.5, 14));
        break;
    case SheetMark::Anchor:
        p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 7), 1.3, 1.3);
        p.drawLine(QPointF(12, 8.3), QPointF(12, 14.5));
        // Arc angles are in sixteenths of a degree and run counter-clockwise from three o'clock.
        // Starting at 180 and spanning 180 passes through the bottom, giving the lower half of the
        // ellipse.
        p.drawArc(QRectF(9, 10.5, 6, 4), 180 * 16, 180 * 16);
        break;
    case SheetMark::Properties:
        p.setPen(QPen(kInk, 1.2));
        for (qreal y : {5.5, 8.0, 10.5})
            p.drawLine(QPointF(3.5, y), QPointF(9.5, y));
        // The yellow bar is described upright around its own origin, then turned by 45 degrees and
        // moved to (12.5, 11). The restore undoes the turned axes along with the pen and brush.
        p.save();
        p.translate(12.5, 11);
        p.rotate(45);
        Solid(p, kYellow);
        p.drawRect(QRectF(-1.5, -4.5, 3, 8));
        p.restore();
        break;
    default:
        break;
    }
}

// The case numbers have to agree with the indices CommandImageIndex returns, since CommandImageFor
// passes them straight on; renumbering a case gives its picture to another command. The indices 41
// to 43, 48, 50 and 54 have no case and get the default picture.
void Draw(QPainter& p, int index)
{
    switch (index) {
    case 0:  // pick a colour
        p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 12), QPointF(11, 5));
        Solid(p, kInk);
        p.drawEllipse(QPointF(12, 4), 2.5, 2.5);
        p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap));
        // With a round cap a point becomes a dot as wide as the pen, here 2 units.
        p.drawPoint(QPointF(2.5, 13.5));
        break;
    case 1:  // zoom
        Solid(p, QColor(200, 225, 250), 1.5);
        p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
        p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(14, 14));
        break;
    case 2:
        Marquee(p);
        p.drawRect(QRectF(2.5, 3.5, 11, 9));
        break;
    case 3:
        Marquee(p);
        p.drawRoundedRect(QRectF(2.5, 3.5, 11, 9), 3, 3);
        break;
    case 4:
        Marquee(p);
        p.drawEllipse(QRectF(1.5, 3.5, 13, 9));
        break;
    case 5:
    case 7: {  // lasso, intelligent lasso
        Marquee(p);
        QPainterPath path;
        path.moveTo(4, 10);
        path.cubicTo(0, 4, 8, 1, 13, 4);
        path.cubicTo(16, 7, 10, 12, 6, 10);
        // The loop stays open: this last curve leaves it at (6, 10) and forms the loose end down
        // to (7, 15).
        path.cubicTo(4, 12, 6, 14, 7, 15);
        p.drawPath(path);
        if (index == 7) {
            Solid(p, kRed);
            p.drawRect(QRectF(11, 10, 4, 4));
        }
        break;
    }
    case 6:
        Marquee(p);
        p.drawPolygon(QPolygonF({{2, 12}, {4, 3}, {10, 6}, {14, 2}, {13, 13}}));
        break;
    case 8:  // fuzzy select
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 13), QPointF(10, 6));
        p.setPen(QPen(kYellow, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 1), QPointF(12, 7));
        p.drawLine(QPointF(9, 4), QPointF(15, 4));
        p.drawLine(QPointF(10, 2), QPointF(14, 6));
        p.drawLine(QPointF(14, 2), QPointF(10, 6));
        break;
    case 9:
    case 22: {  // path creation, curve
        p.setPen(QPen(index == 9 ? kBlue : kInk, 1.5));
        // An open path is filled as if it were closed whenever a brush is set, so the curve needs
        // the brush off.
        p.setBrush(Qt::NoBrush);
        QPainterPath path;
        path.moveTo(2, 13);
        path.cubicTo(4, 1, 12, 15, 14, 3);
        p.drawPath(path);
        if (index == 9) {
            // The squares are centred on the curve's ends, (2, 13) and (14, 3), and come after it
            // so that they cover the line.
            Solid(p, kPaper, 1);
            p.drawRect(QRectF(0.5, 11.5, 3, 3));
            p.drawRect(QRectF(12.5, 1.5, 3, 3));
        }
        break;
    }
    case 10:  // select and move
        p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        // The four heads take the centre as `from`, so their barbs open towards it and the tips
        // point outwards.
        ArrowHead(p, {8, 1.5}, {8, 8});
        ArrowHead(p, {8, 14.5}, {8, 8});
        ArrowHead(p, {1.5, 8}, {8, 8});
        ArrowHead(p, {14.5, 8}, {8, 8});
        break;
    case 11:  // crop
        // Flat caps end the strokes exactly at the given points. The two angles cross at (4, 4)
        // and (12, 12) and enclose the square between them.
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::FlatCap));
        p.drawPolyline(QPolygonF({{4, 1}, {4, 12}, {15, 12}}));
        p.drawPolyline(QPolygonF({{1, 4}, {12, 4}, {12, 15}}));
        break;
    case 12:  // scale
        Marquee(p);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        Solid(p, kBlue);
        p.drawRect(QRectF(2.5, 8.5, 5, 5));
        p.setPen(QPen(kInk, 1.5));
        p.drawLine(QPointF(7, 9), QPointF(13, 3));
        ArrowHead(p, {13, 3}, {7, 9});
        break;
    case 13:  // rotate
        p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Starts at the top and runs counter-clockwise by 270 degrees to three o'clock, leaving
        // the upper right quarter open. The head sits on the starting point (8, 2.5) and points
        // right, into that gap.
        p.drawArc(QRectF(2.5, 2.5, 11, 11), 90 * 16, 270 * 16);
        ArrowHead(p, {8, 2.5}, {4, 2.5});
        break;
    case 14:  // skew
        Solid(p, QColor(200, 225, 250));
        p.drawPolygon(QPolygonF({{5, 3}, {15, 3}, {11, 13}, {1, 13}}));
        break;
    case 15: {  // text
        QFont font(QStringLiteral("Serif"));
        // A pixel size is measured in units of the scaled 16 x 16 square, so the letter keeps its
        // proportion at each icon size; a point size would also depend on the device's resolution.
        font.setPixelSize(15);
        font.setBold(true);
        p.setFont(font);
        p.setPen(kInk);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("T"));
        break;
    }
    case 16: {  // gradient
        // The gradient spans the full 16 units while the rectangle covers 1.5 to 14.5, so its
        // edges show nearly, not quite, black and white.
        QLinearGradient gradient(0, 0, 16, 0);
        gradient.setColorAt(0, Qt::black);
        gradient.setColorAt(1, Qt::white);
        p.setPen(QPen(kInk, 1));
        p.setBrush(gradient);
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        break;
    }
    case 17:  // fill
        Solid(p, QColor(200, 200, 210));
        p.drawPolygon(QPolygonF({{2, 7}, {8, 1}, {14, 7}, {8, 13}}));
        Solid(p, kBlue);
        p.drawEllipse(QPointF(13.5, 12), 1.8, 2.5);
        break;
    case 18:
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2, 14), QPointF(14, 2));
        break;
    case 19:
        Solid(p, Qt::NoBrush, 1.5);
        p.drawRect(QRectF(2, 3, 12, 10));
        break;
    case 20:
        Solid(p, Qt::NoBrush, 1.5);
        p.drawRoundedRect(QRectF(2, 3, 12, 10), 3.5, 3.5);
        break;
    case 21:
        Solid(p, Qt::NoBrush, 1.5);
        p.drawEllipse(QRectF(1.5, 3, 13, 10));
        break;
    case 23:
        Tool(p, kInk);
        break;
    case 24:  // air brush
        Tool(p, kBlue);
        // Points are drawn with the pen, which Tool left in the ink colour.
        p.setPen(QPen(kBlue, 1));
        for (const QPointF& dot : {QPointF(1, 10), QPointF(2, 8), QPointF(4, 15), QPointF(6, 15)})
            p.drawPoint(dot);
        break;
    case 25:  // brush
        Tool(p, kRed);
        break;
    case 26:  // erase
        Solid(p, QColor(240, 150, 170));
        p.drawPolygon(QPolygonF({{1, 10}, {9, 2}, {14, 7}, {6, 15}}));
        Solid(p, kPaper);
        // Covers the lower left end of the pink shape: (4, 7) and (9, 12) lie on its long edges,
        // so the outlines coincide.
        p.drawPolygon(QPolygonF({{1, 10}, {4, 7}, {9, 12}, {6, 15}}));
        break;
    case 27:  // blur
        Solid(p, QColor(120, 180, 235));
        // Building the path in a lambda keeps its declaration out of the switch's scope. Declared
        // directly here, it would make the later case labels jump over its initialisation, which
        // C++ rejects; other cases use braces for the same reason.
        p.drawPath([] {
            QPainterPath drop;
            drop.moveTo(8, 1);
            drop.cubicTo(13, 8, 13, 14, 8, 14);
            drop.cubicTo(3, 14, 3, 8, 8, 1);
            return drop;
        }());
        break;
    case 28:  // sharpen
        Solid(p, QColor(200, 200, 210));
        p.drawPolygon(QPolygonF({{8, 1}, {13, 14}, {3, 14}}));
        break;
    case 29:  // smudge
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Runs from 30 to 230 degrees, over the top and down the left side, leaving the lower
        // right free for the ellipse.
        p.drawArc(QRectF(2, 2, 12, 12), 30 * 16, 200 * 16);
        Solid(p, QColor(240, 200, 170));
        p.drawEllipse(QPointF(11, 11), 3, 3);
        break;
    case 30:  // dodge
    case 31:  // burn
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 14), QPointF(8, 9));
        // The fill of the round head is the only difference between the two pictures.
        Solid(p, index == 30 ? kPaper : kInk);
        p.drawEllipse(QPointF(10.5, 5.5), 4, 4);
        break;
    case 32:  // clone
        Solid(p, QColor(190, 150, 100));
        p.drawRoundedRect(QRectF(6, 1.5, 4, 7), 1.5, 1.5);
        Solid(p, kRed);
        p.drawRect(QRectF(2.5, 8.5, 11, 3));
        p.drawRect(QRectF(1.5, 12.5, 13, 2));
        break;
    case 33:  // red eye
        Solid(p, kPaper);
        p.drawEllipse(QRectF(1, 4, 14, 8));
        Solid(p, kRed);
        p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
        break;
    case 34:  // measure
        Solid(p, kYellow);
        p.drawPolygon(QPolygonF({{1, 11}, {11, 1}, {15, 5}, {5, 15}}));
        p.setPen(QPen(kInk, 1));
        // Each tick starts on the line x + y = 12, that of the ruler's upper left edge, and runs
        // 1.5 units inwards both ways. For i = 1 it goes from (6.5, 5.5) to (8, 7).
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(4 + 2.5 * i, 8 - 2.5 * i), QPointF(5.5 + 2.5 * i, 9.5 - 2.5 * i));
        break;
    case 35:  // hand
        Solid(p, QColor(240, 205, 170));
        p.drawRoundedRect(QRectF(3.5, 7, 9, 8), 3, 3);
        // The outer fingers, 0 and 3, start 2 units lower than the middle ones. All are 7 long, so
        // they end at y = 11 or 9, below the palm's top at 7, and no gap shows.
        for (int i = 0; i < 4; ++i)
            p.drawRoundedRect(QRectF(3.5 + 2.3 * i, 2 + (i == 0 || i == 3 ? 2 : 0), 2, 7), 1, 1);
        break;
    case 36:
    case 37:
        CurvedArrow(p, index == 37);
        break;
    case 38:  // cut
        p.setPen(QPen(kInk, 1.5));
        p.drawLine(QPointF(4, 1), QPointF(11, 11));
        p.drawLine(QPointF(12, 1), QPointF(5, 11));
        Solid(p, Qt::NoBrush, 1.5);
        p.drawEllipse(QPointF(4, 12.5), 2.3, 2.3);
        p.drawEllipse(QPointF(12, 12.5), 2.3, 2.3);
        break;
    case 39:  // copy
        Page(p, QRectF(1.5, 1.5, 8, 10));
        Page(p, QRectF(6.5, 4.5, 8, 10));
        break;
    case 40:  // paste
        Clipboard(p);
        break;
    case 44:  // new
        Page(p, QRectF(3.5, 1.5, 9, 13));
        break;
    case 45:  // batch
        // Painted back to front, each page 2 units further left and down, so the last one lies on
        // top.
        Page(p, QRectF(5.5, 0.5, 9, 10));
        Page(p, QRectF(3.5, 2.5, 9, 10));
        Page(p, QRectF(1.5, 4.5, 9, 10));
        break;
    case 46:  // open
        Solid(p, kYellow);
        p.drawPolygon(QPolygonF({{1, 3}, {6, 3}, {7, 5}, {14, 5}, {14, 13}, {1, 13}}));
        Solid(p, QColor(250, 215, 110));
        // Drawn over the back of the folder with the same bottom edge, so only the back's upper
        // part remains visible.
        p.drawPolygon(QPolygonF({{3, 7}, {15.5, 7}, {14, 13}, {1, 13}}));
        break;
    case 47:  // create from clipboard
        Clipboard(p);
        p.setPen(QPen(kGreen, 2));
        p.drawLine(QPointF(8, 7), QPointF(8, 12));
        p.drawLine(QPointF(5.5, 9.5), QPointF(10.5, 9.5));
        break;
    case 49:  // save
        Solid(p, kBlue);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        Solid(p, kPaper);
        p.drawRect(QRectF(4, 1.5, 8, 5));
        Solid(p, QColor(200, 200, 210));
        p.drawRect(QRectF(4, 9.5, 8, 5));
        break;
    case 51:  // full screen
        p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::SquareCap));
        p.drawPolyline(QPolygonF({{1.5, 5}, {1.5, 1.5}, {5, 1.5}}));
        p.drawPolyline(QPolygonF({{11, 1.5}, {14.5, 1.5}, {14.5, 5}}));
        p.drawPolyline(QPolygonF({{14.5, 11}, {14.5, 14.5}, {11, 14.5}}));
        p.drawPolyline(QPolygonF({{5, 14.5}, {1.5, 14.5}, {1.5, 11}}));
        break;
    case 52: {  // help
        Solid(p, kBlue);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        QFont font;
        font.setPixelSize(11);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case 53:  // photo print
        Solid(p, kPaper);
        p.drawRect(QRectF(4, 1.5, 8, 5));
        Solid(p, QColor(170, 170, 180));
        p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1, 1);
        Solid(p, kPaper);
        p.drawRect(QRectF(4, 10, 8, 5));
        break;
    case 55:  // heal
        Solid(p, QColor(240, 205, 170));
        // The strip is turned about the centre (8, 8), counter-clockwise because the angle is
        // negative. Restoring before the cross is drawn keeps the cross upright and its
        // coordinates those of the icon.
        p.save();
        p.translate(8, 8);
        p.rotate(-45);
        p.drawRoundedRect(QRectF(-7, -3, 14, 6), 3, 3);
        p.restore();
        p.setPen(QPen(kRed, 1.5));
        p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
        p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
        break;
    case 56:  // commit a pending change
        p.setPen(QPen(kGreen, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({{2.5, 8.5}, {6.5, 12.5}, {13.5, 3.5}}));
        break;
    case 57:  // close without committing
        p.setPen(QPen(kRed, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        break;
    case 58:  // straighten
        p.setPen(QPen(kInk, 1, Qt::DashLine));
        p.drawLine(QPointF(1, 8), QPointF(15, 8));
        p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2, 12), QPointF(14, 4));
        break;
    case 59:  // content-aware scale
        p.setPen(QPen(kGreen, 1, Qt::DotLine));
        p.drawLine(QPointF(6, 2), QPointF(6, 14));
        p.drawLine(QPointF(10, 2), QPointF(10, 14));
        p.setPen(QPen(kInk, 1.5));
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        ArrowHead(p, {1.5, 8}, {8, 8});
        ArrowHead(p, {14.5, 8}, {8, 8});
        break;
    case 60:  // arrow
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2, 14), QPointF(14, 2));
        // Takes the line's own ends, so the head follows the shaft's direction.
        ArrowHead(p, {14, 2}, {2, 14});
        break;
    case 61:  // perspective correction
        Solid(p, QColor(200, 225, 250));
        p.drawPolygon(QPolygonF({{4, 2}, {12, 2}, {15, 14}, {1, 14}}));
        p.setPen(QPen(kInk, 1, Qt::DashLine));
        p.drawLine(QPointF(8, 2), QPointF(8, 14));
        break;
    case 62:  // new layer
    case 63:  // layer up
    case 64:  // layer down
    case 65:  // duplicate layer
    case 66:  // anchor layer
    case 67: {  // delete layer
        // The entries follow the order of the case labels, counted from 62: index 65 reads entry
        // 3, Duplicate. A case added to this group needs an entry too, or the lookup runs past the
        // array.
        constexpr SheetMark kLayerMarks[] = {SheetMark::New,       SheetMark::Up,
                                             SheetMark::Down,      SheetMark::Duplicate,
                                             SheetMark::Anchor,    SheetMark::Delete};
        MarkedSheet(p, false, kLayerMarks[index - 62]);
        break;
    }
    case 68:  // channel properties
    case 69:  // new channel
    case 70:  // channel up
    case 71:  // channel down
    case 72:  // duplicate channel
    case 73: {  // delete channel
        // Properties comes first here, so New is entry 1, not 0 as for the layers: index 71 reads
        // entry 3, Down.
        constexpr SheetMark kChannelMarks[] = {SheetMark::Properties, SheetMark::New,
                                               SheetMark::Up,         SheetMark::Down,
                                               SheetMark::Duplicate,  SheetMark::Delete};
        MarkedSheet(p, true, kChannelMarks[index - 68]);
        break;
    }
    default:  // commands that no toolbar shows
        Generic(p, QColor(200, 200, 210));
        break;
    }
}

QPixmap Render(int index, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap's contents are undefined, so it has to be cleared before shapes that leave
    // parts uncovered are drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The division must be in floating point: size 24 gives 1.5, so a pen of width 2 becomes 3
    // pixels wide, where integer division would give a factor of 1.
    painter.scale(size / 16.0, size / 16.0);
    Draw(painter, index);
    return pixmap;
}

}  // namespace

QIcon CommandImage(int index)
{
    // An index out of range gives a null icon, which lets CommandImageFor pass on its index
    // without a test of its own.
    if (index < 0 || index >= kCommandImageCount)
        return {};
    QIcon icon;
    // Each size is painted from the shapes, so lines are not blurred by scaling one bitmap, and
    // QIcon chooses among the results. Nothing is cached: each call paints all three again, so a
    // caller that needs the icon often should keep it. QPixmap also requires the GUI application
    // object to exist first.
    for (int size : {16, 24, 32})
        icon.addPixmap(Render(index, size));
    return icon;
}

QIcon CommandImageFor(UINT command)
{
    return CommandImage(CommandImageIndex(command));
}
