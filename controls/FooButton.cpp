/*
 * Implements a button that draws its own looks and keeps its own checked state instead of the one
 * in QAbstractButton. SetButtonType turns a type into flags, the mouse handlers update the hot,
 * split and checked state, and paintEvent composes the picture from both. Painting runs from left
 * to right: the bitmap and check mark steps each hand on the x at which the next part starts.
 * Radio behaviour comes from a shared map of group names to guarded pointers, which SetCheck walks
 * to uncheck the other members. The map has no lock, so groups belong to the GUI thread like the
 * widgets themselves.
 */
#include "controls/FooButton.h"

#include <algorithm>
#include <map>
#include <vector>

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QTextOption>

#include "controls/button_bitmaps.h"
#include "controls/gradient_fill.h"

namespace {
// Wider than the part drawn pushed, so the arrow is easier to hit: on a button 100 wide, presses
// count from x 82 while the pushed part starts at 86.
constexpr int kSplitHitWidth = 18;  // the press area of a split button's arrow
constexpr int kSplitPartWidth = 14; // the arrow part drawn pushed
constexpr int kCheckSide = 13;      // the check box or radio square
constexpr int kIndent = 5;
// A COLORREF holds red in its lowest byte and blue in its third, so this is a blue, not a red.
constexpr COLORREF kHyperlinkColor = 0xE00000;
constexpr COLORREF kGradientTop = 0xFFFFFF;
constexpr COLORREF kGradientBottom = 0xD8C8C8;
constexpr COLORREF kGradientBottomHot = 0xDCDCDC;

using GroupMembers = std::vector<QPointer<FooButton>>;

// The radio groups by name; they span windows.
std::map<QString, GroupMembers>& Groups()
{
    static std::map<QString, GroupMembers> groups;
    return groups;
}

QColor FromColorRef(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// The bitmap's non-key pixels in one colour, the key colour transparent.
QImage Silhouette(const QImage& bitmap, QRgb key, const QColor& color, bool whiteKept)
{
    QImage out(bitmap.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            // The alpha is forced to opaque because the key comes from QColor::rgb(), which is
            // opaque too; otherwise equal colours could fail to match.
            const QRgb pixel = bitmap.pixel(x, y) | 0xFF000000;
            const bool skip = whiteKept ? pixel == 0xFFFFFFFF || pixel == key : pixel == key;
            if (!skip)
                out.setPixelColor(x, y, color);
        }
    return out;
}

QImage WithKeyTransparent(const QImage& bitmap, QRgb key)
{
    // ARGB32 gives every pixel an alpha channel, so that writing 0 below makes it transparent
    // instead of black or a palette index.
    QImage out = bitmap.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if ((out.pixel(x, y) | 0xFF000000) == key)
                out.setPixel(x, y, 0);
    return out;
}
} // namespace

FooButton::FooButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent), m_crText(0)
{
    setText(text);
    const QColor buttonText = palette().color(QPalette::ButtonText);
    // The palette's colour is copied once here; a later palette change does not alter the caption
    // colour of an enabled button.
    SetTextColor(RGB(buttonText.red(), buttonText.green(), buttonText.blue()));
    // Needed although the style member already starts at 2: the flags that painting reads start as
    // false, and only this call sets them.
    SetTextStyle(2);
    SetFocusStyle(0);
    setAttribute(Qt::WA_Hover);
}

FooButton::~FooButton()
{
    // Must happen here: the group's guarded pointer still equals this button now, but is cleared
    // in the base class destructors, after which the search would not find it.
    LeaveGroup();
}

void FooButton::SetButtonType(UINT type)
{
    m_bDropArrow = m_bSplit = m_bNoFace = m_bFlat = m_bHyperlink = false;
    // The stored type stays as it was, so IsToggle and IsCheckLook go on answering for the
    // previous look.
    if (type > Hyperlink)
        return;
    m_bNoFace = type == NoFace;
    m_bFlat = type == Flat || type == FlatDropDown || type == FlatSplit || type == FlatToggle;
    m_bDropArrow = type == DropDown || type == FlatDropDown;
    m_bSplit = type == Split || type == FlatSplit;
    m_bHyperlink = type == Hyperlink;
    m_nType = static_cast<int>(type);
    // Check boxes and radio buttons are cleared here as well, so set the type first and the
    // checked state after it.
    if (type != Toggle && type != FlatToggle)
        m_bChecked = FALSE;
    if (m_bHyperlink)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

void FooButton::SetTextStyle(UINT style)
{
    m_bCenterText = m_bMultiLine = m_bShowText = false;
    if (style > 3)
        return;
    m_nTextStyle = static_cast<int>(style);
    m_bShowText = style != 0;
    m_bCenterText = style == 2;
    m_bMultiLine = style == 3;
    update();
}

void FooButton::SetGradient(BOOL on)
{
    m_bGradient = on != FALSE;
    update();
}

void FooButton::SetDefault(BOOL isDefault)
{
    m_bDefault = isDefault != FALSE;
    update();
}

void FooButton::SetBitmap(UINT bitmapId, COLORREF keyColor)
{
    // Only the id is kept; the image is loaded while painting, and id 0 means no bitmap.
    m_nBitmapId = bitmapId;
    m_crMask = keyColor;
    update();
}

void FooButton::SetCheck(BOOL checked)
{
    if (IsToggle()) {
        m_bChecked = checked ? TRUE : FALSE;
        update();
    }
    // This also ends the recursion from the loop below: a member that is being unchecked returns
    // here and does not walk the group again.
    if (!m_bChecked || m_strGroup.isEmpty())
        return;
    const auto it = Groups().find(m_strGroup);
    if (it == Groups().end())
        return;
    // A copy is walked, so a change to the group during the loop cannot invalidate the iteration.
    const GroupMembers others = it->second;
    for (const QPointer<FooButton>& member : others)
        if (member && member != this && member->IsChecked())
            member->SetCheck(FALSE);
}

BOOL FooButton::SetGroup(const QString& name)
{
    if (name.isEmpty())
        return FALSE;
    // Must come before the lookup below. If this button is the only member of the same group,
    // leaving erases the map entry, and a reference taken earlier would dangle. An empty name has
    // been refused by then, so a failed call keeps the old group.
    LeaveGroup();
    GroupMembers& members = Groups()[name];
    m_strGroup = name;
    if (std::find(members.begin(), members.end(), this) == members.end())
        members.push_back(this);
    return TRUE;
}

BOOL FooButton::LeaveGroup()
{
    if (m_strGroup.isEmpty())
        return FALSE;
    const QString name = m_strGroup;
    m_strGroup.clear();
    const auto it = Groups().find(name);
    if (it == Groups().end())
        return FALSE;
    GroupMembers& members = it->second;
    const auto member = std::find(members.begin(), members.end(), this);
    const bool found = member != members.end();
    if (found)
        members.erase(member);
    // The last member to leave removes the name, so the map holds no empty groups.
    if (members.empty())
        Groups().erase(it);
    return found ? TRUE : FALSE;
}

void FooButton::ReleaseSplitArrow()
{
    if (!m_bSplit)
        return;
    m_bSplitPressed = FALSE;
    update();
}

UINT FooButton::TrackMenu(QMenu* menu)
{
    update();
    if (!menu)
        return 0;
    // Blocks in the menu's own event loop until it closes. An action without numeric data also
    // gives 0, so command ids must be nonzero to be told from a cancelled menu.
    const QAction* chosen = menu->exec(mapToGlobal(rect().bottomLeft()));
    return chosen ? chosen->data().toUInt() : 0;
}

void FooButton::EnableButton(BOOL enable)
{
    setEnabled(enable != FALSE);
    update();
}

QSize FooButton::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
    // Allows a fixed 12 pixels for a bitmap plus a gap, without loading it. A caption 40 by 15
    // gives 60 by 25 alone and 77 by 25 with a bitmap.
    const int bitmap = m_nBitmapId ? 12 + kIndent : 0;
    return QSize(text.width() + bitmap + 4 * kIndent, std::max(text.height(), 12) + 10);
}

void FooButton::mousePressEvent(QMouseEvent* event)
{
    // Set before the base class runs, so that a handler of pressed() can already ask
    // IsSplitPressed.
    m_bSplitPressed = m_bSplit && event->position().x() >= width() - kSplitHitWidth;
    QAbstractButton::mousePressEvent(event);
}

void FooButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the button leaves the checked state alone, which lets the user drag off to
    // cancel.
    if (IsToggle() && rect().contains(event->position().toPoint())) {
        // Only an ungrouped toggle or check box flips. Radio buttons and grouped ones can only be
        // switched on by a click; they go off when another member is checked.
        const bool flips = m_nType != Radio && m_strGroup.isEmpty();
        SetCheck(flips ? !m_bChecked : TRUE);
    }
    // The base class emits clicked() in here, so the checked state is updated before it and the
    // split flag is cleared after it: a handler can still tell an arrow click from a face click.
    QAbstractButton::mouseReleaseEvent(event);
    m_bSplitPressed = FALSE;
    update();
}

void FooButton::enterEvent(QEnterEvent* event)
{
    // Only flat looks become hot; for the others IsHot stays FALSE and the gradient keeps its
    // normal bottom colour.
    if (m_bFlat && !m_bTracking) {
        m_bTracking = TRUE;
        update();
    }
    QAbstractButton::enterEvent(event);
}

void FooButton::leaveEvent(QEvent* event)
{
    m_bTracking = FALSE;
    m_bSplitPressed = FALSE;
    update();
    QAbstractButton::leaveEvent(event);
}

void FooButton::focusInEvent(QFocusEvent* event)
{
    update();
    QAbstractButton::focusInEvent(event);
}

void FooButton::focusOutEvent(QFocusEvent* event)
{
    update();
    QAbstractButton::focusOutEvent(event);
}

void FooButton::PaintFace(QPainter& painter, bool pressed)
{
    if (IsCheckLook() || m_bNoFace || m_bHyperlink)
        return;
    // Flat looks draw a thin bevel by hand, and only under the mouse. A checked flat toggle or a
    // flat button with a gradient takes the style's panel below, so it shows its face all the
    // time.
    if (m_bFlat && !m_bChecked && !m_bGradient) {
        if (!m_bTracking)
            return; // the erased background shows
        const QPalette& pal = palette();
        painter.fillRect(rect(), pal.color(QPalette::Button));
        const QColor light = pal.color(QPalette::Light);
        const QColor shadow = pal.color(QPalette::Dark);
        const QRect r = rect().adjusted(0, 0, -1, -1);
        painter.setPen(pressed ? shadow : light);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(pressed ? light : shadow);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    } else {
        QStyleOptionButton face;
        face.initFrom(this);
        face.rect = rect();
        face.state &= ~(QStyle::State_Sunken | QStyle::State_On | QStyle::State_Raised);
        // Checked wins over pressed. A pressed split button keeps its face raised here, since its
        // arrow part is drawn pushed separately.
        if (m_bChecked)
            face.state |= QStyle::State_On | QStyle::State_Sunken;
        else if (pressed && !m_bSplit)
            face.state |= QStyle::State_Sunken;
        else
            face.state |= QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &face, &painter, this);
        // The fill covers x 1 to width - 3, which leaves the panel's border visible: one pixel at
        // the left and top, two at the right and bottom.
        if (m_bGradient)
            FillGradient(painter, QRect(1, 1, width() - 3, height() - 3), kGradientTop,
                         m_bTracking ? kGradientBottomHot : kGradientBottom, true);
    }
    if (m_bSplit && m_bSplitPressed) {
        QStyleOptionButton part;
        part.initFrom(this);
        part.rect = QRect(width() - kSplitPartWidth, 0, kSplitPartWidth, height() - 1);
        part.state |= QStyle::State_On | QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &part, &painter, this);
    }
}

int FooButton::PaintBitmap(QPainter& painter, bool pressed, bool offset)
{
    const QImage bitmap = m_nBitmapId ? LoadButtonBitmap(m_nBitmapId) : QImage();
    if (bitmap.isNull())
        return 0;
    // Alone, the bitmap is centred; beside a caption or check mark it starts at the left indent. A
    // bitmap 12 wide on a plain button 24 wide sits at x 6.
    int x = m_bShowText || IsCheckLook() ? kIndent : (width() - bitmap.width()) / 2;
    int y = (height() - bitmap.height()) / 2;
    if (pressed && offset) {
        ++x;
        ++y;
    }
    const QRgb key = FromColorRef(m_crMask).rgb();
    if (isEnabled()) {
        painter.drawImage(x, y, WithKeyTransparent(bitmap, key));
    } else {
        // Embossed: white stays, every other pixel is drawn as a raised shape.
        painter.fillRect(QRect(x, y, bitmap.width(), bitmap.height()),
                         palette().color(QPalette::Button));
        // The light shape goes first, one pixel down and right, so the dark one covers all but its
        // rim. White and key pixels are left out of both and show the button colour filled above.
        painter.drawImage(x + 1, y + 1,
                          Silhouette(bitmap, key, palette().color(QPalette::Light), true));
        painter.drawImage(x, y, Silhouette(bitmap, key, palette().color(QPalette::Dark), true));
    }
    return x + bitmap.width();
}

int FooButton::PaintCheckMark(QPainter& painter, int x, bool pressed)
{
    QStyleOptionButton mark;
    mark.initFrom(this);
    // An x of 0 means that no bitmap was drawn, and the square then sits at the left edge without
    // a gap.
    const int left = x ? x + kIndent : 0;
    mark.rect = QRect(left, (height() - kCheckSide) / 2, kCheckSide, kCheckSide);
    mark.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_Sunken);
    mark.state |= m_bChecked ? QStyle::State_On : QStyle::State_Off;
    if (pressed)
        mark.state |= QStyle::State_Sunken;
    style()->drawPrimitive(m_nType == CheckBox ? QStyle::PE_IndicatorCheckBox
                                               : QStyle::PE_IndicatorRadioButton,
                           &mark, &painter, this);
    // QRect::right() is the last pixel inside, so one more gives the first free column: a square
    // at 0 returns 13.
    return mark.rect.right() + 1;
}

void FooButton::PaintArrow(QPainter& painter, bool pressed)
{
    const QColor color = m_bHyperlink   ? palette().color(QPalette::Link)
                         : !isEnabled() ? palette().color(QPalette::Disabled, QPalette::Text)
                                        : palette().color(QPalette::ButtonText);
    const int shift = pressed || m_bSplitPressed ? 1 : 0;
    const int left = width() - 10 + shift;
    const int top = height() - 8 + shift;
    painter.setPen(color);
    // Rows of 5, 3 and 1 pixels make a triangle pointing down.
    for (int row = 0; row < 3; ++row)
        painter.drawLine(left + row, top + row, left + 4 - row, top + row);
    // The two lines form an etched divider just left of the arrow part. It is left out while that
    // part is pushed, as the pushed panel has its own edge.
    if (m_bSplit && !m_bSplitPressed) {
        const int x = width() - 15;
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(x, 3, x, height() - 4);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(x + 1, 3, x + 1, height() - 4);
    }
}

void FooButton::PaintCaption(QPainter& painter, int x, bool offset)
{
    if (!m_bShowText)
        return;
    const int start = x + (m_bCenterText ? 0 : kIndent);
    // Keeps the caption off the arrow. On a split button 100 wide with a left caption and no
    // bitmap, the text gets x 5 to 87; when nothing is left, it is skipped.
    const int limit = width() - (m_bDropArrow ? 6 : m_bSplit ? 12 : 0);
    if (limit - start <= 0)
        return;
    QRect area(start, 0, limit - start, height());
    if (offset)
        area.translate(1, 1);
    QFont font = painter.font();
    font.setUnderline(m_bHyperlink);
    painter.setFont(font);
    int flags = Qt::AlignVCenter | Qt::TextShowMnemonic;
    flags |= m_bMultiLine ? Qt::TextWordWrap : Qt::TextSingleLine;
    flags |= m_bCenterText ? Qt::AlignHCenter : Qt::AlignLeft;
    // One-line captions are cut with an ellipsis to fit; word-wrapped ones are passed whole and
    // break into lines instead.
    const QString shown = m_bMultiLine ? text()
                                       : painter.fontMetrics().elidedText(text(), Qt::ElideRight,
                                                                          area.width());
    if (!isEnabled()) {
        painter.setPen(palette().color(QPalette::Light));
        // The light copy lies one pixel down and right and must be drawn first, so that the grey
        // text on top looks engraved.
        painter.drawText(area.translated(1, 1), flags, shown);
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    } else {
        painter.setPen(FromColorRef(m_bHyperlink ? kHyperlinkColor : m_crText));
    }
    painter.drawText(area, flags, shown);
}

void FooButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Every paint starts from a filled background, because PaintFace draws nothing for several
    // looks and old content would otherwise remain.
    painter.fillRect(rect(), palette().color(QPalette::Button));
    const bool pressed = isDown();
    PaintFace(painter, pressed);
    // Pressed content moves by a pixel where there is a face to press.
    const bool offset = !IsCheckLook() && !m_bNoFace && !m_bHyperlink && !m_bSplitPressed;
    // From here x is the right edge of what has been drawn so far, 0 for nothing; the caption and
    // the focus rectangle are placed from it.
    int x = PaintBitmap(painter, pressed, offset);
    if (IsCheckLook())
        x = PaintCheckMark(painter, x, pressed);
    if (m_bDropArrow || m_bSplit)
        PaintArrow(painter, pressed);
    PaintCaption(painter, x, pressed && offset);
    if (m_nFocusStyle >= 1 && hasFocus() && !m_bNoFace && !m_bFlat)
        PaintFocus(painter, x);
    const bool framedLook = m_nType == Standard || m_nType == DropDown || m_nType == Split;
    if (framedLook && m_nFocusStyle == 2 && hasFocus() && m_bDefault)
        PaintDefaultFrame(painter, pressed);
}

void FooButton::PaintFocus(QPainter& painter, int x)
{
    // Uses the same right limit as the caption. Without a caption the limit is 0, so the right
    // edge falls left of the left one and the rectangle is empty.
    const int limit = m_bShowText ? width() - (m_bDropArrow ? 6 : m_bSplit ? 12 : 0) : 0;
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // Shown whenever the button has focus, not only after keyboard navigation.
    focus.state |= QStyle::State_KeyboardFocusChange;
    focus.rect = QRect(QPoint(x + 4, 4), QPoint(limit - 4, height() - 5));
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}

void FooButton::PaintDefaultFrame(QPainter& painter, bool pressed)
{
    const int w = width();
    const int h = height();
    const QPalette& pal = palette();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pal.color(QPalette::Shadow));
    // A one-pixel outline reaches one pixel past the given width and height, hence the - 1 to stay
    // inside the button.
    painter.drawRect(0, 0, w - 1, h - 1);
    if (pressed) {
        // The same frame a pixel up and left: only its right and bottom edges show.
        painter.drawRect(-1, -1, w - 1, h - 1);
        return;
    }
    // The raised inner edge.
    painter.drawLine(w - 2, 1, w - 2, h - 3);
    // Still in the shadow colour: with the line before it, this doubles the outer frame at the
    // right and bottom.
    painter.drawLine(w - 2, h - 2, 1, h - 2);
    painter.setPen(pal.color(QPalette::Light));
    painter.drawLine(w - 3, 1, 2, 1);
    painter.drawLine(1, 1, 1, h - 3);
    // A softer dark line just inside the shadow completes the raised look, opposite the light top
    // and left edges.
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawLine(w - 3, 2, w - 3, h - 4);
    painter.drawLine(w - 3, h - 3, 2, h - 3);
}
