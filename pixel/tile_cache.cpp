/*
 * Holds released tiles in a doubly linked list threaded through the tiles themselves, newest at
 * the head, and evicts from the tail when the limit would be passed. Inserting and unlinking keep
 * the byte totals in step with the list, and a tile's pixels are freed only once the swap file has
 * a current copy. A single timer alternates between waiting for quiet and writing dirty tiles
 * ahead, led by a cursor that moves from older tiles towards the head.
 */
#include "pixel/tile_cache.h"

#include <mutex>

#include "pixel/swap_file.h"
#include "pixel/tile_store.h"
#include "platform/timers.h"

namespace {

constexpr UINT kStepTimer = 1;
constexpr UINT kQuietStepMs = 1000;
constexpr UINT kWriteAheadStepMs = 20;
constexpr int kTilesPerWriteAheadStep = 10;

bool NeedsWriting(const Tile* tile)
{
    // A tile without a slot has no copy on disk, so it needs writing even when its dirty flag is
    // clear.
    return (tile->flags & TILE_DIRTY) || tile->swap_offset < 0;
}

// Receives the cache's timer; one timer, restarted with the elapse of the step it runs next.
class CacheSteps : public MessageTarget {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override;
};

struct TileCache {
    bool on = false;
    std::mutex mutex;
    Tile* head = nullptr; // most recently added
    Tile* tail = nullptr;
    std::uint64_t size = 0;
    std::uint64_t dirtySize = 0;
    std::uint64_t limit = 0;
    Tile* preswap = nullptr; // the next tile to consider writing ahead
    bool timerRunning = false;
    bool writingAhead = false; // the running step is the 20 ms one
    bool activity = false;
    CacheSteps steps;
};

TileCache g_cache;

std::uint64_t Limit(DWORD low, DWORD high)
{
    // The halves 0 (low) and 1 (high) give 4294967296 bytes.
    return (std::uint64_t(high) << 32) | low;
}

void Unlink(Tile* tile)
{
    // The cursor steps to the next newer tile so that it never points at one outside the list.
    if (g_cache.preswap == tile)
        g_cache.preswap = tile->prev;
    (tile->prev ? tile->prev->next : g_cache.head) = tile->next;
    (tile->next ? tile->next->prev : g_cache.tail) = tile->prev;
    tile->prev = tile->next = nullptr;
    tile->flags &= ~TILE_IN_CACHE;
    g_cache.size -= tile->size;
    // This must give the same answer as when the tile was counted; code that cleans a tile while
    // it is cached has to lower dirtySize itself, as WriteAhead does.
    if (NeedsWriting(tile))
        g_cache.dirtySize -= tile->size;
}

// Writes out and drops the least recently added tile. False when there is none or it could
// not be written.
bool DropOldest()
{
    Tile* tile = g_cache.tail;
    if (!tile)
        return false;
    // Unlinking comes before the write, while the tile still counts as dirty, so dirtySize is
    // lowered correctly. If the write fails, the tile is out of the list but keeps its pixels.
    Unlink(tile);
    if (NeedsWriting(tile)) {
        g_cache.activity = true;
        tile_swap_out(tile);
        if (NeedsWriting(tile))
            return false;
    }
    delete[] tile->data;
    tile->data = nullptr;
    return true;
}

void ShrinkTo(std::uint64_t limit)
{
    while (g_cache.size > limit && DropOldest()) {
    }
}

void StartStep(UINT elapse, bool writingAhead)
{
    g_cache.writingAhead = writingAhead;
    g_cache.timerRunning = SetTimer(&g_cache.steps, kStepTimer, elapse) != 0;
}

void StopSteps()
{
    if (g_cache.timerRunning)
        KillTimer(&g_cache.steps, kStepTimer);
    g_cache.timerRunning = false;
}

void WriteAhead()
{
    std::lock_guard lock(g_cache.mutex);
    int written = 0;
    while (g_cache.preswap && written < kTilesPerWriteAheadStep) {
        Tile* tile = g_cache.preswap;
        g_cache.preswap = tile->prev;
        // Clean tiles are passed over without using up the step's quota.
        if (NeedsWriting(tile)) {
            ++written;
            if (tile_swap_out(tile) && !NeedsWriting(tile))
                g_cache.dirtySize -= tile->size;
        }
    }
    if (!g_cache.preswap)
        StopSteps();
}

LRESULT CacheSteps::WindowProc(UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_TIMER || wParam != kStepTimer)
        return 0;
    // Activity 300 ms into a quiet step is cleared by the tick at 1000 ms; the tick at 2000 ms
    // finds quiet and switches to 20 ms steps, and the first tiles are written one step later.
    if (g_cache.activity) {
        g_cache.activity = false;
        if (g_cache.writingAhead)
            StartStep(kQuietStepMs, false);
    } else if (!g_cache.writingAhead) {
        StartStep(kWriteAheadStepMs, true);
    } else {
        WriteAhead();
    }
    return 0;
}

} // namespace

void tile_cache_init(DWORD limitLow, DWORD limitHigh)
{
    g_cache.on = true;
    g_cache.limit = Limit(limitLow, limitHigh);
}

void tile_cache_exit()
{
    if (!g_cache.on)
        return;
    StopSteps();
    {
        std::lock_guard lock(g_cache.mutex);
        ShrinkTo(0);
        // Tiles that could not be written keep their pixels outside the cache.
        while (g_cache.tail)
            Unlink(g_cache.tail);
    }
    g_cache.on = false;
    g_cache.preswap = nullptr;
    g_cache.size = g_cache.dirtySize = 0;
}

void tile_cache_insert(Tile* tile)
{
    if (!g_cache.on || !tile->data)
        return;
    std::lock_guard lock(g_cache.mutex);
    // A tile already cached only moves to the head, and as its bytes were counted before, nothing
    // has to be evicted for it.
    if (tile->flags & TILE_IN_CACHE) {
        Unlink(tile);
    } else {
        while (g_cache.size + tile->size > g_cache.limit)
            if (!DropOldest())
                return;
    }
    g_cache.size += tile->size;
    tile->next = g_cache.head;
    tile->prev = nullptr;
    (g_cache.head ? g_cache.head->prev : g_cache.tail) = tile;
    g_cache.head = tile;
    tile->flags |= TILE_IN_CACHE;
    g_cache.activity = true;
    if (NeedsWriting(tile)) {
        g_cache.dirtySize += tile->size;
        // A cursor already set needs no change: it stands at an older tile and will reach this one
        // on its way to the head.
        if (!g_cache.preswap)
            g_cache.preswap = tile;
        if (!g_cache.timerRunning) {
            // The insertion that starts the timer does not count against its own quiet step, which
            // would otherwise last a second longer.
            g_cache.activity = false;
            StartStep(kQuietStepMs, false);
        }
    }
}

void tile_cache_flush(Tile* tile)
{
    if (!(tile->flags & TILE_IN_CACHE))
        return;
    std::lock_guard lock(g_cache.mutex);
    Unlink(tile);
}

void tile_cache_set_size(DWORD limitLow, DWORD limitHigh)
{
    std::lock_guard lock(g_cache.mutex);
    g_cache.limit = Limit(limitLow, limitHigh);
    g_cache.activity = true;
    ShrinkTo(g_cache.limit);
}

void tile_cache_note_activity()
{
    g_cache.activity = true;
}

std::uint64_t tile_cache_size()
{
    return g_cache.size;
}

std::uint64_t tile_cache_dirty_size()
{
    return g_cache.dirtySize;
}
