/*
 * Shows a bitmap with text over it in a frameless window that ends by itself or on request.
 * CreateSplash has to come first, because the bitmap setters read the stored style and parent to
 * work out the window's place. Show then applies the stored place and size and starts the timer.
 * The time-out and, with kHideOnInput, a key or a click all lead to Hide, which ends the object's
 * life.
 */
#include "spare/SplashScreenEx.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "platform/timers.h"
#include "spare/resource_bitmaps.h"

namespace {

QColor colour_of(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The text drawing's flags as alignment: vertical placement only counts on a single line.
int alignment_of(UINT format)
{
    // Centre wins when both the centre and right bits are set. Left has no bit of its own and is
    // what remains.
    int align = (format & CSplashScreenEx::kTextCenter)  ? Qt::AlignHCenter
                : (format & CSplashScreenEx::kTextRight) ? Qt::AlignRight
                                                         : Qt::AlignLeft;
    if (format & CSplashScreenEx::kTextSingleLine)
        align |= (format & CSplashScreenEx::kTextVCenter)  ? Qt::AlignVCenter
                 : (format & CSplashScreenEx::kTextBottom) ? Qt::AlignBottom
                                                           : Qt::AlignTop;
    else
        align |= Qt::AlignTop;
    // Word break is dropped on a single line. The default format (centre, vertical centre, word
    // break) has no single-line bit, so it gives AlignHCenter, AlignTop and TextWordWrap.
    if ((format & CSplashScreenEx::kTextWordBreak) && !(format & CSplashScreenEx::kTextSingleLine))
        align |= Qt::TextWordWrap;
    return align;
}

} // namespace

CSplashScreenEx::CSplashScreenEx()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    SetDefaultTextFont();
}

CSplashScreenEx::~CSplashScreenEx()
{
    // Covers a splash deleted without Hide, for example along with its parent widget, so that no
    // timer is left for a dead object.
    KillTimer(this, kTimerId);
}

BOOL CSplashScreenEx::CreateSplash(QWidget* parent, const char* text, DWORD timeoutMs, DWORD style)
{
    m_pParent = parent;
    m_strText = QString::fromUtf8(text ? text : "");
    m_dwTimeout = timeoutMs;
    m_dwStyle = style;
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    if (!(style & kDropShadow))
        flags |= Qt::NoDropShadowWindowHint;
    // A window of its own above the parent: the parent's window keeps it on top of itself.
    setParent(parent, flags);
    setGeometry(0, 0, 0, 0);
    return TRUE;
}

BOOL CSplashScreenEx::SetBitmapFromResource(UINT id, short red, short green, short blue)
{
    return UseBitmap(LoadResourceBitmap(id), red, green, blue);
}

BOOL CSplashScreenEx::SetBitmapFromFile(const char* path, short red, short green, short blue)
{
    return UseBitmap(QImage(QString::fromUtf8(path ? path : "")), red, green, blue);
}

BOOL CSplashScreenEx::UseBitmap(const QImage& bitmap, short red, short green, short blue)
{
    // The old picture goes before the check, so a failed load leaves none, while size, place and
    // text rectangle keep their former values.
    m_bitmap = QImage();
    if (bitmap.isNull())
        return FALSE;
    m_bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
    m_nBitmapWidth = m_bitmap.width();
    m_nBitmapHeight = m_bitmap.height();
    // This overwrites a rectangle given earlier, so SetTextRect has to be called after the bitmap
    // is set.
    m_rectText = {0, 0, m_nBitmapWidth, m_nBitmapHeight};
    // Screen centring wins when both styles are set. The place is worked out here and not in Show,
    // so a parent that moves in between is not followed.
    if (m_dwStyle & kCenterOnScreen) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // Example: an area starting at x 0 and 1920 wide with a bitmap 400 wide gives 0 +
            // (1920 - 400) / 2 = 760.
            m_nX = area.x() + (area.width() - m_nBitmapWidth) / 2;
            m_nY = area.y() + (area.height() - m_nBitmapHeight) / 2;
        }
    } else if ((m_dwStyle & kCenterOnParent) && m_pParent) {
        // Without a parent the place stays as it was.
        const QRect parent = m_pParent->frameGeometry();
        m_nX = parent.left() + (parent.width() - m_nBitmapWidth) / 2;
        m_nY = parent.top() + (parent.height() - m_nBitmapHeight) / 2;
    }
    if (red != -1 && green != -1 && blue != -1) {
        // The region is in bitmap coordinates, which serve as window coordinates because
        // DrawContent puts the bitmap at 0, 0.
        m_region = BuildRegionFromBitmap(m_bitmap, RGB(red, green, blue));
        setMask(m_region);
        repaint();
    }
    return TRUE;
}

// Collects the visible pixels row by row. With K for the key colour, a row K A A K A adds the
// rectangles (1, y, 2, 1) and (4, y, 1, 1). A row of nothing but K adds none.
QRegion CSplashScreenEx::BuildRegionFromBitmap(const QImage& bitmap, COLORREF transparent)
{
    const QImage pixels = bitmap.convertToFormat(QImage::Format_RGB32);
    const QRgb key = qRgb(GetRValue(transparent), GetGValue(transparent), GetBValue(transparent));
    QRegion region;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        // The loop has no step of its own: either branch of the body moves x on, past one key
        // pixel or past a whole run.
        for (int x = 0; x < pixels.width();) {
            // Only the 24 colour bits are compared, since the top byte of an RGB32 pixel carries
            // no colour.
            if ((row[x] & 0xFFFFFF) == (key & 0xFFFFFF)) {
                ++x;
                continue;
            }
            const int first = x;
            while (x < pixels.width() && (row[x] & 0xFFFFFF) != (key & 0xFFFFFF))
                ++x;
            region += QRect(first, y, x - first, 1);
        }
    }
    return region;
}

BOOL CSplashScreenEx::SetTextFont(const char* face, int pointSizeTenths, int flags)
{
    if (!face || pointSizeTenths <= 0)
        return FALSE;
    QFont font(QString::fromUtf8(face));
    // Tenths allow fractional sizes: 95 becomes 9.5 points.
    font.setPointSizeF(pointSizeTenths / 10.0);
    font.setBold(flags & 1);
    font.setItalic(flags & 2);
    font.setUnderline(flags & 4);
    // The member changes only after the arguments have passed the check, and nothing is repainted
    // here, so the new font shows at the next repaint.
    m_font = font;
    return TRUE;
}

void CSplashScreenEx::SetDefaultTextFont()
{
    m_font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

void CSplashScreenEx::SetText(const char* text)
{
    m_strText = QString::fromUtf8(text ? text : "");
    repaint();
}

void CSplashScreenEx::SetTextColor(COLORREF colour)
{
    m_crText = colour;
    repaint();
}

void CSplashScreenEx::SetTextRect(const RECT* rect)
{
    // A null pointer keeps the old rectangle but still causes a repaint.
    if (rect)
        m_rectText = *rect;
    repaint();
}

void CSplashScreenEx::Show()
{
    setGeometry(m_nX, m_nY, m_nBitmapWidth, m_nBitmapHeight);
    // There is no window fade on this platform: the fade styles show and hide plainly.
    show();
    // A time-out of 0 starts no timer: the splash then stays until input or its owner ends it.
    if (m_dwTimeout)
        SetTimer(this, kTimerId, m_dwTimeout);
}

void CSplashScreenEx::Hide()
{
    // The flag is never cleared, because the object is already due for deletion after the first
    // call; a later call does nothing.
    if (m_hiding)
        return;
    m_hiding = true;
    KillTimer(this, kTimerId);
    hide();
    // Freed once the event loop regains control: Hide may come from the splash's own events.
    deleteLater();
}

LRESULT CSplashScreenEx::WindowProc(UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_TIMER && wParam == kTimerId)
        Hide();
    return 0;
}

void CSplashScreenEx::DrawContent(QPainter& painter) const
{
    painter.drawImage(0, 0, m_bitmap);
    painter.save();
    painter.setFont(m_font);
    painter.setPen(colour_of(m_crText));
    painter.setBackgroundMode(Qt::TransparentMode);
    // RECT's right and bottom lie just outside the area, while this QRect constructor includes its
    // second corner. So 1 comes off: left 0 and right 200 become 0 to 199, still 200 wide.
    painter.drawText(QRect(QPoint(m_rectText.left, m_rectText.top),
                           QPoint(m_rectText.right - 1, m_rectText.bottom - 1)),
                     alignment_of(m_nTextFormat), m_strText);
    painter.restore();
}

void CSplashScreenEx::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawContent(painter);
}

void CSplashScreenEx::keyPressEvent(QKeyEvent* event)
{
    if (m_dwStyle & kHideOnInput)
        Hide();
    else
        QWidget::keyPressEvent(event);
}

void CSplashScreenEx::mousePressEvent(QMouseEvent* event)
{
    if (m_dwStyle & kHideOnInput)
        Hide();
    else
        QWidget::mousePressEvent(event);
}
