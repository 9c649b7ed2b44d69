// Every pixel of layers read from every kind of channel data (raw, PackBits, zip with and
// without row differences, 8 and 16 bits, channels in any order, missing or empty) against
// the planes the file was made from.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

#include "formats/ImportImage.h"
#include "formats/psd/PsdFile.h"
#include "tests/formats/psd_test_files.h"
#include "tests/formats/tiff_test_files.h"

namespace {

using Plane = std::vector<BYTE>;

// PackBits rows: runs of three or more equal bytes, literals between them.
std::vector<BYTE> packbits_channel(const Plane& stored, int rows)
{
    // Bytes, not pixels: a 16-bit row is twice as long as its width. The plane size must be a
    // multiple of rows.
    const std::size_t rowBytes = stored.size() / std::size_t(rows);
    std::vector<std::vector<BYTE>> packed(static_cast<std::size_t>(rows));
    for (int y = 0; y < rows; ++y) {
        const BYTE* row = stored.data() + std::size_t(y) * rowBytes;
        std::vector<BYTE>& out = packed[std::size_t(y)];
        std::size_t x = 0;
        while (x < rowBytes) {
            std::size_t run = 1;
            // Runs stop at 128, the longest that one PackBits header byte can express.
            while (x + run < rowBytes && run < 128 && row[x + run] == row[x])
                ++run;
            if (run >= 3) {
                // A run is headed by 1 - length as a signed byte, so 3 becomes -2 (0xFE) and 128
                // becomes -127 (0x81).
                out.push_back(BYTE(1 - int(run)));
                out.push_back(row[x]);
                x += run;
                continue;
            }
            // Collects bytes until three equal ones begin. No such triple can start at x, or the
            // run branch would have taken it, so the literal has at least one byte and the header
            // literal - 1 does not underflow. For 5 5 9 9 9 this gives 01 05 05, then FE 09.
            std::size_t literal = 0;
            while (x + literal < rowBytes && literal < 128 &&
                   !(x + literal + 2 < rowBytes && row[x + literal] == row[x + literal + 1] &&
                     row[x + literal] == row[x + literal + 2]))
                ++literal;
            out.push_back(BYTE(literal - 1));
            out.insert(out.end(), row + x, row + x + literal);
            x += literal;
        }
    }
    // Compression code 1 comes first, then the packed length of every row as 16 bits, and only
    // then the rows, so all rows must be packed before anything is written.
    PsdBytes c;
    c.U16(1);
    for (const auto& row : packed)
        c.U16(int(row.size()));
    for (const auto& row : packed)
        c.Add(row);
    return c.bytes;
}

std::vector<BYTE> zip_channel(const Plane& stored, int rows, int depth, bool predicted)
{
    // Stays a plain copy without prediction. With it, each row is replaced by differences while
    // stored keeps the original samples to subtract.
    Plane differences = stored;
    if (predicted) {
        const std::size_t rowBytes = stored.size() / std::size_t(rows);
        for (int y = 0; y < rows; ++y) {
            BYTE* row = differences.data() + std::size_t(y) * rowBytes;
            const BYTE* in = stored.data() + std::size_t(y) * rowBytes;
            if (depth == 16) {
                // Stops at sample 1, so the first sample of each row remains whole and the reader
                // can rebuild the row from it.
                for (std::size_t x = rowBytes / 2; x-- > 1;) {
                    // Samples are big-endian and the difference wraps at 16 bits: 0x0010 after
                    // 0x0020 is stored as 0xFFF0.
                    const unsigned d = ((in[2 * x] << 8 | in[2 * x + 1]) -
                                        (in[2 * x - 2] << 8 | in[2 * x - 1])) & 0xFFFF;
                    row[2 * x] = BYTE(d >> 8);
                    row[2 * x + 1] = BYTE(d);
                }
            } else {
                // At 8 bits the difference wraps at 256, so 3 after 5 is stored as 254.
                for (std::size_t x = rowBytes; x-- > 1;)
                    row[x] = BYTE(in[x] - in[x - 1]);
            }
        }
    }
    // The buffer starts at zlib's worst case; compress then sets size to the bytes used, and the
    // resize drops the rest, which would otherwise count as channel data.
    uLongf size = compressBound(uLong(differences.size()));
    std::vector<BYTE> packed(size);
    compress(packed.data(), &size, differences.data(), uLong(differences.size()));
    packed.resize(size);
    PsdBytes c;
    c.U16(predicted ? 3 : 2).Add(packed);
    return c.bytes;
}

enum class Coding { Raw, PackBits, Zip, ZipPredicted };

std::vector<BYTE> channel_data(const Plane& stored, int rows, int depth, Coding coding)
{
    switch (coding) {
    case Coding::Raw:
        return PsdRawChannel(stored);
    case Coding::PackBits:
        return packbits_channel(stored, rows);
    case Coding::Zip:
        return zip_channel(stored, rows, depth, false);
    default:
        return zip_channel(stored, rows, depth, true);
    }
}

// Stored samples with runs and noise; the pixel value read back is the high byte.
Plane stored_plane(std::mt19937& random, int pixels, int depth)
{
    // A new value is drawn about once in five pixels, which gives 8-bit planes runs to pack. At 16
    // bits the random low byte between them breaks up most runs, so literals are exercised
    // instead.
    Plane plane;
    BYTE value = 0;
    for (int i = 0; i < pixels; ++i) {
        if (random() % 5 == 0)
            value = BYTE(random());
        plane.push_back(value);
        if (depth == 16)
            plane.push_back(BYTE(random()));
    }
    return plane;
}

BYTE pixel_byte(const Plane& stored, int index, int depth)
{
    // Samples are stored high byte first, so the start of sample index is its high byte at 16 bits
    // and the whole sample at 8.
    return stored[std::size_t(index) * (depth / 8)];
}

TEST(PsdLayerPixels, EveryCodingGivesThePlanesBack)
{
    // The fixed seed gives the same planes on each run, so a failure can be repeated.
    std::mt19937 random(891);
    const Coding codings[] = {Coding::Raw, Coding::PackBits, Coding::Zip, Coding::ZipPredicted};
    for (int depth : {8, 16})
        for (int mode : {3, 1}) { // RGB, grey
            SCOPED_TRACE(testing::Message() << "depth " << depth << " mode " << mode);
            const int colours = mode == 3 ? 3 : 1;
            // Odd sizes, so a 16-bit row of 74 bytes or an 8-bit row of 37 is not a multiple of
            // four.
            const int w = 37, h = 23;
            PsdFixture fixture;
            fixture.rows = 30, fixture.columns = 45, fixture.depth = depth, fixture.mode = mode;
            fixture.channels = colours;
            // Per layer: the planes by channel id (-1 the transparency), as stored.
            struct Layer {
                std::vector<std::pair<int, Plane>> planes;
                bool alpha;
            };
            std::vector<Layer> made;
            for (int l = 0; l < 5; ++l) {
                PsdLayerSpec record;
                // Each layer is shifted by its number, yet all stay on the 45 x 30 canvas: the
                // last one spans columns 8 to 45 and rows 4 to 27.
                record.top = l, record.left = 2 * l, record.bottom = l + h, record.right = 2 * l + w;
                record.name = "L" + std::to_string(l);
                Layer layer;
                layer.alpha = l != 3;
                // Ids start at -1 where the layer has transparency, so planes[0] is the alpha
                // plane there, and red or grey in layer 3.
                for (int id = layer.alpha ? -1 : 0; id < colours; ++id)
                    layer.planes.push_back({id, stored_plane(random, w * h, depth)});
                // Stores the channels last id first, so the reader has to go by the id and not by
                // the position.
                if (l == 1)
                    std::reverse(layer.planes.begin(), layer.planes.end());
                // Adding the layer number rotates the codings: in RGB, layer 0 has its
                // transparency raw and red in PackBits, while layer 1 begins with PackBits.
                for (std::size_t c = 0; c < layer.planes.size(); ++c)
                    record.channels.push_back(
                        {layer.planes[c].first,
                         channel_data(layer.planes[c].second, h, depth, codings[(c + l) % 4])});
                if (l == 2) {
                    // A second channel of the first id with no rows: that channel reads as 0.
                    record.channels.push_back({layer.planes[0].first, {0, 0}});
                    // Layer 2 has transparency, so the repeated id is -1, and the expected alpha
                    // of the whole layer becomes 0.
                    layer.planes[0].second.assign(layer.planes[0].second.size(), 0);
                }
                if (l == 3 && colours == 3) {
                    // Green left out reads as 0.
                    record.channels.erase(record.channels.begin() + 1);
                    layer.planes[1].second.assign(layer.planes[1].second.size(), 0);
                }
                fixture.layers.push_back(record);
                made.push_back(layer);
            }
            FormatTestFolder folder{"psd-pixels"};
            const std::string path = folder.Path("layers.psd");
            FormatTestFolder::Write(path, fixture.Build());
            ImportImagePtr image(ReadPsdFile(path.c_str()));
            ASSERT_TRUE(image);
            auto layers = LayersTopFirst(image.get());
            // Turns the top-first list round into the order in which the layers were added to the
            // fixture, so that index l means the same layer in both lists.
            std::reverse(layers.begin(), layers.end());
            ASSERT_EQ(layers.size(), made.size());
            for (std::size_t l = 0; l < made.size(); ++l) {
                SCOPED_TRACE(testing::Message() << "layer " << l);
                const ImportLayer* layer = layers[l];
                ASSERT_EQ(layer->width, w);
                ASSERT_EQ(layer->height, h);
                EXPECT_EQ(layer->pixels->HasAlpha() != FALSE, made[l].alpha);
                // Looks planes up by id because layer 1 holds them reversed. It gives null for an
                // id the layer lacks, so -1 may be dereferenced only when alpha is set.
                auto plane = [&](int id) -> const Plane* {
                    for (const auto& p : made[l].planes)
                        if (p.first == id)
                            return &p.second;
                    return nullptr;
                };
                int wrong = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const int i = y * w + x;
                        const int r = pixel_byte(*plane(0), i, depth);
                        // A grey layer is expected to repeat its single plane in red, green and
                        // blue.
                        const int g = colours == 3 ? pixel_byte(*plane(1), i, depth) : r;
                        const int b = colours == 3 ? pixel_byte(*plane(2), i, depth) : r;
                        const int a = made[l].alpha ? pixel_byte(*plane(-1), i, depth) : 255;
                        wrong += PixelAt(layer->pixels, x, y) != Rgba{r, g, b, a};
                    }
                EXPECT_EQ(wrong, 0);
            }
        }
}

} // namespace
