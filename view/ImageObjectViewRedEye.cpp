// The red-eye tool: a click on an eye finds the red area around it by hue and corrects it.
// A rectangle drawn round the eye after a red-eye area request is corrected as a whole.

#include <algorithm>
#include <memory>

#include "adjust/DarkroomDlg.h"
#include "base/settings/profile.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/selection/fuzzy_select.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "view/ImageObjectView.h"
#include "view/RedEyeToolValues.h"

int g_nRedEyeTolerance = 30;
int g_nRedEyeRadius = 25;
int g_nRedEyeColorSource = RED_EYE_REMOVE_RED;

namespace {
const char kRedEyeFirst[] = "Please select red eye area first";
} // namespace

void CImageObjectView::SelectRedEyeArea(int x, int y)
{
    if (!m_pDoc)
        return;
    int offsetX = 0, offsetY = 0;
    if (CDibImage* image = m_pDoc->GetActiveImage())
        image->GetOffset(offsetX, offsetY);
    const POINT canvas{x + offsetX, y + offsetY};
    if (!ActivateLayerAt(canvas.x, canvas.y))
        return;
    CDibImage* image = m_pDoc->GetActiveImage();
    if (!image)
        return;
    // The layer under the point may have become the active one.
    image->GetOffset(offsetX, offsetY);
    x = canvas.x - offsetX;
    y = canvas.y - offsetY;
    const int radius = g_nRedEyeRadius;
    const RECT square{std::max(x - radius, 0), std::max(y - radius, 0),
                      std::min(x + radius + 1, image->GetWidth()),
                      std::min(y + radius + 1, image->GetHeight())};
    if (square.left >= square.right || square.top >= square.bottom)
        return;
    const std::unique_ptr<CChannel> eye(fuzzy_select_create_mask_in_rect(
        m_pDoc, image, FALSE, g_nRedEyeTolerance, x, y, square, TRUE));
    if (!eye || eye->IsEmpty())
        return;
    // The document's fill reads the mask on the canvas.
    const std::unique_ptr<CChannel> canvasMask(
        CChannel::NewSelection(m_pDoc->GetWidth(), m_pDoc->GetHeight(), m_pDoc));
    if (!canvasMask)
        return;
    eye->CombineInto(canvasMask.get(), CHANNEL_OP_ADD, offsetX, offsetY);
    canvasMask->InvalidateBounds();
    m_pDoc->ApplyRedEyeMask(canvasMask.get(), g_nRedEyeColorSource);
}

void CImageObjectView::RemoveRedEyeIn(const RECT& clientRect)
{
    CDibImage* image = m_pDoc ? m_pDoc->GetActiveLayerImage() : nullptr;
    if (!image || IsRectEmpty(clientRect)) {
        AfxMessageBox(kRedEyeFirst);
        return;
    }
    const int tolerance = GetProfileInt("red eye", "threshold", 50);
    const POINT first = ClientToLayer(clientRect.left, clientRect.top, image);
    const POINT second = ClientToLayer(clientRect.right, clientRect.bottom, image);
    if (!m_pDoc->RemoveRedEye(tolerance, first, second)) {
        AfxMessageBox(kRedEyeFirst);
        return;
    }
    // The panel's red-eye pick ends here.
    if (CDarkroomDlg* darkroom = GetDarkroom())
        SendMessage(darkroom, WM_DOC_CHANGED);
}
