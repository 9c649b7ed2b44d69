// How the self-drawn tab strip paints itself, and where its scroll buttons' faces and arrow
// colours come from: a visual style when one is bound, else classic push buttons.

#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>

#include "spare/CustomTabCtrl.h"
#include "spare/tab_button_faces.h"

namespace {

// A COLORREF holds red, green and blue alone, so the colour's alpha is dropped.
COLORREF ToColorRef(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// A rectangle as the platform draws one: right and bottom edges exclusive.
QRect FromRect(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

// One scroll button to draw: `hit` looks up its state and side, `glyph` picks the arrow, and
// `rect` is the face, which lies inside the larger click area that ButtonRect gives.
struct Face {
    int hit;
    int glyph;
    QRect rect;
};

} // namespace

// --- Faces from the visual style ----------------------------------------------------------------

bool CCustomTabCtrl::LoadButtonImage(CThemeUtil& theme, int part, ButtonImage* image)
{
    // The part is taken only if its background is an image file with exactly four state images,
    // because DrawButtons cuts image `state - 1` out of it. The picture is stored before the last
    // checks, so after a false return `image` may be half filled and the caller has to reset it.
    int value = 0;
    if (!theme.GetThemeEnumValue(part, 0, TMT_BGTYPE, &value) || value != BT_IMAGEFILE)
        return false;
    if (!theme.GetThemeInt(part, 0, TMT_IMAGECOUNT, &value) || value != 4)
        return false;
    std::wstring file;
    if (!theme.GetThemeFilename(part, 0, TMT_IMAGEFILE, &file))
        return false;
    image->image = theme.LoadBitmap(file);
    if (image->image.isNull())
        return false;
    if (!theme.GetThemeEnumValue(part, 0, TMT_IMAGELAYOUT, &value))
        return false;
    image->horizontal = value != 0;
    return theme.GetThemeMargins(part, 0, TMT_SIZINGMARGINS, &image->margins) != FALSE;
}

// Reads m_leftImage.horizontal to know how the glyph states are laid out, so the left button image
// must be loaded first.
bool CCustomTabCtrl::LoadGlyphColors(CThemeUtil& theme)
{
    int type = 0;
    if (!theme.GetThemeEnumValue(SPNP_DOWNHORZ, 0, TMT_GLYPHTYPE, &type))
        return false;
    if (type == GT_IMAGEGLYPH) {
        // Magenta serves as the transparent colour unless the call writes another; its result is
        // not checked.
        COLORREF transparent = RGB(255, 0, 255);
        theme.GetThemeColor(SPNP_DOWNHORZ, 0, TMT_GLYPHTRANSPARENTCOLOR, &transparent);
        std::wstring file;
        if (!theme.GetThemeFilename(SPNP_DOWNHORZ, 0, TMT_GLYPHIMAGEFILE, &file))
            return false;
        const QImage glyphs = theme.LoadBitmap(file);
        if (glyphs.isNull())
            return false;
        // Filled before the scan, so that a slot the scan leaves alone holds the transparent
        // colour and not one from an earlier style.
        m_glyphColors.fill(transparent);
        return ScanGlyphColors(glyphs, m_leftImage.horizontal, transparent, &m_glyphColors);
    }
    if (type == GT_FONTGLYPH) {
        // State 1 goes to slot 0, the same `state - 1` mapping that DrawButtons uses to read the
        // colours back.
        for (int state = 1; state <= 3; ++state)
            theme.GetThemeColor(SPNP_UPHORZ, state, TMT_GLYPHTEXTCOLOR, &m_glyphColors[state - 1]);
        return true;
    }
    return false;
}

// Loads all or nothing. The && chain also fixes the order: the theme is opened first, and the left
// image is there before LoadGlyphColors needs its layout.
void CCustomTabCtrl::OnThemeChanged()
{
    m_leftImage = {};
    m_rightImage = {};
    CThemeUtil theme;
    const bool loaded = theme.OpenThemeData(this, L"SPIN") &&
                        LoadButtonImage(theme, SPNP_DOWNHORZ, &m_leftImage) &&
                        LoadButtonImage(theme, SPNP_UPHORZ, &m_rightImage) &&
                        LoadGlyphColors(theme);
    // Painting and HasButtonImages test the left image alone, so a failure at any later step must
    // clear both images to bring back the classic look.
    if (!loaded) {
        m_leftImage = {};
        m_rightImage = {};
    }
    update();
}

// --- Painting -----------------------------------------------------------------------------------

void CCustomTabCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Without style images the arrows follow the palette. Refilling at each paint picks up a
    // palette change with no further handling.
    if (m_leftImage.image.isNull())
        m_glyphColors.fill(ToColorRef(palette().color(QPalette::ButtonText)));
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (m_strip.ButtonsShown())
        DrawButtons(painter);
    const int selection = m_strip.Selection();
    // Shape 0 marks a tab scrolled out to the left. Its tabRect still holds the unscrolled
    // measure, so drawing it would put it in the wrong place.
    for (int i = 0; i < m_strip.Count(); ++i)
        if (i != selection && m_strip.Item(i).shape != 0)
            DrawTab(painter, i);
    // The selected tab last, over its neighbours.
    if (m_strip.IsValid(selection) && m_strip.Item(selection).shape != 0)
        DrawTab(painter, selection);
    // Comes after the tabs because their fill starts at the same row, y = 1, and would cover the
    // line.
    DrawTopLine(painter);
    DrawDropIndicator(painter);
}

void CCustomTabCtrl::DrawButtons(QPainter& painter)
{
    const int h = height();
    const int b = m_strip.ButtonCell();
    const bool four = m_strip.Style() & TABSTYLE_FOUR_BUTTONS;
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.setBrush(Qt::white);
    // A one pixel pen draws the right and bottom edges one pixel beyond the rectangle's size,
    // hence the -1 on both.
    painter.drawRect(FromRect(0, 1, m_strip.ButtonAreaWidth(), h).adjusted(0, 0, -1, -1));
    painter.setBrush(Qt::NoBrush);

    std::vector<Face> faces;
    // With a cell of 10 the four faces span x 1-11, 11-21, 22-32 and 32-42, right edges exclusive,
    // which leaves a one pixel gap between previous and next.
    if (four) {
        faces = {{TABHIT_FIRST, TABGLYPH_FIRST, FromRect(1, 2, b + 1, h - 1)},
                 {TABHIT_LAST, TABGLYPH_LAST, FromRect(3 * b + 2, 2, 4 * b + 2, h - 1)},
                 {TABHIT_PREVIOUS, TABGLYPH_PREVIOUS, FromRect(b + 1, 2, 2 * b + 1, h - 1)},
                 {TABHIT_NEXT, TABGLYPH_NEXT, FromRect(2 * b + 2, 2, 3 * b + 2, h - 1)}};
    } else {
        faces = {{TABHIT_PREVIOUS, TABGLYPH_PREVIOUS, FromRect(1, 2, b + 1, h - 1)},
                 {TABHIT_NEXT, TABGLYPH_NEXT, FromRect(b + 2, 2, 2 * b + 2, h - 1)}};
    }
    for (Face face : faces) {
        // A state below normal is raised to normal, so that `state - 1` does not index before the
        // first image or colour.
        const int state = std::max(m_strip.ButtonState(face.hit), TABBUTTON_NORMAL);
        // Centres an 8 by 7 box: in a face 10 wide starting at x = 1 the glyph starts at x = 2. It
        // is worked out before the classic branch widens the face, so the arrow stays put in both
        // looks.
        const QPoint glyphAt(face.rect.left() + (face.rect.width() - 8) / 2,
                             face.rect.top() + (face.rect.height() - 7) / 2);
        const bool left = face.hit == TABHIT_FIRST || face.hit == TABHIT_PREVIOUS;
        const ButtonImage& image = left ? m_leftImage : m_rightImage;
        if (!image.image.isNull()) {
            DrawNineGrid(painter, ButtonStateImage(image.image, state - 1, image.horizontal),
                         image.margins, face.rect);
        } else {
            // Closes the gap to the previous button, since classic buttons sit edge to edge.
            // `face` is a copy, so the list is unchanged.
            if (face.hit == TABHIT_NEXT)
                face.rect.setLeft(face.rect.left() - 1);
            QStyleOptionButton option;
            option.initFrom(this);
            option.rect = face.rect;
            option.state |= state == TABBUTTON_PRESSED ? QStyle::State_Sunken : QStyle::State_Raised;
            style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
        }
        DrawTabGlyph(painter, face.glyph, glyphAt, m_glyphColors[state - 1]);
    }
}

// Fills the region that BuildRegion made, then strokes the edges according to the shape. Needs a
// tab whose shape is not 0.
void CCustomTabCtrl::DrawTab(QPainter& painter, int index)
{
    const CCustomTabCtrlItem& item = m_strip.Item(index);
    const bool marked = item.selected || item.highlighted;
    const QColor background = palette().color(marked ? QPalette::Base : QPalette::Button);
    const QColor text = palette().color(marked ? QPalette::Text : QPalette::ButtonText);
    const QPen outline(palette().color(QPalette::ButtonText), 1);
    const QPen shadow(palette().color(QPalette::Dark), 1);

    QPainterPath outlinePath;
    outlinePath.setFillRule(Qt::WindingFill);
    outlinePath.addPolygon(QPolygonF(item.region));
    outlinePath.closeSubpath();
    painter.fillPath(outlinePath, background);

    const RECT& r = item.tabRect;
    const int h = RectHeight(r);
    // Shapes 1 and 2 are the remaining sliver of the tab just before the first visible one. Just
    // its right slant shows, and its textRect is empty, so it returns before the label.
    if (item.shape == 1 || item.shape == 2) {
        painter.setPen(outline);
        painter.drawLine(r.left, r.bottom, r.left + h / 2, r.top);
        if (!item.selected) {
            painter.setPen(shadow);
            painter.drawLine(r.left - 1, r.bottom, r.left + h / 2 - 1, r.top);
        }
        return;
    }
    // The left slant runs down and inwards, so the bottom edge is shorter than the top by half the
    // height at each end.
    painter.setPen(outline);
    painter.drawLine(r.left, r.top, r.left + h / 2, r.bottom);
    painter.setPen(shadow);
    painter.drawLine(r.left + h / 2, r.bottom, r.right - h / 2, r.bottom);
    if (!item.selected)
        painter.drawLine(r.right - h / 2 - 1, r.bottom, r.right - 1, r.top);
    painter.setPen(outline);
    painter.drawLine(r.right - h / 2, r.bottom, r.right, r.top);

    painter.setFont(item.selected || item.highlighted ? m_boldFont : m_normalFont);
    painter.setPen(text);
    painter.drawText(FromRect(r.left + h / 2, r.top + 2, r.right - h / 2, r.bottom - 2),
                     Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(item.text));
}

void CCustomTabCtrl::DrawTopLine(QPainter& painter)
{
    painter.setPen(QPen(palette().color(QPalette::ButtonText), 1));
    const int start = m_strip.ButtonsShown() ? m_strip.ButtonAreaWidth() : 0;
    const int end = width();
    const int selection = m_strip.Selection();
    if (m_strip.IsValid(selection) && m_strip.Item(selection).shape != 0) {
        // The selected tab opens into the area above the strip.
        const RECT& r = m_strip.Item(selection).tabRect;
        // With the tab at 50 to 120 in a strip 300 wide and no buttons, the line covers 0-49 and
        // 120-299. A tab that touches the start leaves no left piece.
        if (r.left > start)
            painter.drawLine(start, 1, r.left - 1, 1);
        if (r.right < end)
            painter.drawLine(std::max<int>(r.right, start), 1, end - 1, 1);
    } else {
        painter.drawLine(start, 1, end - 1, 1);
    }
}

// Shows while a tab, not a scroll button, is pressed and a drag cursor is up; tab indexes are the
// pressed codes from 0 upwards.
void CCustomTabCtrl::DrawDropIndicator(QPainter& painter)
{
    if (m_strip.PressedCode() < 0 || m_dragCursor == DragCursor::None || m_strip.Count() == 0)
        return;
    const int drop = m_strip.DropPosition();
    const int q = height() / 4;
    // A drop position equal to the count means behind the last tab. The arrow's tip is at x + 3, a
    // quarter of the height outside the label, which is about the middle of the slant. With a
    // height of 24 it lies 6 pixels from the label.
    int x = drop >= m_strip.Count() ? m_strip.Item(m_strip.Count() - 1).textRect.right + q - 3
                                    : m_strip.Item(drop).textRect.left - q - 3;
    // The arrow is 7 pixels wide, so this keeps it whole at the right border.
    x = std::min(x, width() - 7);
    painter.setPen(QPen(palette().color(QPalette::ButtonText), 1));
    // Rows of 7, 5, 3 and 1 pixels make a triangle pointing down.
    for (int row = 0; row < 4; ++row)
        painter.drawLine(x + row, 1 + row, x + 7 - row - 1, 1 + row);
}
