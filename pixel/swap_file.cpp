/*
 * Keeps tile pixels in one temporary file and tracks which byte ranges of it are free. A tile's
 * first write takes a slot from the gap list, or from space added at the end, and records the
 * offset in the tile; later writes and reads use that slot until it is deleted. Descriptor, gaps
 * and end form one shared record that is reset as a whole on exit, so an offset means something
 * only while the file it came from is open.
 */
#include "pixel/swap_file.h"

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <list>
#include <new>
#include <string>
#include <unistd.h>

#include "base/files/DataFolders.h"
#include "pixel/tile_store.h"

namespace {

// The file grows by this much whenever no gap holds a new slot.
constexpr std::int64_t kGrowth = 16 * 1024 * 1024;

struct SwapFile {
    int descriptor = -1;
    std::list<SwapGap> gaps; // ordered by start, never touching each other
    // Growing moves only this number; the writes themselves extend the file.
    std::int64_t end = 0;
};

SwapFile g_swap;

// A slot holds a full 64 x 64 tile of the tile's bytes per pixel.
std::int64_t SlotSize(const Tile* tile)
{
    return std::int64_t(tile->bytes) * kTileSide * kTileSide;
}

bool Open()
{
    if (g_swap.descriptor >= 0)
        return true;
    std::string path = GetTempFolder();
    if (path.empty())
        return false;
    if (path.back() != '/')
        path += '/';
    path += "zj6XXXXXX";
    const int descriptor = mkstemp(path.data()); // created with owner read and write only
    if (descriptor < 0)
        return false;
    // The open descriptor keeps the storage alive without a name, so it goes away on close, even
    // when the process dies.
    unlink(path.c_str());
    g_swap.descriptor = descriptor;
    g_swap.end = 0;
    g_swap.gaps.clear();
    return true;
}

// Moves the end of the file; shrinking happens only when the file could be cut.
void Resize(std::int64_t end)
{
    if (end < g_swap.end && ftruncate(g_swap.descriptor, end) != 0)
        return;
    g_swap.end = end;
}

void AddGap(std::int64_t start, std::int64_t end)
{
    // Inserting by start keeps the order, so only the two neighbours can touch the new gap. With
    // one 16384-byte slot at 0 and the rest of a 16 MiB file free, releasing the slot merges it
    // with the gap behind it; the result reaches the end, and the file is cut to 0.
    auto at = g_swap.gaps.begin();
    while (at != g_swap.gaps.end() && at->start < start)
        ++at;
    at = g_swap.gaps.insert(at, {start, end});
    if (auto next = std::next(at); next != g_swap.gaps.end() && next->start == at->end) {
        at->end = next->end;
        g_swap.gaps.erase(next);
    }
    if (at != g_swap.gaps.begin()) {
        auto previous = std::prev(at);
        if (previous->end == at->start) {
            previous->end = at->end;
            g_swap.gaps.erase(at);
        }
    }
    if (!g_swap.gaps.empty() && g_swap.gaps.back().end == g_swap.end) {
        const std::int64_t cut = g_swap.gaps.back().start;
        g_swap.gaps.pop_back();
        Resize(cut);
    }
}

std::int64_t FindSpace(std::int64_t size)
{
    // The first gap that is large enough gives up its front, and one used up exactly is erased so
    // that no empty gap stays listed.
    for (auto gap = g_swap.gaps.begin(); gap != g_swap.gaps.end(); ++gap) {
        if (gap->end - gap->start >= size) {
            const std::int64_t start = gap->start;
            gap->start += size;
            if (gap->start == gap->end)
                g_swap.gaps.erase(gap);
            return start;
        }
    }
    const std::int64_t start = g_swap.end;
    Resize(g_swap.end + kGrowth);
    if (start + size < g_swap.end)
        g_swap.gaps.push_back({start + size, g_swap.end});
    return start;
}

// Whole transfers: short counts continue, interrupted calls are retried.
template <typename Transfer, typename Buffer>
bool TransferAll(Transfer transfer, Buffer buffer, std::size_t size, std::int64_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = transfer(g_swap.descriptor, buffer + done, size - done, offset + done);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // Zero is a failure too: for a read it means the end of the file, where trying again would
        // make no progress.
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

void swap_file_init()
{
    swap_file_exit();
}

void swap_file_exit()
{
    if (g_swap.descriptor >= 0)
        close(g_swap.descriptor);
    g_swap = SwapFile{};
}

bool swap_file_test()
{
    if (g_swap.descriptor >= 0)
        return true;
    const bool opened = Open();
    swap_file_exit();
    return opened;
}

bool tile_swap_out(Tile* tile)
{
    if (!tile->data || !Open())
        return false;
    if (tile->swap_offset < 0)
        tile->swap_offset = FindSpace(SlotSize(tile));
    if (!TransferAll(pwrite, static_cast<const BYTE*>(tile->data), tile->size, tile->swap_offset))
        return false;
    tile->flags &= ~TILE_DIRTY;
    return true;
}

bool tile_swap_in(Tile* tile)
{
    if (tile->data || tile->swap_offset < 0 || g_swap.descriptor < 0)
        return false;
    BYTE* data = new (std::nothrow) BYTE[tile->size];
    if (!data)
        return false;
    if (!TransferAll(pread, data, tile->size, tile->swap_offset)) {
        delete[] data;
        return false;
    }
    // Set only after a complete read. The slot is kept, so an unchanged tile can be dropped again
    // without another write.
    tile->data = data;
    return true;
}

void tile_swap_delete(Tile* tile)
{
    if (tile->swap_offset < 0)
        return;
    const std::int64_t start = tile->swap_offset;
    tile->swap_offset = -1;
    if (g_swap.descriptor >= 0)
        AddGap(start, start + SlotSize(tile));
}

std::int64_t swap_file_end()
{
    return g_swap.end;
}

int swap_file_gaps(SwapGap* gaps, int maxGaps)
{
    int n = 0;
    for (const SwapGap& gap : g_swap.gaps)
        if (n < maxGaps)
            gaps[n++] = gap;
    return n;
}
