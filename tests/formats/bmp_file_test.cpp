#include "formats/bmp/BmpFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/bmp/dib_unpack.h"
#include "image/DibImage.h"
#include "image/dib.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
    BYTE r, g, b;
};

// The pictures the fixtures are made from: one colour per pixel, rows top first.
struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

Picture eight_colours()
{
    const Rgb colours[8] = {{255, 0, 0},   {0, 255, 0},     {0, 0, 255},   {255, 255, 255},
                            {0, 0, 0},     {255, 255, 0},   {0, 255, 255}, {255, 0, 255}};
    Picture p{7, 5, {}};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels.push_back(colours[(x + 2 * y) % 8]);
    return p;
}

Picture twenty_four_colours()
{
    Picture p{9, 6, {}};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const int i = (x + 3 * y) % 24;
            p.pixels.push_back({BYTE(i * 10), BYTE(255 - i * 7), BYTE((i % 3) * 100)});
        }
    return p;
}

Picture black_and_white()
{
    Picture p{13, 3, {}};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels.push_back((x + y) % 2 ? Rgb{0, 0, 0} : Rgb{255, 255, 255});
    return p;
}

void write_ppm(const Picture& p, const fs::path& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6 " << p.width << ' ' << p.height << " 255\n";
    for (const Rgb& c : p.pixels)
        out.put(char(c.r)).put(char(c.g)).put(char(c.b));
}

std::vector<BYTE> read_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& path, const std::vector<BYTE>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
}

COLORREF colorref(Rgb c)
{
    return RGB(c.r, c.g, c.b);
}

class BmpFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("velmora-bmp-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    // A BMP written by ImageMagick from `picture` with the given options and writer
    // ("BMP3" or "BMP"); empty when the tool is missing.
    std::string Convert(const Picture& picture, const std::string& options,
                        const std::string& writer, const std::string& name)
    {
        const fs::path source = m_dir / (name + ".ppm");
        write_ppm(picture, source);
        const std::string target = Path(name);
        const std::string command = "convert '" + source.string() + "' " + options + " " + writer
                                    + ":'" + target + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0 || !fs::exists(target))
            return {};
        return target;
    }

    fs::path m_dir;
};

void expect_picture(const CDibImage& image, const Picture& picture)
{
    ASSERT_EQ(image.GetWidth(), picture.width);
    ASSERT_EQ(image.GetHeight(), picture.height);
    ASSERT_EQ(image.GetBitCount(), 24);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            ASSERT_EQ(image.GetPixelValue(x, y), LONG(colorref(picture.at(x, y))))
                << "pixel " << x << ", " << y;
}

struct Fixture {
    const char* name;
    Picture (*picture)();
    const char* options;
    const char* writer;
    int bits;
    UINT compression;
};

TEST_F(BmpFileTest, FilesOfAnotherProgramLoadWithTheirPixels)
{
    const Fixture fixtures[] = {
        {"1bit.bmp", black_and_white, "-type Bilevel", "BMP3", 1, BI_RGB},
        {"4bit.bmp", eight_colours, "-type Palette -compress none", "BMP3", 4, BI_RGB},
        {"8bit.bmp", twenty_four_colours, "-type Palette -compress none", "BMP3", 8, BI_RGB},
        {"8rle.bmp", twenty_four_colours, "-type Palette -compress RLE", "BMP3", 8, BI_RLE8},
        {"16bit.bmp", eight_colours, "-define bmp:subtype=RGB565", "BMP", 16, BI_BITFIELDS},
        {"24bit.bmp", eight_colours, "-compress none", "BMP3", 24, BI_RGB},
        {"32bit.bmp", eight_colours, "-alpha on", "BMP", 32, BI_BITFIELDS},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        const std::string path = Convert(f.picture(), f.options, f.writer, f.name);
        if (path.empty())
            GTEST_SKIP() << "ImageMagick's convert is not installed";
        UINT compression = 99;
        int bits = 0;
        HGLOBAL dib = ReadBmpFile(path.c_str(), &compression, &bits);
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(bits, f.bits);
        EXPECT_EQ(compression, f.compression);
        GlobalFree(dib);

        CDibImage image;
        ASSERT_EQ(image.LoadFile(path.c_str(), 201), 1);
        EXPECT_EQ(image.m_nCompression, f.compression);
        expect_picture(image, f.picture());
    }
}

} // namespace
