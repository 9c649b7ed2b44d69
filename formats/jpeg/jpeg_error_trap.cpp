#include "formats/jpeg/jpeg_error_trap.h"

namespace {

void jump_back(j_common_ptr codec)
{
    std::longjmp(reinterpret_cast<JpegErrorTrap*>(codec->err)->jump, 1);
}

// Warnings about data libjpeg can go past stay silent; a file that ends early, or whose
// scan data stops at a marker before the scan is complete, is an error, not an image padded
// with grey (padding a large canvas would also take time out of all proportion to the file).
void on_message(j_common_ptr codec, int level)
{
    const int code = codec->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER))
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
