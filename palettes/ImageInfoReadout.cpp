/*
 * Gathers what the mouse is over and turns it into the texts of the palette's controls. ReadCursor
 * fills a CursorReading from the view, and the three Show methods write into one map of texts,
 * replacing what another of them left there. ShowCursor alone remembers what it last wrote, so a
 * colour or rectangle shown by the others stays until the cursor reading changes.
 */
#include "palettes/ImageInfoReadout.h"

#include <QCursor>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "res/palette_controls.h"
#include "view/ImageObjectView.h"

namespace {
const std::string kNone = "...";
const UINT kAllTexts[] = {IDC_INFO_RED, IDC_INFO_GREEN, IDC_INFO_BLUE,  IDC_INFO_INDEX,
                          IDC_INFO_X,   IDC_INFO_Y,     IDC_INFO_WIDTH, IDC_INFO_HEIGHT,
                          IDC_INFO_ALPHA, IDC_INFO_COLOR};

std::string Number(int value)
{
    return std::to_string(value);
}
} // namespace

CursorReading ReadCursor(CImageObjectView* view)
{
    CursorReading reading;
    if (!view || !view->rect().contains(view->mapFromGlobal(QCursor::pos())))
        return reading;
    int x = -1, y = -1;
    if (!view->GetCursorImagePoint(&x, &y))
        return reading;
    UINT rgb = 0;
    int alpha = -1;
    if (!view->GetCursorPixel(&rgb, &alpha))
        return reading;
    // Filled in only after the point and the pixel were both found, so a caller gets either an
    // empty reading or a position with its colour.
    reading.x = x;
    reading.y = y;
    reading.color = rgb;
    reading.alpha = alpha;
    CImageDoc* doc = view->GetImageDoc();
    if (doc && doc->GetCompositeImage())
        if (CChannel* selection = doc->GetSelection()) {
            RECT bounds{};
            selection->GetBoundsRect(&bounds);
            // The right and bottom edges are taken as exclusive: left 10 and right 30 give a width
            // of 20.
            reading.width = bounds.right - bounds.left;
            reading.height = bounds.bottom - bounds.top;
        }
    return reading;
}

ImageInfoReadout::ImageInfoReadout()
{
    for (UINT id : kAllTexts)
        Set(id, kNone);
}

const std::string& ImageInfoReadout::Text(UINT id) const
{
    auto it = m_texts.find(id);
    return it == m_texts.end() ? kNone : it->second;
}

std::string ImageInfoReadout::ColorText(COLORREF color)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text = "#";
    for (BYTE byte : {GetRValue(color), GetGValue(color), GetBValue(color)}) {
        // High half of the byte first: 128 gives 8 and 0, so RGB(255, 128, 0) becomes "#FF8000".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

void ImageInfoReadout::ShowCursor(const CursorReading& reading)
{
    // An empty reading equals the starting values of the last-shown fields, so "..." stays until
    // the mouse first reaches an image.
    if (reading.x == m_lastX && reading.y == m_lastY && reading.color == m_lastColor)
        return;
    Set(IDC_INFO_COLOR, ColorText(reading.color));
    Set(IDC_INFO_RED, Number(GetRValue(reading.color)));
    Set(IDC_INFO_GREEN, Number(GetGValue(reading.color)));
    Set(IDC_INFO_BLUE, Number(GetBValue(reading.color)));
    Set(IDC_INFO_ALPHA, reading.alpha != -1 ? Number(reading.alpha) : kNone);
    Set(IDC_INFO_X, Number(reading.x));
    Set(IDC_INFO_Y, Number(reading.y));
    Set(IDC_INFO_WIDTH, reading.width >= 0 ? Number(reading.width) : kNone);
    Set(IDC_INFO_HEIGHT, reading.height >= 0 ? Number(reading.height) : kNone);
    Set(IDC_INFO_INDEX, kNone);
    m_lastX = reading.x;
    m_lastY = reading.y;
    m_lastColor = reading.color;
}

void ImageInfoReadout::ShowColor(COLORREF color)
{
    Set(IDC_INFO_COLOR, ColorText(color));
    Set(IDC_INFO_RED, Number(GetRValue(color)));
    Set(IDC_INFO_GREEN, Number(GetGValue(color)));
    Set(IDC_INFO_BLUE, Number(GetBValue(color)));
    for (UINT id : {IDC_INFO_ALPHA, IDC_INFO_X, IDC_INFO_Y, IDC_INFO_WIDTH, IDC_INFO_HEIGHT})
        Set(id, kNone);
}

void ImageInfoReadout::ShowTrack(const RECT* rect)
{
    // A tracked rectangle has no colour of its own, so the channel values are blanked; the
    // "#RRGGBB" text and the index are not touched here.
    for (UINT id : {IDC_INFO_RED, IDC_INFO_GREEN, IDC_INFO_BLUE, IDC_INFO_ALPHA})
        Set(id, kNone);
    if (!rect) {
        for (UINT id : {IDC_INFO_X, IDC_INFO_Y, IDC_INFO_WIDTH, IDC_INFO_HEIGHT})
            Set(id, kNone);
        return;
    }
    Set(IDC_INFO_X, Number(rect->left));
    Set(IDC_INFO_Y, Number(rect->top));
    Set(IDC_INFO_WIDTH, Number(rect->right - rect->left));
    Set(IDC_INFO_HEIGHT, Number(rect->bottom - rect->top));
}
