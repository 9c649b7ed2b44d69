// The Photo CD reader as CDibImage::LoadFile calls it: the user picks a resolution first.

#include "formats/photocd/PhotoCdFile.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "platform/message_box.h"

namespace {

// While null, files open at kPhotoCdResolutionBase without a question.
PhotoCdResolutionChooser g_chooser = nullptr;

constexpr char kUnreadableResolution[] =
    "This size of a Photo CD image cannot be opened. Please choose 128 x 192, 256 x 384 or "
    "512 x 768.";

ImageReadResult read_photocd_for_image(const char* path, CDibImage& /*target*/)
{
    ImageReadResult result;
    const int resolution = g_chooser ? g_chooser() : kPhotoCdResolutionBase;
    // A cancelled choice returns the result as it was made, with no message.
    if (resolution < 0)
        return result;
    // Tested before the file is touched, so the user learns that the size is the trouble and not
    // the file.
    if (!IsPhotoCdResolutionReadable(resolution)) {
        AfxMessageBox(kUnreadableResolution, MB_OK | MB_ICONWARNING);
        return result;
    }
    result.dib = ReadPhotoCdImage(path, resolution);
    return result;
}

} // namespace

PhotoCdResolutionChooser SetPhotoCdResolutionChooser(PhotoCdResolutionChooser chooser)
{
    PhotoCdResolutionChooser previous = g_chooser;
    g_chooser = chooser;
    return previous;
}

// The chooser is looked up at each load, so it may be installed before or after this call.
void RegisterPhotoCdFormat()
{
    RegisterImageReader(FILETYPE_PCD, &read_photocd_for_image);
}
