// The octree colour quantiser and the point-set scaling beside it.

#include "image/octree_quantize.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "image/DibImage.h"
#include "image/ops/op_frame.h"

namespace {

constexpr int kMaxDepth = 8;
constexpr int kNodesPerBlock = 1536;
// Past this many nodes the tree loses its deepest level while classifying.
constexpr std::size_t kMaxNodes = 266817;
// 3 x 127.5 squared: the error of one pixel at the root's midpoint.
constexpr double kRootErrorPerPixel = 48768.75;

// The sums cover the pixels that ended at this node and those of descendants merged into it, so an
// inner node has a count of 0 until pruning. The error instead grows for every pixel that passes
// through, except at level 8.
struct OctreeNode {
    double count;
    double red;
    double green;
    double blue;
    double error;
    int colourNumber;
    BYTE id;
    BYTE level;
    BYTE census; // bit i: child i exists
    OctreeNode* parent;
    OctreeNode* children[8];
};

// The tree, its node pool and the state of one quantisation.
struct OctreeCube {
    OctreeNode* root = nullptr;
    int depth = 0;
    int colours = 0;
    double pruningThreshold = 0;
    double nextThreshold = 0;
    double squares[511] = {}; // the square of each difference -255 .. 255
    // Nodes live in blocks held by pointer, so they stay put when the vector grows and the parent
    // and child pointers remain valid. Pruned nodes keep their storage until the whole cube is
    // freed.
    std::vector<std::unique_ptr<OctreeNode[]>> blocks;
    int freeInBlock = 0;
    std::size_t nodesInUse = 0;
    int nextColour = 0;
};

struct OctreeModule {
    int maxColours = 256;
    bool initialised = false;
    bool classified = false;
    std::unique_ptr<OctreeCube> cube;
    std::vector<BYTE> colourMap; // blue, green, red per colour
    int colourCount = 0;
};

OctreeModule g_octree;

// Hands out the next node of the newest block: with 1536 free the index is 0, with 1 free it is
// 1535. The caller must enter the node in its parent's children and census.
OctreeNode* octree_node_new(OctreeCube& cube, int id, int level, OctreeNode* parent)
{
    if (cube.freeInBlock == 0) {
        std::unique_ptr<OctreeNode[]> block(new (std::nothrow) OctreeNode[kNodesPerBlock]);
        if (!block)
            return nullptr;
        cube.blocks.push_back(std::move(block));
        cube.freeInBlock = kNodesPerBlock;
    }
    OctreeNode* node = &cube.blocks.back()[kNodesPerBlock - cube.freeInBlock];
    --cube.freeInBlock;
    ++cube.nodesInUse;
    *node = OctreeNode{};
    node->parent = parent;
    node->id = static_cast<BYTE>(id);
    node->level = static_cast<BYTE>(level);
    return node;
}

// Merges the node and everything below it into its parent.
void octree_prune_child(OctreeCube& cube, OctreeNode* node)
{
    // Children go first, so their sums have reached this node before it passes its own on.
    for (int i = 0; i < 8; ++i)
        if (node->census & (1 << i))
            octree_prune_child(cube, node->children[i]);
    OctreeNode* parent = node->parent;
    parent->census &= static_cast<BYTE>(~(1 << node->id));
    parent->children[node->id] = nullptr;
    // Only the sums move up; the parent's error already includes these pixels, measured from its
    // own midpoint.
    parent->count += node->count;
    parent->red += node->red;
    parent->green += node->green;
    parent->blue += node->blue;
    --cube.nodesInUse;
}

// Merges the nodes of the deepest level into their parents.
void octree_prune_level(OctreeCube& cube, OctreeNode* node)
{
    for (int i = 0; i < 8; ++i)
        if (node->census & (1 << i))
            octree_prune_level(cube, node->children[i]);
    if (node->level == cube.depth && node != cube.root)
        octree_prune_child(cube, node);
}

// One pass, children first: nodes at or under the threshold merge upwards, the survivors that hold
// pixels are counted as colours, and the smallest surviving error is noted for the next pass.
void octree_reduce_tree(OctreeCube& cube, OctreeNode* node)
{
    for (int i = 0; i < 8; ++i)
        if (node->census & (1 << i))
            octree_reduce_tree(cube, node->children[i]);
    // The root is its own parent: it stays.
    if (node->error <= cube.pruningThreshold && node != cube.root) {
        octree_prune_child(cube, node);
        return;
    }
    if (node->count > 0)
        ++cube.colours;
    cube.nextThreshold = std::min(cube.nextThreshold, node->error);
}

// Raises the threshold pass by pass. The first pass removes nodes of zero error; each later one
// uses the smallest error the previous pass left, so at least one more node goes. With survivors
// of error 10, 40 and 90 the next threshold is 10.
void octree_reduce(OctreeCube& cube, int maxColours)
{
    cube.nextThreshold = 0;
    while (cube.colours > maxColours) {
        cube.pruningThreshold = cube.nextThreshold;
        cube.nextThreshold = cube.root->error;
        cube.colours = 0;
        octree_reduce_tree(cube, cube.root);
    }
}

// Numbers the coloured nodes depth first, children before their parent, and writes each mean. Two
// pixels with blue 10 and 11 give (1 + 21) / 2 = 11.
void octree_assign(OctreeCube& cube, OctreeNode* node, BYTE* map)
{
    for (int i = 0; i < 8; ++i)
        if (node->census & (1 << i))
            octree_assign(cube, node->children[i], map);
    if (node->count <= 0)
        return;
    const double c = node->count;
    node->colourNumber = cube.nextColour++;
    BYTE* entry = map + 3 * node->colourNumber;
    // The means rounded to the nearest integer.
    entry[0] = static_cast<BYTE>((c / 2 + node->blue) / c);
    entry[1] = static_cast<BYTE>((c / 2 + node->green) / c);
    entry[2] = static_cast<BYTE>((c / 2 + node->red) / c);
}

void octree_cube_free()
{
    g_octree.cube.reset();
}

// A new tree of `depth` levels below the root; null when memory is short.
std::unique_ptr<OctreeCube> octree_cube_init(int depth)
{
    std::unique_ptr<OctreeCube> cube(new (std::nothrow) OctreeCube);
    if (!cube)
        return nullptr;
    cube->depth = std::clamp(depth, 2, kMaxDepth);
    cube->root = octree_node_new(*cube, 0, 0, nullptr);
    if (!cube->root)
        return nullptr;
    cube->root->parent = cube->root;
    for (int d = -255; d <= 255; ++d)
        cube->squares[d + 255] = double(d) * d;
    return cube;
}

void octree_settings_clear()
{
    g_octree.initialised = false;
    g_octree.classified = false;
}

} // namespace

int octree_init(int maxColours)
{
    octree_free();
    g_octree.maxColours = maxColours <= 0 || maxColours > 256 ? 256 : maxColours;
    // One level per two bits of the colour count, plus one.
    int depth = 1;
    // 256 steps through 256, 64, 16, 4 and 1, giving depth 6; 2 colours give depth 2.
    for (int c = g_octree.maxColours; c != 0; c >>= 2)
        ++depth;
    g_octree.cube = octree_cube_init(depth);
    if (!g_octree.cube)
        return 0;
    g_octree.initialised = true;
    return 1;
}

// Calls add up: a second image classified before octree_init or octree_free joins the same tree
// and shares its colours.
int octree_classify(const CDibImage& image)
{
    if (!image.Is24Bit())
        return 0;
    if (!g_octree.initialised && !octree_init(256))
        return 0;
    LockedBits bits(image);
    if (!bits)
        return 0;
    OctreeCube& cube = *g_octree.cube;
    double bisect[kMaxDepth + 1];
    bisect[0] = 128;
    for (int i = 1; i <= kMaxDepth; ++i)
        bisect[i] = bisect[i - 1] / 2;
    // A channel's cell midpoint at a level depends on its value alone: the square of its
    // truncated distance to it is looked up, not worked out per pixel.
    double distanceSquares[kMaxDepth + 1][256];
    // For v = 200 the level 1 midpoint is 127.5 + 64 = 191.5; the distance 8.5 is cut to 8, and
    // its square 64 comes from index 263.
    for (int v = 0; v < 256; ++v) {
        double mid = 127.5;
        for (int level = 1, bit = 0x80; level <= kMaxDepth; ++level, bit >>= 1) {
            mid += v & bit ? bisect[level] : -bisect[level];
            distanceSquares[level][v] = cube.squares[static_cast<int>(v - mid) + 255];
        }
    }
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    // The root's share is added for all pixels at once, at a rate above what a pixel can add to a
    // node below, so the root's error stays the largest.
    cube.root->error += double(width) * height * kRootErrorPerPixel;
    for (int y = 0; y < height; ++y) {
        // Checked once per row, so the tree may pass the limit within a row. After a prune, new
        // pixels stop one level higher, at the level that took the merged sums.
        if (cube.nodesInUse > kMaxNodes) {
            octree_prune_level(cube, cube.root);
            --cube.depth;
        }
        const BYTE* p = bits.Row(y);
        for (int x = 0; x < width; ++x, p += 3) {
            const int b = p[0], g = p[1], r = p[2];
            OctreeNode* node = cube.root;
            for (int level = 1, shift = 7; level <= cube.depth; ++level, --shift) {
                // The child number takes one bit of each channel, highest first: red 200, green
                // 100 and blue 50 give 1, 0 and 0 at level 1, hence child 4.
                const int id = (r >> shift & 1) << 2 | (g >> shift & 1) << 1 | (b >> shift & 1);
                if (!node->children[id]) {
                    node->children[id] = octree_node_new(cube, id, level, node);
                    if (!node->children[id])
                        return 0;
                    node->census |= static_cast<BYTE>(1 << id);
                    if (level == cube.depth)
                        ++cube.colours;
                }
                node = node->children[id];
                // At level 8 the midpoint equals the channel's value, so there is no distance to
                // add.
                if (level != kMaxDepth)
                    node->error += distanceSquares[level][r] + distanceSquares[level][g] +
                                   distanceSquares[level][b];
            }
            node->count += 1;
            node->red += r;
            node->green += g;
            node->blue += b;
        }
    }
    g_octree.classified = true;
    return 1;
}

int octree_reduce_and_map()
{
    if (!g_octree.cube)
        return 0;
    OctreeCube& cube = *g_octree.cube;
    octree_reduce(cube, g_octree.maxColours);
    g_octree.colourMap.clear();
    g_octree.colourCount = 0;
    // At least one entry is asked for, so a tree without pixels still gets a buffer; the map is
    // cut below to the colours handed out.
    if (!try_resize(g_octree.colourMap, std::size_t(std::max(cube.colours, 1)) * 3))
        return 0;
    cube.nextColour = 0;
    octree_assign(cube, cube.root, g_octree.colourMap.data());
    g_octree.colourCount = cube.nextColour;
    g_octree.colourMap.resize(std::size_t(cube.nextColour) * 3);
    g_octree.classified = false;
    return 1;
}

void octree_free()
{
    octree_cube_free();
    g_octree.colourMap.clear();
    g_octree.colourCount = 0;
    octree_settings_clear();
}

int octree_depth()
{
    return g_octree.cube ? g_octree.cube->depth : 0;
}

const BYTE* octree_colour_map()
{
    return g_octree.colourMap.empty() ? nullptr : g_octree.colourMap.data();
}

int octree_colour_count()
{
    return g_octree.colourCount;
}

// The bounds are complete before the first write, which lets `out` be `points`. With a = 0.5 a
// span of 0 to 10 becomes 2.5 to 7.5.
int points_scale_about_centre(int n, const DoublePoint* points, double a, DoublePoint* out)
{
    if (n < 1)
        return n;
    double minX = points[0].x, maxX = points[0].x;
    double minY = points[0].y, maxY = points[0].y;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    for (int i = 0; i < n; ++i) {
        out[i].x = a * (points[i].x - minX) + minX + (1 - a) * (maxX - minX) / 2;
        out[i].y = a * (points[i].y - minY) + minY + (1 - a) * (maxY - minY) / 2;
    }
    return n;
}
