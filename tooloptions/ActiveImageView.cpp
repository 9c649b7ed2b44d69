/*
 * Finds the image view in the command router's current chain.
 */
#include "tooloptions/ActiveImageView.h"

#include "platform/command_router.h"
#include "view/ImageObjectView.h"

CImageObjectView* ActiveImageView()
{
    return dynamic_cast<CImageObjectView*>(TheCommandRouter().Chain().view);
}
