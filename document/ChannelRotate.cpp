// Turning a mask's contents: by any angle about their centre, or by quarter and half turns.

#include <algorithm>
#include <string>

#include "document/Channel.h"
#include "document/MaskBlocks.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "res/channel_strings.h"

namespace {

constexpr UINT IDS_FAILS_TO_GET_SELECTED_IMAGE = 64430;

BOOL turn_image(CDibImage& image, int type)
{
    switch (type) {
    case 0: return image.Rotate90();
    case 1: return image.Rotate180();
    case 2: return image.Rotate270();
    default: return FALSE;
    }
}

// An empty mask has nothing to turn: it starts over, its sides exchanged unless the turn is
// a half turn.
void turn_empty_mask(CChannel& channel, bool exchangeSides)
{
    const std::string name = channel.GetName();
    const BYTE color[3] = {channel.GetColor()[0], channel.GetColor()[1], channel.GetColor()[2]};
    const int width = channel.GetWidth(), height = channel.GetHeight();
    channel.Reinitialize(exchangeSides ? height : width, exchangeSides ? width : height,
                         name.c_str(), channel.GetOpacity(), color, channel.GetDocument());
}

// Copies the bounds out, turns the copy with `turn`, clears the mask and writes the copy back
// (at the bounds' centre or top-left corner), clipped to the mask.
template <typename Turn>
void turn_selected_area(CChannel& channel, CDibImage& mask, bool aboutCentre, Turn turn)
{
    RECT bounds;
    channel.GetBoundsRect(&bounds);
    CDibImage piece;
    if (!mask.CopyRect(&piece, &bounds)) {
        AfxMessageBox(IDS_FAILS_TO_GET_SELECTED_IMAGE);
        return;
    }
    if (!turn(piece))
        return;
    const int width = piece.GetWidth(), height = piece.GetHeight();
    const int x = aboutCentre ? (bounds.left + bounds.right - width) / 2 : bounds.left;
    const int y = aboutCentre ? (bounds.top + bounds.bottom - height) / 2 : bounds.top;
    mask.FillRect(0, 0, mask.GetWidth(), mask.GetHeight(), 0);
    mask_copy_block(piece, 0, 0, mask, x, y, width, height);
    channel.InvalidateBounds();
    channel.InvalidateBoundary();
    mask.InvalidateRect(0, 0, mask.GetWidth(), mask.GetHeight());
}

} // namespace

void CChannel::Rotate(double angle)
{
    if (!m_pImage)
        return;
    PushUndo(IDS_UNDO_SELECT_ROTATE);
    if (IsEmpty()) {
        turn_empty_mask(*this, true);
        return;
    }
    turn_selected_area(*this, *m_pImage, true,
                       [angle](CDibImage& piece) { return piece.RotateByAngle(angle, FALSE); });
}

void CChannel::RotateQuarter(BOOL whole, int type)
{
    if (!m_pImage || type < 0 || type > 2)
        return;
    PushUndo(IDS_UNDO_SELECT_ROTATE);
    if (IsEmpty()) {
        turn_empty_mask(*this, type != 1);
        return;
    }
    if (whole) {
        if (turn_image(*m_pImage, type)) {
            InvalidateBounds();
            InvalidateBoundary();
            m_pImage->InvalidateRect(0, 0, GetWidth(), GetHeight());
        }
        return;
    }
    turn_selected_area(*this, *m_pImage, false,
                       [type](CDibImage& piece) { return turn_image(piece, type); });
}
