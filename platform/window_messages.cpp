#include "platform/window_messages.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <unordered_set>

namespace {

// Posting is allowed from any thread (a file watcher posts its findings); receivers are made,
// destroyed and called on the window thread only.
std::recursive_mutex& QueueMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

struct PostedMessage {
    HWND target;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::unordered_set<HWND>& LiveTargets()
{
    static std::unordered_set<HWND> targets;
    return targets;
}

std::deque<PostedMessage>& Queue()
{
    static std::deque<PostedMessage> queue;
    return queue;
}

std::function<void()>& Waker()
{
    static std::function<void()> waker;
    return waker;
}

}  // namespace

MessageTarget::MessageTarget()
{
    std::lock_guard<std::recursive_mutex> lock(QueueMutex());
    LiveTargets().insert(this);
}

MessageTarget::~MessageTarget()
{
    std::lock_guard<std::recursive_mutex> lock(QueueMutex());
    LiveTargets().erase(this);
}

BOOL IsWindow(HWND target)
{
    std::lock_guard<std::recursive_mutex> lock(QueueMutex());
    return target && LiveTargets().count(target) > 0;
}

LRESULT SendMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam)
{
    return IsWindow(target) ? target->WindowProc(message, wParam, lParam) : 0;
}

BOOL PostMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::recursive_mutex> lock(QueueMutex());
    if (!IsWindow(target))
        return FALSE;
    const bool wasEmpty = Queue().empty();
    Queue().push_back({target, message, wParam, lParam});
    // Woken under the lock: a waker that is being replaced or removed on the window thread is
    // never called once SetPostedMessageWaker has returned.
    if (wasEmpty && Waker())
        Waker()();
    return TRUE;
}

int DispatchPostedMessages()
{
    int delivered = 0;
    for (;;) {
        PostedMessage m{};
        {
            std::lock_guard<std::recursive_mutex> lock(QueueMutex());
            if (Queue().empty())
                break;
            m = Queue().front();
            Queue().pop_front();
        }
        // The receiver may have gone while the message waited.
        if (IsWindow(m.target)) {
            m.target->WindowProc(m.message, m.wParam, m.lParam);
            ++delivered;
        }
    }
    return delivered;
}

void SetPostedMessageWaker(std::function<void()> waker)
{
    std::lock_guard<std::recursive_mutex> lock(QueueMutex());
    Waker() = std::move(waker);
    // Messages posted while no event loop listened would otherwise wait for a wake that only
    // an empty queue's first post gives.
    if (Waker() && !Queue().empty())
        Waker()();
}

void DiscardPostedMessages()
{
    std::lock_guard<std::recursive_mutex> lock(QueueMutex());
    Queue().clear();
}

UINT RegisterWindowMessage(const char* name)
{
    static std::map<std::string, UINT> registered;
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return registered.emplace(key, static_cast<UINT>(0xC000 + registered.size())).first->second;
}
