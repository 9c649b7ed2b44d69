#pragma once
// A window that shows tool overlays over its image: the image view. The draw core finds it
// through the window handle a tool works on, so tools need not know the view's class.

#include <memory>

class ViewOverlay;

class OverlayHost {
public:
    virtual ~OverlayHost() = default;

    // The window shows every attached overlay over the image until it is detached or gone.
    virtual void AttachOverlay(const std::shared_ptr<ViewOverlay>& overlay) = 0;
    virtual void DetachOverlay(const std::shared_ptr<ViewOverlay>& overlay) = 0;
};
