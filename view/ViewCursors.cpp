/*
 * Chooses a cursor id for a view tool and turns ids into Qt cursors. ToolCursorId first handles
 * the tools whose cursor depends on the state, then searches the table of fixed ones.
 * LoadViewCursor takes such an id and returns a system cursor or a picture painted from a table
 * row, a cross at the hot spot with a badge beside it. The two halves share only the IDC_* values,
 * so an id without a row in kPictures shows as the arrow unless LoadViewCursor handles it itself.
 */
#include "view/ViewCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "res/cursor_ids.h"
#include "view/ViewToolId.h"

namespace {

struct FixedCursor {
    int tool;
    int cursor;
};
// Tools whose cursor never changes.
constexpr FixedCursor kFixedCursors[] = {
    {VIEW_TOOL_PICKER, IDC_COLOR_PICKER},
    {VIEW_TOOL_RECT_MARQUEE, IDC_RECT_MARQUEE},
    {VIEW_TOOL_ROUND_RECT_MARQUEE, IDC_ROUND_RECT_MARQUEE},
    {VIEW_TOOL_HAND, IDC_HAND1},
    {VIEW_TOOL_ELLIPTIC_MARQUEE, IDC_ELLIPTIC_MARQUEE},
    {VIEW_TOOL_ROTATION_OUTLINE, IDC_ROTATE},
    {VIEW_TOOL_ROTATE, IDC_ROTATE},
    {VIEW_TOOL_STRAIGHTEN, IDC_ROTATE},
    {VIEW_TOOL_FILL, IDC_BUCKET_FILL},
    {7, IDC_BUCKET_FILL},
    {VIEW_TOOL_LINE, IDC_SYSTEM_CROSS},
    {VIEW_TOOL_LINE_13, IDC_SYSTEM_CROSS},
    {15, IDC_SYSTEM_CROSS},
    {VIEW_TOOL_GRADIENT, IDC_SYSTEM_CROSS},
    {VIEW_TOOL_DRAW_RECTANGLE, IDC_SYSTEM_CROSS},
    {VIEW_TOOL_DRAW_ROUNDED_RECTANGLE, IDC_SYSTEM_CROSS},
    {VIEW_TOOL_DRAW_ELLIPSE, IDC_SYSTEM_CROSS},
    {VIEW_TOOL_CROP, IDC_SYSTEM_CROSS},
    {VIEW_TOOL_MEASURE, IDC_SYSTEM_CROSS},
    {VIEW_TOOL_DRAW_ARROW, IDC_SYSTEM_ARROW},
    {VIEW_TOOL_SKEW, IDC_SYSTEM_ARROW},
    {VIEW_TOOL_PERSPECTIVE, IDC_SYSTEM_ARROW},
    {VIEW_TOOL_SCALE, IDC_SYSTEM_ARROW},
    {VIEW_TOOL_CONTENT_SCALE, IDC_SYSTEM_ARROW},
    {VIEW_TOOL_MOVE, IDC_MOVE},
    {VIEW_TOOL_TEXT, IDC_TEXT},
    {VIEW_TOOL_LASSO, IDC_LASSO},
    {VIEW_TOOL_POLYGON_LASSO, IDC_POLYGON_LASSO},
    {VIEW_TOOL_PATH, IDC_PATH},
    {VIEW_TOOL_FUZZY_SELECT, IDC_FUZZY_SELECT},
    {VIEW_TOOL_RED_EYE, IDC_RED_EYE},
    {VIEW_TOOL_SCISSORS, IDC_SCISSORS},
};

// The paint tools show their own cursor only for free strokes; their shape strokes show the
// cross, except the curve, which shows the arrow.
int PaintToolCursor(int own, int brushType)
{
    // Only a free stroke, type 0, uses the tool's own cursor, so a 0 passed in for an unknown mode
    // has no effect on shape strokes.
    if (brushType == 0)
        return own;
    if (brushType == 1)
        return IDC_SYSTEM_ARROW;
    // Types 2 to 5 give the cross; from 6 on the answer is 0 and the window keeps its cursor.
    return brushType <= 5 ? IDC_SYSTEM_CROSS : 0;
}

// A mode outside the list gives 0 instead of reading past its end: mode 2 with the two dodge and
// burn cursors is 0.
int ByMode(int mode, std::initializer_list<int> cursors)
{
    if (mode < 0 || mode >= static_cast<int>(cursors.size()))
        return 0;
    return *(cursors.begin() + mode);
}

// What a cursor picture shows beside its hot spot.
enum class Badge { Circle, Square, RoundSquare, Diamond, Triangle, Bar };
struct CursorPicture {
    int id;
    Badge badge;
    bool filled;
    int sign; // -1 minus, 1 plus, 0 none
};
// The id is the key and must be unique, as the first match is drawn. Looks may repeat: zoom in and
// dodge are both an open circle with a plus.
constexpr CursorPicture kPictures[] = {
    {IDC_ZOOM_IN, Badge::Circle, false, 1},
    {IDC_ZOOM_OUT, Badge::Circle, false, -1},
    {IDC_COLOR_PICKER, Badge::Triangle, true, 0},
    {IDC_RECT_MARQUEE, Badge::Square, false, 0},
    {IDC_ROUND_RECT_MARQUEE, Badge::RoundSquare, false, 0},
    {IDC_ELLIPTIC_MARQUEE, Badge::Circle, false, 0},
    {IDC_ROTATE, Badge::Diamond, false, 0},
    {IDC_BUCKET_FILL, Badge::Square, true, 0},
    {IDC_PAINT_BRUSH, Badge::Circle, true, 0},
    {IDC_AIR_BRUSH, Badge::Circle, true, 1},
    {IDC_PENCIL, Badge::Bar, true, 0},
    {IDC_MOVE, Badge::Diamond, true, 1},
    {IDC_TEXT, Badge::Bar, false, 0},
    {IDC_LASSO, Badge::RoundSquare, false, 1},
    {IDC_POLYGON_LASSO, Badge::Triangle, false, 0},
    {IDC_PATH, Badge::Diamond, false, 1},
    {IDC_ERASER, Badge::Square, false, -1},
    {IDC_BLUR, Badge::Circle, false, -1},
    {IDC_SHARPEN, Badge::Triangle, false, 1},
    {IDC_SMUDGE, Badge::RoundSquare, true, 0},
    {IDC_DODGE, Badge::Circle, false, 1},
    {IDC_BURN, Badge::Circle, true, -1},
    {IDC_CLONE_WITH_SOURCE, Badge::Square, true, 1},
    {IDC_CLONE_WITHOUT_SOURCE, Badge::Square, false, 1},
    {IDC_HEAL_WITH_SOURCE, Badge::RoundSquare, true, 1},
    {IDC_HEAL_WITHOUT_SOURCE, Badge::RoundSquare, false, -1},
    {IDC_FUZZY_SELECT, Badge::Diamond, true, 0},
    {IDC_RED_EYE, Badge::Circle, true, 1},
    {IDC_RED_EYE_REFUSED, Badge::Circle, false, 0},
    {IDC_SCISSORS, Badge::Triangle, true, -1},
    {IDC_HAND1, Badge::RoundSquare, true, 1},
};

constexpr int kSize = 32;
// The hot spot is the crossing point of the lines in DrawCursor, which run from 1 to 15 and so
// reach 7 pixels to each side of 8.
constexpr int kHot = 8;

void DrawBadge(QPainter& p, const CursorPicture& picture)
{
    // The badge box spans 14 to 28 both ways, clear of the hot spot and inside the 32-pixel
    // picture. Its centre (21, 21) is also where the sign's lines cross, so moving the box means
    // moving the fixed points below.
    const QRect box(14, 14, 14, 14);
    QPainterPath path;
    switch (picture.badge) {
    case Badge::Circle:
        path.addEllipse(box);
        break;
    case Badge::Square:
        path.addRect(box);
        break;
    case Badge::RoundSquare:
        path.addRoundedRect(box, 4, 4);
        break;
    case Badge::Diamond:
        path.moveTo(21, 14);
        path.lineTo(28, 21);
        path.lineTo(21, 28);
        path.lineTo(14, 21);
        path.closeSubpath();
        break;
    case Badge::Triangle:
        path.moveTo(21, 14);
        path.lineTo(28, 28);
        path.lineTo(14, 28);
        path.closeSubpath();
        break;
    case Badge::Bar:
        // The bar is narrower than the box and sticks out of it by one pixel at the top and
        // bottom.
        path.addRect(QRect(19, 13, 5, 16));
        break;
    }
    // White under black keeps the picture visible on dark and light images.
    p.setPen(QPen(Qt::white, 3));
    // The white pass draws only a 3-pixel outline; the 1-pixel black one must come second, so that
    // a white rim remains on both sides of it.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(picture.filled ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    p.drawPath(path);
    if (picture.sign != 0) {
        // On a filled badge the sign has to be white, since black would vanish in the black fill.
        const QColor ink = picture.filled ? Qt::white : Qt::black;
        p.setPen(QPen(ink, 2));
        // Minus and plus share the horizontal line; a plus adds the vertical one.
        p.drawLine(17, 21, 25, 21);
        if (picture.sign > 0)
            p.drawLine(21, 17, 21, 25);
    }
}

QCursor DrawCursor(const CursorPicture& picture)
{
    QPixmap pixmap(kSize, kSize);
    // A new pixmap has undefined contents, so without this the area around the lines could show
    // garbage.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(kHot, 1, kHot, 15);
    p.drawLine(1, kHot, 15, kHot);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(kHot, 1, kHot, 15);
    p.drawLine(1, kHot, 15, kHot);
    DrawBadge(p, picture);
    // Painting ends before the cursor takes the pixmap, which must not have an active painter at
    // that point.
    p.end();
    return QCursor(pixmap, kHot, kHot);
}

} // namespace

int ToolCursorId(int tool, const ToolCursorState& state)
{
    switch (tool) {
    case VIEW_TOOL_ZOOM:
        return state.alt ? IDC_ZOOM_OUT : IDC_ZOOM_IN;
    case VIEW_TOOL_BRUSH:
        return PaintToolCursor(IDC_PAINT_BRUSH, state.brushType);
    case VIEW_TOOL_AIRBRUSH:
        return PaintToolCursor(IDC_AIR_BRUSH, state.brushType);
    case VIEW_TOOL_PENCIL:
        return PaintToolCursor(IDC_PENCIL, state.brushType);
    case VIEW_TOOL_ERASER:
        return PaintToolCursor(IDC_ERASER, state.brushType);
    case VIEW_TOOL_BLUR_SHARPEN_SMUDGE:
        // The mode picks the tool's own cursor and the brush type then decides whether it is used:
        // mode 1 gives the sharpen cursor for type 0 but the cross for type 3.
        return PaintToolCursor(ByMode(state.bssMode, {IDC_BLUR, IDC_SHARPEN, IDC_SMUDGE}),
                               state.brushType);
    case VIEW_TOOL_DODGE_BURN:
        return PaintToolCursor(ByMode(state.dbMode, {IDC_DODGE, IDC_BURN}), state.brushType);
    case VIEW_TOOL_CLONE:
        // Clone and heal do not look at the brush type; their cursor only tells whether a source
        // is set.
        return state.cloneSource ? IDC_CLONE_WITH_SOURCE : IDC_CLONE_WITHOUT_SOURCE;
    case VIEW_TOOL_HEAL:
        return state.healSource ? IDC_HEAL_WITH_SOURCE : IDC_HEAL_WITHOUT_SOURCE;
    default:
        break;
    }
    // Reached only by tools the switch does not handle, so a row for one of those would have no
    // effect here.
    for (const FixedCursor& entry : kFixedCursors)
        if (entry.tool == tool)
            return entry.cursor;
    return 0;
}

QCursor LoadViewCursor(int id)
{
    if (id == IDC_SYSTEM_CROSS)
        return QCursor(Qt::CrossCursor);
    // The picture is painted anew on each call; nothing is cached.
    for (const CursorPicture& picture : kPictures)
        if (picture.id == id)
            return DrawCursor(picture);
    // IDC_SYSTEM_ARROW has no picture row and ends here too, together with 0 and unknown ids.
    return QCursor(Qt::ArrowCursor);
}
