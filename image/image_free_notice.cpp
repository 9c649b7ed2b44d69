#include "image/image_free_notice.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {
// Images are freed on worker threads too, while a tool may start listening.
struct Listeners {
    std::mutex lock;
    std::vector<ImageFreeListener> list;
};

// Never destroyed: images that outlive it at exit still tell it.
Listeners& listeners()
{
    static Listeners* instance = new Listeners;
    return *instance;
}
} // namespace

void ListenForImageFree(ImageFreeListener listener)
{
    Listeners& l = listeners();
    const std::lock_guard<std::mutex> guard(l.lock);
    if (std::find(l.list.begin(), l.list.end(), listener) == l.list.end())
        l.list.push_back(listener);
}

void NotifyImageFree(CDibImage* image)
{
    Listeners& l = listeners();
    const std::lock_guard<std::mutex> guard(l.lock);
    for (ImageFreeListener listener : l.list)
        listener(image);
}
