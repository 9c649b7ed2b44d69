/*
 * Takes a camera raw file through two ordered steps that share one record, and works out output
 * sizes and white balance. The open step identifies the file and moves its decoder into the
 * record; the load step needs that decoder, unpacks the sensor data and overwrites the levels
 * found at opening. The size calculation uses only fields set by the open step, so it works before
 * loading. The two temperature functions don't touch the record; the second inverts the first by
 * bisection.
 */
#include "formats/raw/RawDevelop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "formats/raw/RawLibrary.h"

namespace {

// rgbToCamera as the pseudo-inverse of the 3 x 4 camera-to-RGB matrix: M^T (M M^T)^-1.
void invert_camera_matrix(const float m[3][4], double out[4][3])
{
    double a[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 4; ++k)
                a[i][j] += double(m[i][k]) * m[j][k];
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    // A singular product leaves `out` untouched, so a fresh record keeps its zeros.
    if (det == 0)
        return;
    double inv[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The cyclic indices give each cofactor its sign, and taking rows from j and columns
            // from i transposes: inv[0][1] comes out as (a[2][1] * a[0][2] - a[2][2] * a[0][1]) /
            // det.
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            inv[i][j] = (a[r0][c0] * a[r1][c1] - a[r0][c1] * a[r1][c0]) / det;
        }
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 3; ++j) {
            out[k][j] = 0;
            for (int i = 0; i < 3; ++i)
                out[k][j] += m[i][k] * inv[i][j];
        }
}

} // namespace

int raw_develop_open(RawDevelopRecord* record, const char* path)
{
    if (!record || !path)
        return kRawDevelopCannotOpen;
    // Opened just to tell an unreadable path from a readable file that Identify rejects.
    if (std::FILE* file = std::fopen(path, "rb"))
        std::fclose(file);
    else
        return kRawDevelopCannotOpen;
    auto decoder = std::make_unique<RawDecoder>();
    if (!decoder->Identify(path))
        return kRawDevelopNotRaw;
    RawLibrary& raw = decoder->Library();
    const libraw_image_sizes_t& s = raw.imgdata.sizes;
    const libraw_colordata_t& c = raw.imgdata.color;
    if (!raw.imgdata.idata.make[0] || raw.imgdata.idata.filters == 2)
        return kRawDevelopNotRaw;

    record->width = s.width;
    record->height = s.height;
    record->colours = raw.imgdata.idata.colors;
    record->filters = record->loadedFilters = int32_t(raw.imgdata.idata.filters);
    record->rawColour = raw.RawColor();
    std::copy(c.cam_mul, c.cam_mul + 4, record->cameraMultipliers);
    record->maximum = int32_t(c.maximum);
    unsigned blacks[4];
    std::copy(c.cblack, c.cblack + 4, blacks);
    // The part shared by the first three channels joins the general level: a black of 100 with 5,
    // 3 and 4 gives 103. The load step replaces this value.
    const unsigned common = std::min({blacks[0], blacks[1], blacks[2]});
    record->black = int32_t(c.black + common);
    record->shrink = record->filters ? 1 : 0;
    record->pixelAspect = s.pixel_aspect;
    record->flip = s.flip; // the library turns degrees into flip codes
    std::snprintf(record->make, sizeof record->make, "%s", raw.imgdata.idata.make);
    std::snprintf(record->model, sizeof record->model, "%s", raw.imgdata.idata.model);
    record->iso = raw.imgdata.other.iso_speed;
    record->shutter = raw.imgdata.other.shutter;
    record->aperture = raw.imgdata.other.aperture;
    record->focalLength = raw.imgdata.other.focal_len;
    record->cameraTime = raw.imgdata.other.timestamp;
    record->fujiWidth = raw.is_fuji_rotated();
    record->fujiStep = std::sqrt(0.5);
    // Moved last, so a failed open leaves the record's decoder as it was; `s` and `c` point into
    // the moved object.
    record->decoder = std::move(decoder);
    return kRawDevelopOk;
}

std::unique_ptr<RawDevelopment> raw_development_open(const char* path)
{
    auto development = std::make_unique<RawDevelopment>();
    const int status = raw_develop_open(&development->record, path);
    if (status != kRawDevelopOk && status != kRawDevelopWarning)
        return nullptr;
    // A null path has already returned above, so the string is never built from null.
    development->path = path;
    development->colours = development->record.colours;
    development->rawColour = development->record.rawColour;
    development->hasFilterArray = development->record.filters != 0;
    for (RawImageSlot& slot : development->images)
        slot.valid = true;
    return development;
}

int raw_develop_load(RawDevelopRecord* record)
{
    if (!record || !record->decoder)
        return 1;
    RawLibrary& raw = record->decoder->Library();
    // The argument 1 makes the library subtract black while it builds the image.
    if (raw.unpack() != LIBRAW_SUCCESS || raw.raw2image_ex(1) != LIBRAW_SUCCESS) {
        // With the decoder gone, another load returns 1 at the first check; the file has to be
        // opened again.
        record->decoder.reset();
        return 1;
    }
    const libraw_colordata_t& c = raw.imgdata.color;
    // Borrowed from the library, not copied: the pointer is good only while the decoder lives.
    record->rawPixels = raw.imgdata.image;
    record->rawWidth = raw.imgdata.sizes.iwidth;
    record->rawHeight = raw.imgdata.sizes.iheight;
    record->rawColours = raw.imgdata.idata.colors;
    // Read again because subtracting black changes the library's levels, and the ones from opening
    // no longer fit these pixels.
    record->maximum = int32_t(c.maximum);
    record->black = int32_t(c.black);
    // Keeps the search below non-empty and inside the four multipliers.
    const int colours = std::clamp(record->rawColours, 1, 4);
    // Scaled so that the smallest is 1: 2, 0.5 and 1 become 4, 1 and 2. Unused channels get 0, as
    // do all four when the smallest is not positive.
    const float smallest = *std::min_element(c.pre_mul, c.pre_mul + colours);
    for (int i = 0; i < 4; ++i)
        record->preMultipliers[i] = i < colours && smallest > 0 ? c.pre_mul[i] / smallest : 0;
    std::memcpy(record->cameraToRgb, c.rgb_cam, sizeof record->cameraToRgb);
    invert_camera_matrix(record->cameraToRgb, record->rgbToCamera);
    return 0;
}

void raw_develop_image_size(const RawDevelopRecord* record, int flip, int shrink, int* height,
                            int* width)
{
    // No colour filter array gives a shrink of 0, which divides as 1.
    const int divisor = shrink > 0 ? shrink : 1;
    int w = record->width / divisor;
    int h = record->height / divisor;
    // A sensor read at 45 degrees: dividing by the step of about 0.707 gives the upright size. A
    // fujiWidth of 1001 and height of 3000, undivided, give 1414 x 2828.
    if (record->fujiWidth) {
        const int diagonal = record->fujiWidth / divisor - 1;
        w = int(diagonal / record->fujiStep);
        h = int((h - diagonal) / record->fujiStep);
    }
    // Stretches one side and never shrinks the other, so no pixels are lost: an aspect of 0.5
    // turns a height of 1000 into 2000.
    if (record->pixelAspect < 1)
        h = int(h / record->pixelAspect + 0.5);
    else if (record->pixelAspect > 1)
        w = int(w * record->pixelAspect + 0.5);
    // Flip codes 5 and 6, the quarter turns, carry this bit. Swapped last, since the steps above
    // work in sensor orientation.
    if (flip & 4)
        std::swap(w, h);
    *height = h;
    *width = w;
}

void temperature_to_rgb(double kelvin, double rgb[3])
{
    static const double xyzToRgb[3][3] = {{3.24071, -1.53726, -0.498571},
                                          {-0.969258, 1.87599, 0.0415557},
                                          {0.0556352, -0.203996, 1.05707}};
    const double t = kelvin;
    double x;
    if (t <= 4000)
        x = 0.27475e9 / (t * t * t) - 0.98598e6 / (t * t) + 1.17444e3 / t + 0.145986;
    else if (t <= 7000)
        x = -4.6070e9 / (t * t * t) + 2.9678e6 / (t * t) + 0.09911e3 / t + 0.244063;
    else
        x = -2.0064e9 / (t * t * t) + 1.9018e6 / (t * t) + 0.24748e3 / t + 0.237040;
    // The daylight curve gives y from x; luminance is then fixed at 1, as only the ratios count.
    const double y = -3.0 * x * x + 2.87 * x - 0.275;
    const double xyz[3] = {x / y, 1.0, (1.0 - x - y) / y};
    for (int c = 0; c < 3; ++c)
        rgb[c] = xyzToRgb[c][0] * xyz[0] + xyzToRgb[c][1] * xyz[1] + xyzToRgb[c][2] * xyz[2];
    const double largest = std::max({rgb[0], rgb[1], rgb[2]});
    for (int c = 0; c < 3; ++c)
        rgb[c] /= largest;
}

void rgb_to_temperature(const double rgb[3], double* kelvin, double* green)
{
    // The blue/red ratio rises with temperature, so each test drops half the range. Ten halvings
    // bring 10000 K below 10; a ratio outside the range ends beside the nearer limit.
    double low = 2000, high = 12000, t = 7000;
    double tempRgb[3];
    while (high - low > 10) {
        temperature_to_rgb(t, tempRgb);
        if (tempRgb[2] / tempRgb[0] > rgb[2] / rgb[0])
            high = t;
        else
            low = t;
        t = (high + low) / 2;
    }
    // `t` moved after the last evaluation, so the colour is computed afresh for the green ratio.
    temperature_to_rgb(t, tempRgb);
    *kelvin = t;
    *green = (tempRgb[1] / tempRgb[0]) / (rgb[1] / rgb[0]);
}
