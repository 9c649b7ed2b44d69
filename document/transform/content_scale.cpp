/*
 * Resizes an image by seam carving with liblqr, in three steps that share the file's settings and
 * job pointers. Beginning packs the pixels into a buffer and hands it to a new carver. Running
 * carves to the requested size, gives the image a canvas of that size and copies the carver's
 * lines into it. Ending frees the carver and both records. Beginning first ends an earlier scale,
 * and a run leaves the job alive, so the caller still has to end it.
 */
#include "document/transform/content_scale.h"

#include <lqr.h>

#include <cstring>

#include "document/ImageDoc.h"
#include "document/transform/transform_place.h"
#include "image/DibImage.h"
#include "pixel/pixel_region.h"
#include "platform/message_box.h"
#include "res/transform_strings.h"

namespace {

// One scale at a time.
ContentScaleSettings* g_settings = nullptr;
// Set only once a carver exists. After a failed pixel buffer the settings are there without a job,
// which is why a run tests both pointers.
ContentScaleJob* g_job = nullptr;

// The alpha plane is not part of the bytes per pixel: 3 colour bytes with alpha make 4 channels.
int channels_of(const CDibImage* image)
{
    return image->GetBytesPerPixel() + (image->HasAlpha() ? 1 : 0);
}

// Every failure of the carver is reported as a memory shortage, as the carver's own
// shortage is; nothing else tells the user more.
void report_no_memory() { AfxMessageBox(kContentScaleNoMemory, MB_OK); }

} // namespace

float content_scale_rigidity(const ContentScaleSettings* settings)
{
    return settings->rigidityBoost ? settings->rigidity * 3 : settings->rigidity;
}

BYTE* image_to_interleaved_buffer(CDibImage* image)
{
    const int width = image->GetWidth(), height = image->GetHeight();
    // Rows are packed without padding: 100 pixels of 4 channels take 400 bytes, and 50 such rows
    // 20000. The product is formed in size_t so that it does not overflow an int.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * channels_of(image);
    const std::size_t size = rowBytes * static_cast<std::size_t>(height);
    // g_try_malloc returns null for a size of 0, so an empty image asks for 1 byte and is not
    // mistaken for a memory shortage.
    auto* buffer = static_cast<BYTE*>(g_try_malloc(size != 0 ? size : 1));
    if (!buffer)
        return nullptr;
    PixelRegion pr;
    pixel_region_attach_image(&pr, image, 0, 0, width, height, false);
    for (int y = 0; y < height; ++y)
        pixel_region_read_row(&pr, 0, y, width, buffer + rowBytes * y, 1);
    return buffer;
}

ContentScaleJob* content_scale_begin(CImageDoc* doc, CDibImage* image)
{
    content_scale_end();
    g_settings = new ContentScaleSettings;
    const int width = image->GetWidth(), height = image->GetHeight();
    BYTE* buffer = image_to_interleaved_buffer(image);
    if (!buffer) {
        report_no_memory();
        return nullptr;
    }
    // The carver owns the buffer from here, also when it fails to start.
    LqrCarver* carver = lqr_carver_new(buffer, width, height, channels_of(image));
    if (!carver) {
        g_free(buffer);
        report_no_memory();
        return nullptr;
    }
    // The job takes the carver before the set-up calls, so that content_scale_end can free
    // everything when one of them fails.
    g_job = new ContentScaleJob;
    g_job->carver = carver;
    if (lqr_carver_init(carver, g_settings->seamDisplacement, content_scale_rigidity(g_settings)) !=
            LQR_OK ||
        lqr_carver_set_energy_function_builtin(carver, LQR_EF_GRAD_NORM) != LQR_OK ||
        lqr_carver_set_enl_step(carver, g_settings->enlargeStepPercent / 100) != LQR_OK) {
        content_scale_end();
        report_no_memory();
        return nullptr;
    }
    lqr_carver_set_resize_order(carver, static_cast<LqrResizeOrder>(g_settings->resizeOrder));
    lqr_carver_set_side_switch_frequency(carver, 2);
    g_job->doc = doc;
    g_job->image = image;
    g_job->width = width;
    g_job->height = height;
    // The setting is a percentage, the carver takes a factor: 150 becomes 1.5.
    g_job->enlargeStep = g_settings->enlargeStepPercent / 100;
    return g_job;
}

BOOL content_scale_run(int width, int height)
{
    if (!g_settings || !g_job)
        return FALSE;
    g_settings->newWidth = width;
    g_settings->newHeight = height;
    CImageDoc* doc = g_job->doc;
    if (doc)
        doc->BeginUndoGroup(IDS_UNDO_CONTENT_AWARE_SCALE);
    const BOOL done = content_scale_resize(g_settings, g_job);
    // The group is closed whether or not the carving succeeded, so it never stays open.
    if (doc)
        doc->EndUndoGroup(IDS_UNDO_CONTENT_AWARE_SCALE);
    return done;
}

BOOL content_scale_resize(ContentScaleSettings* settings, ContentScaleJob* job)
{
    LqrCarver* carver = job->carver;
    // The canvas is changed last in this chain: a carving that fails or misses the size stops it
    // before the image is touched.
    if (lqr_carver_resize(carver, settings->newWidth, settings->newHeight) != LQR_OK ||
        lqr_carver_get_width(carver) != settings->newWidth ||
        lqr_carver_get_height(carver) != settings->newHeight ||
        !transform_resize_canvas(job->image, settings->newWidth, settings->newHeight, 0, 0, FALSE,
                                 0, nullptr)) {
        report_no_memory();
        return FALSE;
    }
    job->width = lqr_carver_get_width(carver);
    job->height = lqr_carver_get_height(carver);
    job->orientation = lqr_carver_get_orientation(carver);
    job->depth = lqr_carver_get_depth(carver);
    job->enlargeStep = lqr_carver_get_enl_step(carver);
    return content_scale_copy_back(carver, job->image);
}

BOOL content_scale_copy_back(LqrCarver* carver, CDibImage* image)
{
    PixelRegion pr;
    pixel_region_attach_image(&pr, image, 0, 0, image->GetWidth(), image->GetHeight(), true);
    // The carver may hold its result transposed and then delivers columns. An 80 by 60 image
    // arrives as 60 lines of 80 pixels or as 80 lines of 60, with n as the row or column number.
    const BOOL byRow = lqr_carver_scan_by_row(carver);
    lqr_carver_scan_reset(carver);
    int n;
    void* line;
    while (lqr_carver_scan_line_ext(carver, &n, &line)) {
        if (byRow)
            pixel_region_write_row(&pr, 0, n, image->GetWidth(), static_cast<BYTE*>(line));
        else
            pixel_region_write_column(&pr, n, 0, image->GetHeight(), static_cast<BYTE*>(line));
    }
    image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
    return TRUE;
}

void content_scale_end()
{
    if (g_job && g_job->carver)
        lqr_carver_destroy(g_job->carver);
    delete g_job;
    delete g_settings;
    // Cleared so that a second call finds nothing to free. The pointer that content_scale_begin
    // returned is dead from here.
    g_job = nullptr;
    g_settings = nullptr;
}
