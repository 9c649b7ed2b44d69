/*
 * Writes a complete new-image request into the shared program state. Both fill functions set the
 * same fields, so nothing of an earlier request survives into the next one. A field added to one
 * of them has to be set in the other as well, or it would keep its old value there.
 */
#include "app/commands/new_image_request.h"

#include "platform/string_table.h"
#include "res/app_command_strings.h"
#include "res/file_type_codes.h"

std::string UntitledTitle(int number)
{
    return LoadResString(IDS_UNTITLED_PREFIX) + std::to_string(number);
}

void FillClipboardImageRequest(ProgramState& state, SIZE size, const std::string& title)
{
    state.newImageWidth = size.cx;
    state.newImageHeight = size.cy;
    // The filter index tells where the new image's content comes from; here it names the clipboard
    // instead of a fill choice.
    state.openFilterIndex = kOpenFromClipboardOrScanner;
    state.currentFileType = FILETYPE_ZJW;
    state.currentFileName = title;
    ImageParams& params = state.imageParams;
    params.newImageSource = nullptr;
    params.newImageTransparent = 0;
    params.newImageSaveOptions = nullptr;
    params.newImageBitsPerPixel = 24;
    // -1 stands for no background colour.
    params.newImageBackground = -1;
    params.newImageResolution = state.screenDpiX;
}

void FillNewImageRequest(ProgramState& state, int width, int height, int content,
                         unsigned resolution, const std::string& name)
{
    constexpr int kTransparentContent = 3;
    state.newImageWidth = width;
    state.newImageHeight = height;
    const bool transparent = content == kTransparentContent;
    // Transparent content shares index 0 with white, so only newImageTransparent tells the two
    // apart: content 3 gives index 0 and flag 1, content 0 gives index 0 and flag 0.
    state.openFilterIndex = transparent ? 0 : static_cast<WORD>(content);
    state.currentFileType = FILETYPE_ZJW;
    state.currentFileName = name;
    ImageParams& params = state.imageParams;
    params.newImageSource = nullptr;
    params.newImageTransparent = transparent ? 1 : 0;
    params.newImageSaveOptions = nullptr;
    params.newImageBitsPerPixel = 24;
    params.newImageBackground = -1;
    params.newImageResolution = static_cast<int>(resolution);
}
