#include "formats/jpeg/jpeg_error_trap.h"

#include "image/load_notes.h"

namespace {

void jump_back(j_common_ptr codec)
{
    std::longjmp(reinterpret_cast<JpegErrorTrap*>(codec->err)->jump, 1);
}

// Warnings about data libjpeg can go past stay silent. A file that ends early (a copy cut
// short) gives the image it holds, the rest filled in, and a note that tells the user; scan
// data that stops at a marker before the scan is complete is an error.
void on_message(j_common_ptr codec, int level)
{
    if (level >= 0)
        return;
    auto* trap = reinterpret_cast<JpegErrorTrap*>(codec->err);
    const int code = codec->err->msg_code;
    if (code == JWRN_JPEG_EOF) {
        trap->ranOut = true;
        NoteLoadIncomplete();
    }
    // After the end of the file libjpeg meets the end marker it put there itself.
    if (code == JWRN_HIT_MARKER && !trap->ranOut)
        jump_back(codec);
}

} // namespace

jpeg_error_mgr* jpeg_error_trap_init(JpegErrorTrap* trap)
{
    jpeg_error_mgr* manager = jpeg_std_error(&trap->manager);
    manager->error_exit = &jump_back;
    manager->emit_message = &on_message;
    return manager;
}
