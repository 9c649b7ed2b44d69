/*
 * Decides whether an image can be processed and supplies its locked rows, work copy and progress
 * steps. A 0 from op_channels is the common refusal. map_every_byte shows the usual path: it takes
 * the row length from op_channels, then for_each_row locks, walks and reports.
 */
#include "image/ops/op_frame.h"

#include "image/DibImage.h"
#include "image/ops/byte_map_rows.h"
#include "platform/global_memory.h"
#include "platform/progress.h"

int op_channels(const CDibImage& image)
{
    if (!image.GetHandle() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return 0;
    switch (image.GetBitCount()) {
    case 24:
        return 3;
    case 8:
        return 1;
    default:
        return 0;
    }
}

RowProgress::RowProgress(CProgressCtrl* control, int rows) : m_control(control)
{
    if (m_control)
        m_control->SetRange(0, rows);
}

void RowProgress::RowsDone(int rows)
{
    if (m_control)
        m_control->SetPos(rows);
}

LockedBits::LockedBits(const PixelImage& image)
    : m_image(image), m_bits(image.GetHandle() ? image.GetBits() : nullptr)
{
}

// Unlocks through the image's current handle, so the image must outlive this object and keep the
// same DIB until then.
LockedBits::~LockedBits()
{
    if (m_bits)
        GlobalUnlock(m_image.GetHandle());
}

BYTE* LockedBits::Row(int y) const
{
    return m_image.GetPixelPtr(0, y, m_bits);
}

std::unique_ptr<CDibImage> make_work_copy(const CDibImage& image)
{
    auto copy = std::unique_ptr<CDibImage>(new (std::nothrow) CDibImage(image, TRUE));
    // A copy that lost its alpha plane counts as a failure.
    if (!copy || !copy->GetHandle() || (image.HasAlpha() && !copy->HasAlpha()))
        return nullptr;
    return copy;
}

BOOL map_every_byte(CDibImage& image, const ByteMap& map, CProgressCtrl* progress)
{
    const int rowBytes = image.GetWidth() * op_channels(image);
    if (rowBytes == 0)
        return FALSE;
    return for_each_row(image, progress, [&](BYTE* row, int) { map_bytes(row, rowBytes, map); });
}
