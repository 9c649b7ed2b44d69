// Save As writes the picture without the window's display aids: the file is the one written
// with the aid off.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "dialogs/MyFileDialog.h"
#include "dialogs/SaveImageDlg.h"
#include "dialogs/SaveOptionDlgs.h"
#include "dialogs/modal_script.h"
#include "display_aids.h"
#include "document/SpriteList.h"
#include "res/file_type_codes.h"

namespace {

namespace fs = std::filesystem;

std::string SavedBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The colour of the written PNG's pixel.
COLORREF PngPixel(const std::string& path, int x, int y)
{
    CImageDoc back;
    back.SetFileType(FILETYPE_PNG);
    COLORREF colour = COLORREF(-1);
    if (back.OnOpenDocument(path) && back.GetLayerList().GetCount() == 1)
        back.GetLayerList().GetTop()->GetImage()->GetPixelRGB(x, y, &colour);
    return colour;
}

// Save As through the file chooser, the PNG filter and the dialogs taken as offered.
void SaveAsPng(const std::string& path)
{
    ModalScript<MyFileDialog> chooser([&path](MyFileDialog& dlg) {
        dlg.m_ofn.nFilterIndex = 9;
        dlg.SetChosenPaths({path});
        return IDOK;
    });
    ModalScript<CSaveImageDlg> preview([](CSaveImageDlg&) { return IDOK; });
    ModalScript<CPngSaveDlg> options([](CPngSaveDlg&) { return IDOK; });
    ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE_AS));
    ASSERT_TRUE(fs::exists(path));
}

using DisplayAidsSave = DisplayAidsTest;

} // namespace

TEST_F(DisplayAidsSave, SaveAsPngWritesThePictureWithoutTheWindowsAids)
{
    ExpectEachAidLeftOut([](const std::string& stem) {
        const std::string path = stem + ".png";
        SaveAsPng(path);
        return AidOutput{SavedBytes(path), PngPixel(path, kMaskedPixel.x, kMaskedPixel.y)};
    });
}

