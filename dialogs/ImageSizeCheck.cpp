/*
 * Refuses a size that is not positive before it tests the area, so the limit check only sees two
 * positive numbers; either refusal shows its warning and returns FALSE.
 */
#include "dialogs/ImageSizeCheck.h"

#include <cstdio>

#include "image/image_limits.h"
#include "platform/message_box.h"
#include "res/app_dialogs.h"

BOOL AcceptImageSize(long long width, long long height)
{
    if (width <= 0 || height <= 0) {
        AfxMessageBox(IDS_ZERO_SIZE, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    if (!ImageAreaWithinLimit(width, height)) {
        char text[160];
        std::snprintf(text, sizeof text, kNewImageTooLarge,
                      static_cast<unsigned long long>(kDefaultImageAreaLimit));
        AfxMessageBox(text, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    return TRUE;
}
