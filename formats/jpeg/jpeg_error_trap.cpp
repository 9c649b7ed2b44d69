#include "formats/jpeg/jpeg_error_trap.h"

#include "image/load_notes.h"

namespace {

void jump_back(j_common_ptr codec)
{
    std::longjmp(reinterpret_cast<JpegErrorTrap*>(codec->err)->jump, 1);
}

// The data runs out (or meets a marker) while the last row of blocks of a single-scan file
// is decoded, or after every row is out: at most that row's tail is missing, as in files
// whose end marker is lost (the decoder reads a little ahead of the pixels it needs).
bool only_the_tail_missing(j_common_ptr codec)
{
    if (!codec->is_decompressor)
        return false;
    const auto* decoder = reinterpret_cast<j_decompress_ptr>(codec);
    if (decoder->output_height > 0 && decoder->output_scanline >= decoder->output_height)
        return true;
    return !decoder->progressive_mode && decoder->total_iMCU_rows > 0 &&
           decoder->output_scanline > 0 &&
           decoder->input_iMCU_row + 1 >= decoder->total_iMCU_rows;
}

// The marker the entropy decoder stopped at is a restart marker: the blocks of the interval
// before it are missing, and decoding goes on after it with the rest of the scan.
bool at_restart_marker(j_common_ptr codec)
{
    if (!codec->is_decompressor)
        return false;
    const int marker = reinterpret_cast<j_decompress_ptr>(codec)->unread_marker;
    return marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7;
}

// A missing end marker or a short tail of the last row of blocks costs nothing: the file
// opens, noted as damaged. A file that ends earlier (a copy cut short), or whose restart
// intervals end early, gives the image it holds, the missing blocks filled in, and a note
// that tells the user; scan data that stops at any other marker before the scan is complete
// is an error. Warnings about data libjpeg can go past are counted when they mean damaged
// pixels; the harmless ones (extraneous bytes between markers, an unknown JFIF version, a
// bogus profile) stay silent.
void on_message(j_common_ptr codec, int level)
{
    if (level >= 0)
        return;
    auto* trap = reinterpret_cast<JpegErrorTrap*>(codec->err);
    switch (codec->err->msg_code) {
    case JWRN_JPEG_EOF:
        trap->ranOut = true;
        if (only_the_tail_missing(codec))
            ++trap->damageWarnings;
        else
            NoteLoadIncomplete();
        break;
    case JWRN_HIT_MARKER:
        // After the end of the file libjpeg meets the end marker it put there itself.
        if (trap->ranOut)
            break;
        if (only_the_tail_missing(codec))
            ++trap->damageWarnings;
        else if (at_restart_marker(codec))
            NoteLoadIncomplete();
        else
            jump_back(codec);
        break;
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
        ++trap->damageWarnings;
        break;
    default:
        break;
    }
}

} // namespace

jpeg_error_mgr* jpeg_error_trap_init(JpegErrorTrap* trap)
{
    jpeg_error_mgr* manager = jpeg_std_error(&trap->manager);
    manager->error_exit = &jump_back;
    manager->emit_message = &on_message;
    trap->damageWarnings = 0;
    trap->ranOut = false;
    return manager;
}
