// Edit > Fill: the active image's selected area filled with a colour, the current pattern or
// transparency, at the opacity and paint mode the Fill dialog chose.

#include "document/DocumentDialogs.h"
#include "document/ImageDoc.h"
#include "document/float_target_work.h"
#include "image/DibImage.h"
#include "platform/status.h"
#include "res/channel_strings.h"
#include "res/command_ids.h"
#include "tools/bucket_fill.h"
#include "tools/patterns.h"

namespace {

// The bucket fill's kind and colour for a fill content.
int FillKindOfContent(const FillRequest& request, COLORREF* color)
{
    switch (request.content) {
    case FILL_CONTENT_WHITE:
        *color = RGB(255, 255, 255);
        return BUCKET_FILL_COLOR;
    case FILL_CONTENT_BLACK:
        *color = RGB(0, 0, 0);
        return BUCKET_FILL_COLOR;
    case FILL_CONTENT_CHOSEN:
        *color = request.color;
        return BUCKET_FILL_COLOR;
    case FILL_CONTENT_FOREGROUND:
        return BUCKET_FILL_FOREGROUND;
    case FILL_CONTENT_PATTERN:
        return BUCKET_FILL_PATTERN;
    case FILL_CONTENT_TRANSPARENT:
        return BUCKET_FILL_CLEAR;
    default:
        return BUCKET_FILL_BACKGROUND;
    }
}

} // namespace

void CImageDoc::RegisterFillCommand()
{
    OnCommand(ID_EDIT_FILL, [this] { OnFill(); });
    OnUpdateCommand(ID_EDIT_FILL, [this](CCmdUI* ui) {
        UpdateActiveLayerCommand(ui);
        if (!TheDocumentDialogs().askFill)
            ui->Enable(FALSE);
    });
}

void CImageDoc::OnFill()
{
    if (!PrepareActiveLayer())
        return;
    FillRequest request;
    if (!TheDocumentDialogs().askFill || !TheDocumentDialogs().askFill(*this, request))
        return;
    CDibImage* image = GetActiveImage();
    if (!image)
        return;
    COLORREF color = 0;
    const int kind = FillKindOfContent(request, &color);
    RECT area{};
    GetSelectionRectInImage(&area, image);
    // Without a pattern the fill reports "Fails to get pattern" and changes nothing.
    BeginWaitCursor();
    FloatTargetWork floatTarget(*this, image, IDS_UNDO_FILL);
    const std::size_t steps = GetUndoArray().size();
    bucket_fill_region(this, image, kind, request.paintMode, request.opacity, 0, area.left,
                       area.top, color, 0, current_pattern_image(), nullptr, BUCKET_MASK_COLOR, 0);
    if (GetUndoArray().size() > steps)
        floatTarget.Done();
    EndWaitCursor();
}
