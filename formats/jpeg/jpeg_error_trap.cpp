#include "formats/jpeg/jpeg_error_trap.h"

namespace {

void jump_back(j_common_ptr codec)
{
    std::longjmp(reinterpret_cast<JpegErrorTrap*>(codec->err)->jump, 1);
}

// Warnings about data libjpeg can go past stay silent; a file that ends early is an error,
// not an image padded with grey.
void on_message(j_common_ptr codec, int level)
{
    if (level < 0 && codec->err->msg_code == JWRN_JPEG_EOF)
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
