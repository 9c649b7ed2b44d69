/*
 * Develops a camera raw file into a 24-bit image through LibRaw. The constructor copies the
 * program's settings and writes them into the library's parameters; main then opens the file,
 * unpacks and develops it, and has write_ppm_mem1 make the image. That last step counts the
 * developed values, derives a white level and a gamma curve from them, and writes the pixels in
 * their output orientation. The library's buffers are released once the image holds its own copy.
 */
#include "formats/raw/RawDecoder.h"

#include <climits>
#include <filesystem>
#include <memory>

#include "base/settings/app_settings.h"
#include "formats/raw/RawLibrary.h"
#include "image/DibImage.h"

namespace {

// Developed values have 16 bits and are counted in steps of 8, so 65535 falls into the last entry,
// 8191.
constexpr int kHistogramValues = 8192;

// Camera-matrix setting: a negative value follows the white balance.
int camera_matrix_choice(int cameraMatrix, int whiteBalance)
{
    if (cameraMatrix < 0)
        return whiteBalance == 0 ? 1 : 0;
    return cameraMatrix;
}

// The developed pixel shown at output (row, col) for the library's flip code.
int flip_index(int row, int col, int flip, int width, int height)
{
    // The swap comes first because `width` and `height` are those of the unturned image. For flip
    // 6 on a 4 x 3 image, output (0, 0) becomes row 2, column 0, index 8: the bottom left pixel
    // moves to the top left.
    if (flip & 4)
        std::swap(row, col);
    if (flip & 2)
        row = height - 1 - row;
    if (flip & 1)
        col = width - 1 - col;
    return row * width + col;
}

} // namespace

RawDecoder::RawDecoder()
    : m_library(std::make_unique<RawLibrary>()), m_histogram(std::size_t(kHistogramValues) * 4),
      m_whiteBalance(g_appSettings.rawWhiteBalance), m_cameraMatrix(g_appSettings.rawCameraMatrix),
      m_highlight(g_appSettings.rawHighlight), m_quality(g_appSettings.rawQuality),
      m_autoExposure(g_appSettings.rawAutoExposure)
{
    // Needs the setting members, which are initialised by now.
    ApplySettings();
}

// Defined here because the header only declares RawLibrary, and unique_ptr needs the complete type
// to delete it.
RawDecoder::~RawDecoder() = default;

void RawDecoder::ApplySettings()
{
    libraw_output_params_t& p = m_library->imgdata.params;
    p.output_color = 1; // sRGB
    p.output_bps = 8;
    // The power and the slope of the linear start of the gamma curve, which write_ppm_mem1 passes
    // to gamma_curve.
    p.gamm[0] = 0.45;
    p.gamm[1] = 4.5;
    p.bright = 1.0f;
    p.aber[0] = p.aber[2] = 1.0;
    p.threshold = 0;
    p.greybox[0] = p.greybox[1] = 0;
    p.greybox[2] = p.greybox[3] = UINT_MAX;
    p.half_size = 0;
    p.med_passes = 0;
    p.no_interpolation = 0;
    // For these three, -1 keeps the orientation, black level and saturation found for the file.
    p.user_flip = -1;
    p.user_black = -1;
    p.user_sat = -1;
    // Settings 2 and 3 switch on neither kind of white balance.
    p.use_camera_wb = m_whiteBalance == 0;
    p.use_auto_wb = m_whiteBalance == 1;
    p.highlight = m_highlight;
    p.user_qual = m_quality;
    p.no_auto_bright = 1; // the white level is chosen in write_ppm_mem1
}

bool RawDecoder::Identify(const char* path)
{
    // On success the file stays open in the library until recycle is called.
    return path && m_library->open_file(path) == LIBRAW_SUCCESS;
}

void RawDecoder::UseBadPixelsBeside(const char* path)
{
    // Only the raw file's own folder: a list in the working folder or above belongs to
    // another camera and would paint its defects over this image.
    const std::filesystem::path list = std::filesystem::path(path).parent_path() / ".badpixels";
    // With an error code a missing list or an unreadable folder does not throw; the parameter is
    // just left alone.
    std::error_code error;
    if (!std::filesystem::is_regular_file(list, error))
        return;
    const std::string text = list.string();
    // The library parameter is a bare char pointer, so the text has to live in a member until
    // dcraw_process has read it.
    m_badPixelsPath.assign(text.begin(), text.end());
    m_badPixelsPath.push_back('\0');
    m_library->imgdata.params.bad_pixels = m_badPixelsPath.data();
}

CDibImage* RawDecoder::Load(const char* path)
{
    return main(path, nullptr, nullptr);
}

CDibImage* RawDecoder::main(const char* path, int* goOn, RawImageInfo* /*info*/)
{
    // The matrix role: used always (1) or never (0).
    m_library->imgdata.params.use_camera_matrix =
        camera_matrix_choice(m_cameraMatrix, m_whiteBalance) ? 3 : 0;
    if (!Identify(path))
        return nullptr;
    UseBadPixelsBeside(path);
    CDibImage* image = nullptr;
    if (m_library->unpack() == LIBRAW_SUCCESS && m_library->dcraw_process() == LIBRAW_SUCCESS)
        image = write_ppm_mem1(goOn);
    // Must follow write_ppm_mem1, which reads the library's pixels and curve. It also runs when
    // developing failed or was cancelled.
    m_library->recycle();
    return image;
}

void RawDecoder::FillHistogram()
{
    const libraw_image_sizes_t& s = m_library->imgdata.sizes;
    const int colors = m_library->imgdata.idata.colors;
    // The counts would otherwise add up over several runs of one decoder.
    std::fill(m_histogram.begin(), m_histogram.end(), 0);
    const std::size_t pixels = std::size_t(s.iwidth) * s.iheight;
    for (std::size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < colors && c < 4; ++c)
            ++m_histogram[std::size_t(c) * kHistogramValues +
                          (m_library->imgdata.image[i][c] >> 3)];
}

int RawDecoder::WhiteLevel() const
{
    // Brightening applies to highlight modes 0 and 2 alone; mode 3 leaves bit 1 set and gets the
    // full range.
    const bool automatic = (m_highlight & ~2) == 0 && m_autoExposure;
    if (!automatic)
        return kHistogramValues;
    const libraw_image_sizes_t& s = m_library->imgdata.sizes;
    // A number of pixels, not a percentage: 6000 x 4000 gives 240000.
    int percent = int(s.width * s.height * 0.01);
    if (m_library->is_fuji_rotated())
        percent /= 2;
    int white = 0;
    for (int c = 0; c < m_library->imgdata.idata.colors && c < 4; ++c) {
        const uint32_t* counts = &m_histogram[std::size_t(c) * kHistogramValues];
        int value = 0x2000;
        int total = 0;
        // Walks down from 8191 until more than that many pixels lie at or above `value`. With
        // 100000 pixels in each of the top three entries it stops at 8189; if the count is never
        // reached it ends at 32.
        while (--value > 32)
            if ((total += counts[value]) > percent)
                break;
        // The brightest colour decides, so that the others are not clipped further.
        white = std::max(white, value);
    }
    return white;
}

CDibImage* RawDecoder::write_ppm_mem1(int* goOn)
{
    // Has to precede WhiteLevel, which reads these counts.
    FillHistogram();
    const libraw_image_sizes_t& s = m_library->imgdata.sizes;
    // Shifting by 3 undoes the histogram's step: 8192 becomes 65536, the full 16-bit range.
    m_library->gamma_curve(m_library->imgdata.params.gamm[0], m_library->imgdata.params.gamm[1], 2,
                           int((WhiteLevel() << 3) / m_library->imgdata.params.bright));
    const int flip = s.flip;
    const int width = (flip & 4) ? s.iheight : s.iwidth;
    const int height = (flip & 4) ? s.iwidth : s.iheight;
    const int colors = m_library->imgdata.idata.colors;
    const ushort* curve = m_library->imgdata.color.curve;

    auto image = std::make_unique<CDibImage>();
    if (!image->CreateDIB(width, height, 24))
        return nullptr;
    BYTE* bits = image->GetBits();
    if (!bits)
        return nullptr;
    std::vector<BYTE> row(std::size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        // The unfinished image is freed by its unique_ptr.
        if (goOn && *goOn == 0)
            return nullptr;
        BYTE* out = row.data();
        for (int x = 0; x < width; ++x, out += 3) {
            // The curve yields 16 bits, of which the high byte is kept, and the bytes are stored
            // blue first as a DIB expects.
            const ushort* pixel =
                m_library->imgdata.image[flip_index(y, x, flip, s.iwidth, s.iheight)];
            // Fewer than three colours (a grey sensor) repeat the last one.
            for (int c = 0; c < 3; ++c)
                out[2 - c] = BYTE(curve[pixel[std::min(c, colors - 1)]] >> 8);
        }
        std::copy(row.begin(), row.end(), image->GetPixelPtr(0, y, bits));
    }
    return image.release();
}
