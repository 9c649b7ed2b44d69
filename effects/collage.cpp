// The collage: the document's layers laid out as photos in a grid of square cells, with an
// optional larger featured photo, inside a coloured frame, as a new image. The document is
// left as it is.

#include <algorithm>
#include <memory>
#include <new>

#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "pixel/pixel_region.h"
#include "pixel/region_ops.h"
#include "platform/message_box.h"
#include "platform/progress.h"
#include "platform/status.h"

namespace {

constexpr char kSection[] = "collage";
// The largest collage made: 2^28 pixels, as for a new image.
constexpr long long kMaxPixels = 1LL << 28;

struct CollageLayout {
    int cell, rows, columns, frame, align;
    bool featured;
    COLORREF colour;
};

// Held to the dialog's ranges, so that a store edited by hand cannot overflow the sizes.
CollageLayout read_layout()
{
    const auto number = [](const char* key, int fallback, int largest) {
        return std::clamp(GetProfileInt(kSection, key, fallback), 0, largest);
    };
    return {number("dimension", 200, 4096),
            number("row", 2, 256),
            number("column", 4, 256),
            number("frame", 40, 4096),
            GetProfileInt(kSection, "align", 0),
            GetProfileInt(kSection, "center", 1) == 1,
            static_cast<COLORREF>(GetProfileInt(kSection, "color", RGB(49, 49, 49)))};
}

// Puts the picture into the size x size cell at (x, y): shrunk (never enlarged) so that it
// covers the cell, then cropped around its middle, or centred when smaller. False when a
// resampling fails.
bool fit_into_cell(const CDibImage& picture, CDibImage& collage, int x, int y, int size)
{
    const CDibImage* source = &picture;
    std::unique_ptr<CDibImage> scaled;
    const int w = picture.GetWidth(), h = picture.GetHeight();
    if (w > size || h > size) {
        const double f = std::min(double(w) / size, double(h) / size);
        scaled.reset(CreateScaledImageCopy(&picture, int(w / f + 0.5), int(h / f + 0.5), 0, 0,
                                           g_appSettings.interpolation));
        if (!scaled)
            return false;
        source = scaled.get();
    }
    const int sw = source->GetWidth(), sh = source->GetHeight();
    const int cw = std::min(sw, size), ch = std::min(sh, size);
    const int sx = sw > size ? (sw - size) / 2 : 0, sy = sh > size ? (sh - size) / 2 : 0;
    const int dx = sw < size ? (size - sw) / 2 : 0, dy = sh < size ? (size - sh) / 2 : 0;
    PixelRegion from, to;
    pixel_region_attach_image(&from, const_cast<CDibImage*>(source), sx, sy, cw, ch, false);
    pixel_region_attach_image(&to, &collage, x + dx, y + dy, cw, ch, true);
    pixel_region_copy(&from, &to);
    return true;
}

// Lays the layers out in stack order from the top; false when a cell finds no 24-bit picture
// or a resampling fails.
class CollageBuilder {
public:
    CollageBuilder(const CollageLayout& layout, const CSpriteList& layers,
                   CProgressCtrl* progress)
        : m_l(layout), m_layers(layers), m_progress(progress),
          m_portrait(layout.columns < layout.rows),
          m_featuredSize(layout.featured ? (m_portrait ? layout.columns : layout.rows) * layout.cell
                                         : 0)
    {
    }

    std::unique_ptr<CDibImage> Build()
    {
        const long long d = m_l.cell, b = m_l.frame, f = m_featuredSize;
        const long long width = d * m_l.columns + (m_portrait ? 0 : f) + 2 * b;
        const long long height = d * m_l.rows + (m_portrait ? f : 0) + 2 * b;
        if (d == 0 || m_l.rows == 0 || m_l.columns == 0 || width * height > kMaxPixels)
            return nullptr;
        auto collage = std::unique_ptr<CDibImage>(new (std::nothrow) CDibImage);
        if (!collage || !collage->CreateDIB(int(width), int(height), 24) ||
            !collage->FillRGB(GetRValue(m_l.colour), GetGValue(m_l.colour),
                              GetBValue(m_l.colour)))
            return nullptr;
        if (m_progress) {
            m_progress->SetRange(0, m_l.rows * m_l.columns + (m_l.featured ? 1 : 0));
            m_progress->SetPos(0);
        }
        const int cell = m_l.cell, featured = m_featuredSize;
        int x = m_l.frame, y = m_l.frame, skip = 0;
        if (m_l.featured && !PlaceFeatured(*collage, x, y, skip))
            return nullptr;
        const int rowStart = x;
        for (int row = 0; row < m_l.rows; ++row) {
            x = rowStart;
            for (int column = 0; column < m_l.columns; ++column) {
                if (!PlaceNext(*collage, x, y, cell))
                    return nullptr;
                x += cell;
                if (!m_portrait && m_l.align == 1 && x == skip)
                    x += featured;
            }
            y += cell;
            if (m_portrait && m_l.align == 1 && y == skip)
                y += featured;
        }
        return collage;
    }

private:
    // The featured photo before, in the middle of or after the grid along its longer side;
    // (x, y) then moves to where the grid starts.
    bool PlaceFeatured(CDibImage& collage, int& x, int& y, int& skip)
    {
        const int f = m_featuredSize, b = m_l.frame;
        int& along = m_portrait ? y : x;
        const int cells = m_portrait ? m_l.rows : m_l.columns;
        const int canvas = m_portrait ? collage.GetHeight() : collage.GetWidth();
        if (m_l.align == 1) {
            along = (cells / 2) * m_l.cell + along;
            skip = along;
        } else if (m_l.align == 2) {
            along = canvas - f - b;
        }
        if (!PlaceNext(collage, x, y, f))
            return false;
        along = (m_l.align == 1 || m_l.align == 2) ? b : along + f;
        return true;
    }

    bool PlaceNext(CDibImage& collage, int x, int y, int size)
    {
        const CSprite* layer = m_next < m_layers.GetCount() ? m_layers.GetAt(m_next) : nullptr;
        ++m_next;
        const CDibImage* picture = layer ? layer->GetImage() : nullptr;
        if (!picture || picture->GetBitCount() != 24 || !fit_into_cell(*picture, collage, x, y, size))
            return false;
        if (m_progress)
            m_progress->SetPos(m_progress->GetPos() + 1);
        return true;
    }

    const CollageLayout m_l;
    const CSpriteList& m_layers;
    CProgressCtrl* m_progress;
    const bool m_portrait;
    const int m_featuredSize;
    int m_next = 0;
};

} // namespace

CDibImage* CImageDoc::MakeCollage(HWND /*dialog*/, CProgressCtrl* progress)
{
    CWaitCursor wait;
    std::unique_ptr<CDibImage> collage = CollageBuilder(read_layout(), *m_pLayers, progress).Build();
    if (progress)
        progress->SetPos(0);
    if (!collage) {
        AfxMessageBox("Failed to make collage", MB_OK);
        return nullptr;
    }
    return collage.release();
}
