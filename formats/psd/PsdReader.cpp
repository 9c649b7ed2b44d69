/*
 * Reads a PSD in two stages over one cursor: header, colour data and layer section are parsed into
 * a PsdReadState first, then an import image is made and filled from it.
 */
#include "formats/ImportImage.h"
#include "formats/psd/PsdFile.h"
#include "formats/psd/psd_reader_state.h"
#include "formats/psd/psd_source.h"
#include "image/image_limits.h"
#include "platform/status.h"

ImportImage* ReadPsdFile(const char* path)
{
    CWaitCursor wait;
    PsdFileBytes file(path);
    if (!file.Ok())
        return nullptr;
    PsdCursor in(file.Data(), file.Size());
    PsdReadState state;
    if (!psd_read_header(in, state) || !ImageAreaWithinLimit(state.columns, state.rows) ||
        !psd_read_colour_data(in, state) || !psd_skip_resources(in, state) ||
        !psd_read_layer_section(in, state))
        return nullptr;
    // Noted before the resource and layer steps below use the same cursor.
    state.mergedStart = in.Position();

    ImportImagePtr image(import_image_new(state.columns, state.rows, psd_base_type(state.mode)));
    if (!image)
        return nullptr;
    psd_apply_colour_data(state, image.get());
    if (!psd_read_resources(in, state, image.get()) || !psd_import_layers(in, state, image.get()) ||
        !psd_read_merged_image(in, state, image.get()))
        return nullptr;
    // Until this release, an early return frees the half-filled image.
    return image.release();
}
