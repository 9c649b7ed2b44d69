/*
 * Checks saving from end to end: mapping file types to formats and filter entries, deciding how
 * visible layers are reduced to one picture, asking for options, and writing a file. Documents are
 * built in memory, saved through SaveAsPath, SaveImage or the save command, and the file is read
 * back or the request to the writer is recorded. The rule behind the failure tests is that path,
 * type, modified flag and the file on disk change only after a save succeeds. Dialogs and writers
 * are replaced through global hooks, which a test must put back when it ends.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "base/state/program_state.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/ImageDocSave.h"
#include "document/OptimizeDlg.h"
#include "document/SaveImageWork.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/WorkFile.h"
#include "formats/MetadataBlock.h"
#include "formats/bmp/BmpFile.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "image/ImageSaveRequest.h"
#include "image/dib.h"
#include "image/export/ConvertDibDepth.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "res/command_ids.h"
#include "res/file_type_codes.h"
#include "test_support_layers.h"
#include "tests/document/document_file_test_base.h"

namespace {

namespace fs = std::filesystem;

// Compared with the prompt character for character, so the two spaces after the full stop are part
// of the text.
constexpr char kNotVisible[] = "Layers are not visible.  Please retry to save it as zjw format";

// Reads the raw bytes so that a file can be compared before and after a save; a file that cannot
// be opened gives an empty string.
std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The colour of a BMP file's pixel at (x, y) from the top, whatever its depth and
// compression.
COLORREF BmpPixel(const fs::path& path, int x, int y)
{
    HGLOBAL stored = ReadBmpFile(path.string().c_str(), nullptr, nullptr);
    // Converting to uncompressed 24-bit first lets one pixel read serve palette and run-length
    // files too.
    HGLOBAL plain =
        stored ? ConvertDibDepth(stored, BI_RGB, 24, FALSE, kPaletteHalftone, 0, nullptr) : nullptr;
    if (stored)
        GlobalFree(stored);
    // COLORREF(-1) has its top byte set, which RGB() never does, so a file that could not be read
    // matches no expected colour.
    if (!plain)
        return COLORREF(-1);
    DWORD value = 0;
    {
        // The inner scope ends the lock before the block is freed.
        GlobalLockGuard lock(plain);
        dib_get_pixel(x, y, &value, lock.get());
    }
    GlobalFree(plain);
    return value;
}

class DocumentSaving : public DocumentFileTest {
protected:
    // Puts a canvas-size grey layer on top of the document.
    CSprite* AddLayer(CImageDoc& doc, BYTE grey, int width = 6, int height = 4, int x = 0,
                      int y = 0)
    {
        // The first layer sets the canvas size; later layers, whatever their size, leave it alone.
        if (doc.GetWidth() == 0)
            doc.SetCanvasSize(width, height);
        CSprite* layer = NewImageLayer("layer", width, height, grey, x, y);
        layer->GetImage()->SetDocument(&doc);
        // The layer goes straight into the list and not through the document's own AddLayer, which
        // is why the helper sets the image's document itself.
        doc.GetLayerList().AddTop(layer);
        return layer;
    }
    std::vector<std::string> PromptTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& entry : prompts->prompts)
            texts.push_back(entry.text);
        return texts;
    }
};

// The grey of the top layer's pixel (x, y) of a work file.
int WorkFileGrey(const fs::path& path, int x, int y)
{
    CImageDoc doc;
    // -1 lies outside the grey range 0 to 255, so a work file that does not load fails any
    // comparison with a grey.
    if (!LoadWorkFile(doc, path.string()) || doc.GetLayerList().GetCount() == 0)
        return -1;
    COLORREF colour = 0;
    doc.GetLayerList().GetTop()->GetImage()->GetPixelRGB(x, y, &colour);
    return GetRValue(colour);
}

// Runs `save` with writes beyond 4 KB failing, as on a full disk (root is stopped by this
// limit too); its result.
template <typename Save> BOOL SaveWithFileSizeLimit(Save save)
{
    struct rlimit saved {};
    // TRUE when the limit cannot be read or set: the callers expect a failed save, so their tests
    // then fail instead of passing without having tried it.
    if (getrlimit(RLIMIT_FSIZE, &saved) != 0)
        return TRUE;
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, because a process without privileges
    // could not raise the soft one again beyond a lowered hard limit.
    small.rlim_cur = 4096;
    // Writing past the limit raises SIGXFSZ, which ends the process by default; with the signal
    // ignored, the write just returns an error.
    sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &small) != 0)
        return TRUE;
    const BOOL result = save();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    return result;
}

// The request the last export handed to a format's writer.
ImageSaveRequest g_request;

// Stands in for a format's writer: it keeps a copy of the request, writes nothing and reports
// success. The copy outlives the save, so it drops its pointer to the picture.
int RecordingWriter(ImageSaveRequest& request)
{
    g_request = request;
    g_request.dib = nullptr;
    return 1;
}

} // namespace

TEST(SaveFormats, MappingsBetweenTypesFormatsFiltersAndModes)
{
    // Type alone cannot tell the three bitmap variants apart, so the extension decides, in upper
    // or lower case: a.DIB and a.Rle get their own format and filter although both are
    // FILETYPE_BMP.
    struct Type {
        const char* path;
        int type, format, filter;
    } types[] = {
        {"a.bmp", FILETYPE_BMP, kSaveFormatBmp, 1},   {"a.DIB", FILETYPE_BMP, kSaveFormatDib, 2},
        {"a.Rle", FILETYPE_BMP, kSaveFormatRle, 3},   {"a.gif", FILETYPE_GIF, kSaveFormatGif, 9},
        {"a.jpg", FILETYPE_JPEG, kSaveFormatJpeg, 4}, {"a.pcx", FILETYPE_PCX, kSaveFormatPcx, 5},
        {"a.tga", FILETYPE_TGA, kSaveFormatTga, 6},   {"a.tif", FILETYPE_TIFF, kSaveFormatTiff, 7},
        {"a.png", FILETYPE_PNG, kSaveFormatPng, 8},   {"a.zjw", FILETYPE_ZJW, kSaveFormatNone, 0},
        {"a.psd", FILETYPE_PSD, kSaveFormatNone, 10},
    };
    for (const Type& t : types) {
        EXPECT_EQ(FormatIndexFromType(t.path, t.type), t.format) << t.path;
        EXPECT_EQ(SaveFilterIndexFromType(t.path, t.type), t.filter) << t.path;
    }
    // The index here runs one ahead of the filter column above, since entry 1 is the work file: a
    // PNG has filter 8 there and is entry 9 here. Entries 2 to 4, the bitmap variants, all give 0.
    const int formatOfFilter[] = {0, 0, 0, 0, 0, 4, 5, 6, 7, 10, 3, 11, 11};
    for (int filter = 0; filter <= 12; ++filter)
        EXPECT_EQ(FormatFromFilterIndex(filter), formatOfFilter[filter]) << filter;
    // The export mode depends on the format and on the depth of the picture: PNG gives 12 at 8
    // bits and 9 at 24, while GIF gives 12 and JPEG gives 1 at both.
    struct Format {
        int format, type;
        const char* extension;
        int modeAt8, modeAt24;
    } formats[] = {
        {kSaveFormatBmp, FILETYPE_BMP, "bmp", 4, 1},
        {kSaveFormatDib, FILETYPE_BMP, "zjw", 4, 1},
        {kSaveFormatRle, FILETYPE_BMP, "zjw", 4, 1},
        {kSaveFormatGif, FILETYPE_GIF, "gif", 12, 12},
        {kSaveFormatJpeg, FILETYPE_JPEG, "jpg", 1, 1},
        {kSaveFormatPcx, FILETYPE_PCX, "pcx", 4, 1},
        {kSaveFormatTga, FILETYPE_TGA, "tga", 12, 9},
        {kSaveFormatTiff, FILETYPE_TIFF, "tif", 12, 9},
        {kSaveFormatPng, FILETYPE_PNG, "png", 12, 9},
        {kSaveFormatNone, 0, "zjw", 4, 1},
    };
    for (const Format& f : formats) {
        EXPECT_EQ(FileTypeFromFormat(f.format), f.type) << f.format;
        EXPECT_STREQ(SaveExtensionOfFormat(f.format), f.extension) << f.format;
        EXPECT_EQ(ExportModeOf(f.format, 8), f.modeAt8) << f.format;
        EXPECT_EQ(ExportModeOf(f.format, 24), f.modeAt24) << f.format;
    }
}

TEST_F(DocumentSaving, StepsFollowTheVisibleLayers)
{
    using Steps = std::vector<int>;
    {
        CImageDoc doc;
        CSprite* layer = AddLayer(doc, 10);
        // An empty list means the picture can be exported as it is. That differs from nullopt,
        // expected at the end of this block, which means no layer is visible.
        EXPECT_EQ(DecideExportSteps(doc, kExportTrueColour), Steps{});
        layer->StoreOpacity(50);
        EXPECT_EQ(DecideExportSteps(doc, kExportTrueColour), Steps{3});
        // The same half-opaque layer takes step 6 in mode 9 but step 3 in true colour, so the mode
        // matters as well as the layers.
        EXPECT_EQ(DecideExportSteps(doc, 9), Steps{6});
        layer->StoreOpacity(100);
        EXPECT_EQ(DecideExportSteps(doc, 12), Steps{4}); // GIF asks for a palette image
        layer->GetImage()->SetVisible(FALSE);
        EXPECT_EQ(DecideExportSteps(doc, kExportTrueColour), std::nullopt);
    }
    {
        CImageDoc doc;
        CSprite* bottom = AddLayer(doc, 10);
        AddLayer(doc, 20);
        AddLayer(doc, 30);
        EXPECT_EQ(DecideExportSteps(doc, kExportTrueColour), Steps{3});
        bottom->GetImage()->SetVisible(FALSE);
        // With the bottom layer hidden the step changes from 3 to 0, although two layers still
        // show.
        EXPECT_EQ(DecideExportSteps(doc, kExportTrueColour), Steps{0});
    }
    {
        CImageDoc doc;
        AddLayer(doc, 10);
        CSprite* withAlpha = AddLayer(doc, 20);
        withAlpha->GetImage()->CreateAlpha(128);
        EXPECT_EQ(DecideExportSteps(doc, 9), Steps{3}); // passed over; two layers merge
        EXPECT_EQ(DecideExportSteps(doc, kExportTrueColour), Steps{3});
        withAlpha->GetImage()->SetVisible(FALSE);
        // Once the layer with alpha is hidden, one opaque layer filling the canvas is left and
        // nothing needs doing.
        EXPECT_EQ(DecideExportSteps(doc, 9), Steps{});
    }
    {
        CImageDoc doc;
        AddLayer(doc, 10, 3, 2, 1, 0); // off the canvas origin
        // AddLayer made the canvas 3 x 2 like the layer, so it is enlarged here. The layer no
        // longer covers it, and even a single visible layer then has to be merged.
        doc.SetCanvasSize(6, 4);
        EXPECT_EQ(DecideExportSteps(doc, kExportTrueColour), Steps{3});
    }
}

TEST_F(DocumentSaving, SaveAsThenSaveOverTheSameBmp)
{
    CImageDoc doc;
    CSprite* layer = AddLayer(doc, 40);
    doc.SetModifiedFlag(TRUE);
    const fs::path chosen = folder / "picture"; // BMP filter entry, no extension
    // Entry 2 is the bitmap. The chosen name has no extension, so .bmp is added, and the document
    // takes over the completed path.
    ASSERT_TRUE(doc.SaveAsPath(chosen.string(), 2));
    const fs::path written = folder / "picture.bmp";
    EXPECT_EQ(doc.GetPathName(), written.string());
    EXPECT_EQ(doc.GetFileType(), FILETYPE_BMP);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(BmpPixel(written, 5, 3), RGB(40, 40, 40));
    EXPECT_TRUE(prompts->prompts.empty());

    layer->GetImage()->FillRGB(200, 10, 10);
    // The pixels were changed directly on the image, so the test marks the document as modified
    // itself.
    doc.SetModifiedFlag(TRUE);
    ASSERT_TRUE(doc.ExecuteCommand(ID_FILE_SAVE));
    EXPECT_FALSE(doc.IsModified());
    // Saving again goes to the path and type kept from Save As, without asking anything.
    EXPECT_EQ(BmpPixel(written, 0, 0), RGB(200, 10, 10));
    EXPECT_TRUE(prompts->prompts.empty());
}

TEST_F(DocumentSaving, LayersAreFlattenedIntoTheFile)
{
    CImageDoc doc;
    AddLayer(doc, 40);
    // This layer is 2 x 1 and sits at (1, 1), so its two pixels fall on canvas (1, 1) and (2, 1).
    // The first is transparent and lets grey 40 through, the second is opaque and shows blue 250.
    CSprite* top = AddLayer(doc, 0, 2, 1, 1, 1);
    top->GetImage()->FillRGB(0, 0, 250);
    top->GetImage()->CreateAlpha(0); // fully transparent: the layer below shows
    top->GetImage()->SetAlpha(1, 0, 255);
    ASSERT_TRUE(doc.SaveAsPath((folder / "flat.bmp").string(), 2));
    const fs::path written = folder / "flat.bmp";
    EXPECT_EQ(BmpPixel(written, 1, 1), RGB(40, 40, 40));
    EXPECT_EQ(BmpPixel(written, 2, 1), RGB(0, 0, 250));
    EXPECT_EQ(BmpPixel(written, 5, 3), RGB(40, 40, 40));
}

TEST_F(DocumentSaving, MaskedAndHiddenLayersSaveAsAFlatPng)
{
    CImageDoc doc;
    AddLayer(doc, 40);
    CSprite* masked = AddLayer(doc, 200);
    masked->AttachMask(masked->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
    CDibImage* mask = masked->GetLayerMask()->GetImage();
    // Mask value 0 hides, so columns 0 to 2 show the layer below while columns 3 to 5 keep the
    // masked layer.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            mask->SetPixel(x, y, 0);
    mask->SetPixel(4, 0, 128);
    // The hidden grey 90 must leave no trace in the saved picture.
    AddLayer(doc, 90)->GetImage()->SetVisible(FALSE);
    const fs::path written = folder / "flat.png";
    ASSERT_TRUE(doc.SaveAsPath(written.string(), 9));

    CImageDoc back;
    back.SetFileType(FILETYPE_PNG);
    ASSERT_TRUE(back.OnOpenDocument(written.string()));
    ASSERT_EQ(back.GetLayerList().GetCount(), 1);
    const CDibImage* image = back.GetLayerList().GetTop()->GetImage();
    ASSERT_EQ(image->GetWidth(), 6);
    ASSERT_EQ(image->GetHeight(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // Grey 40 where the mask hides and 200 where it reveals. At (4, 0) the mask is 128,
            // which gives 40 + 160 * 128 / 255 = 120. The comparison allows 1 for rounding.
            const int grey = x < 3 ? 40 : x == 4 && y == 0 ? 40 + (200 - 40) * 128 / 255 : 200;
            COLORREF colour = 0;
            image->GetPixelRGB(x, y, &colour);
            EXPECT_NEAR(GetRValue(colour), grey, 1) << x << "," << y;
            EXPECT_EQ(GetRValue(colour), GetBValue(colour)) << x << "," << y;
            // The file may come back with or without an alpha plane; either way its pixels must be
            // opaque.
            EXPECT_EQ(image->HasAlpha() ? image->GetAlpha(x, y) : 255, 255) << x << "," << y;
        }
}

TEST_F(DocumentSaving, FailedSavesChangeNothing)
{
    CImageDoc doc;
    AddLayer(doc, 40);
    const fs::path original = folder / "keep.bmp";
    // This first save succeeds and gives the document the path and type that the failing saves
    // below must not change.
    ASSERT_TRUE(doc.SaveAsPath(original.string(), 2));
    const std::string originalBytes = Contents(original);
    doc.SetModifiedFlag(TRUE);

    // The folder does not exist, or is a file: nothing can be written there.
    std::ofstream(folder / "plain-file") << "x";
    // In the second target a plain file stands where a folder is needed, so creating the file
    // fails there for another reason than in the first.
    for (const fs::path& target : {folder / "missing" / "a.bmp", folder / "plain-file" / "a.bmp"}) {
        SCOPED_TRACE(target.string());
        prompts->prompts.clear();
        // Entry 9 would turn the document into a PNG, so the type still being BMP afterwards shows
        // that it is not switched before the file is written.
        EXPECT_FALSE(doc.SaveAsPath(target.string(), 9)); // PNG entry
        EXPECT_EQ(doc.GetPathName(), original.string());
        EXPECT_EQ(doc.GetFileType(), FILETYPE_BMP);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(PromptTexts(), std::vector<std::string>{"Failed to save document."});
        EXPECT_FALSE(fs::exists(target));
    }
}

TEST_F(DocumentSaving, SaveCutOffMidwayLeavesTheOldFileWhole)
{
    CImageDoc doc;
    // At 24 bits the picture takes 300 * 3 * 200 = 180000 bytes, far beyond the 4096-byte limit,
    // so the write breaks off partway.
    CSprite* layer = AddLayer(doc, 40, 300, 200);
    const fs::path path = folder / "big.bmp";
    ASSERT_TRUE(doc.SaveAsPath(path.string(), 2));
    const std::string before = Contents(path);
    layer->GetImage()->FillRGB(1, 2, 3);
    doc.SetModifiedFlag(TRUE);

    const BOOL saved_ok = SaveWithFileSizeLimit([&] { return doc.SaveImage(FALSE, 75, FALSE); });
    EXPECT_FALSE(saved_ok);
    EXPECT_TRUE(doc.IsModified());
    // The old bytes survive only if the new data never goes straight into the existing file.
    EXPECT_EQ(Contents(path), before);
    EXPECT_EQ(PromptTexts(), std::vector<std::string>{"Failed to save document."});
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename(), "big.bmp"); // no temporary file left behind
}

TEST_F(DocumentSaving, NothingVisibleIsNotWritten)
{
    CImageDoc doc;
    CSprite* layer = AddLayer(doc, 40);
    layer->GetImage()->SetVisible(FALSE);
    const fs::path path = folder / "hidden.bmp";
    EXPECT_FALSE(doc.SaveAsPath(path.string(), 2));
    EXPECT_EQ(PromptTexts(), std::vector<std::string>{kNotVisible});
    EXPECT_FALSE(fs::exists(path));
    // A failed Save As leaves an unnamed document without a path.
    EXPECT_TRUE(doc.GetPathName().empty());
}

TEST_F(DocumentSaving, JpegQualityAndSoundComeFromTheDocument)
{
    // The hook is global, so the former writer is kept and registered again at the end of the
    // test.
    ImageFileWriter previous = RegisterImageWriter(kSaveFormatJpeg, &RecordingWriter);
    CImageDoc doc;
    CSprite* layer = AddLayer(doc, 40);
    doc.GetOptimizeDlg()->m_nQuality = 33;
    const std::string path = (folder / "photo.jpg").string();
    ASSERT_TRUE(doc.SaveAsPath(path, 5));
    // The quality comes from the settings stored with the document.
    EXPECT_EQ(g_request.quality, 33);
    // Without a "Wave" block in the document there is no sound to write, so the marker option is
    // 0.
    EXPECT_EQ(g_request.markerOption, 0);
    EXPECT_EQ(doc.GetFileType(), FILETYPE_JPEG);

    const char wave[] = "RIFF";
    // sizeof counts the closing zero, so the block holds five bytes.
    doc.AddMetadataBlock(metadata_block_new("Wave", 0, sizeof(wave), wave, 0));
    // Confirms the options and asks for the sound to be kept, which should turn the marker option
    // to 1.
    SaveOptionsAsker previousAsker = SetSaveOptionsAsker([](SaveOptionsRequest& request) {
        request.saveSound = TRUE;
        return TRUE;
    });
    ASSERT_TRUE(doc.SaveAsPath(path, 5)); // the options keep the sound block
    SetSaveOptionsAsker(previousAsker);
    EXPECT_EQ(g_request.markerOption, 1);
    doc.GetOptimizeDlg()->m_nQuality = 61;
    ASSERT_TRUE(doc.SaveImage(FALSE, 75, FALSE)); // saving over the file as loaded
    // With FALSE as the first argument, the 75 passed in is ignored in favour of the document's
    // own 61.
    EXPECT_EQ(g_request.quality, 61);
    EXPECT_EQ(g_request.markerOption, 1);
    layer->StoreOpacity(50);                     // through the flattened copy and the options
    ASSERT_TRUE(doc.SaveImage(TRUE, 20, FALSE)); // without the dialog: the caller's quality
    EXPECT_EQ(g_request.quality, 20);
    // The sound choice must also survive the detour through a flattened copy.
    EXPECT_EQ(g_request.markerOption, 1);
    RegisterImageWriter(kSaveFormatJpeg, previous);
}

TEST_F(DocumentSaving, TheTransparentColourCountsOnlyWhileChosen)
{
    ImageFileWriter previous = RegisterImageWriter(kSaveFormatPng, &RecordingWriter);
    CImageDoc doc;
    AddLayer(doc, 40);
    // None of the cases expects black, so a matte taken from this colour by mistake would fail
    // them all.
    doc.SetTransparentColor(0); // a document's own colour starts black
    COptimizeDlg& settings = *doc.GetOptimizeDlg();
    // The matte is the stored colour only if it is chosen and real. Red that is not chosen gives
    // white, chosen red gives red, and a chosen -1 falls back to white.
    struct Case {
        BOOL chosen;
        COLORREF colour;
        COLORREF matte;
    } cases[] = {
        {FALSE, RGB(255, 0, 0), RGB(255, 255, 255)},
        {TRUE, RGB(255, 0, 0), RGB(255, 0, 0)},
        {TRUE, COLORREF(-1), RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        settings.m_bTransparent = c.chosen;
        settings.m_crTransparent = c.colour;
        ASSERT_TRUE(doc.SaveAsPath((folder / "a.png").string(), 9));
        EXPECT_EQ(g_request.matte, c.matte) << c.chosen << " " << c.colour;
        EXPECT_EQ(settings.m_crTransparent, c.colour); // the stored value stays
    }
    RegisterImageWriter(kSaveFormatPng, previous);
}

// How the Save Image step started, and the Transparency the user answers with.
BOOL g_transparencyStarted = FALSE;
// Set by the test before each save and read by ScriptedSaveImage below.
BOOL g_transparencyAnswer = FALSE;

// Takes the place of the Save Image dialog: it notes the setting it was offered, puts in the
// scripted answer and builds the picture. The save goes on only if the build reports Built.
BOOL ScriptedSaveImage(SaveImageRequest& request)
{
    g_transparencyStarted = request.transparency;
    // The answer counts only in a format that can hold transparency; for others FALSE goes back in
    // the request whatever the user chose.
    request.transparency =
        SaveFormatKeepsTransparency(GetCurrentSaveFormat()) && g_transparencyAnswer;
    return BuildSaveImage(request.doc, *request.source, request.reduceColors, request.matte,
                          request.transparency, *request.work) == SaveImageBuild::Built;
}

TEST_F(DocumentSaving, TheTransparencyChoiceOutlivesSavesInFormatsWithoutIt)
{
    SaveImageAsker previous = SetSaveImageAsker(&ScriptedSaveImage);
    CImageDoc doc;
    AddLayer(doc, 40);
    AddLayer(doc, 90); // two layers: the export flattens behind the Save Image step
    const std::string png = (folder / "a.png").string();
    g_transparencyAnswer = TRUE; // the matte colour's pixels become transparent
    ASSERT_TRUE(doc.SaveAsPath(png, 9));
    EXPECT_FALSE(g_transparencyStarted) << "an opaque image";
    // The JPEG save in between hands back FALSE. That must not replace the TRUE given for PNG,
    // which the third save has to start from.
    g_transparencyAnswer = FALSE;
    ASSERT_TRUE(doc.SaveAsPath((folder / "a.jpg").string(), 5));
    EXPECT_FALSE(g_transparencyStarted);
    ASSERT_TRUE(doc.SaveAsPath(png, 9));
    EXPECT_TRUE(g_transparencyStarted) << "the choice made for PNG";
    SetSaveImageAsker(previous);
}

TEST_F(DocumentSaving, SaveAsWithoutChooserOrWhenCancelledSavesNothing)
{
    CImageDoc doc;
    AddLayer(doc, 40);
    doc.SetModifiedFlag(TRUE);
    // With no chooser installed there is no way to ask for a path, so Save As fails.
    EXPECT_FALSE(doc.SaveAs());
    SaveAsChooser previous = SetSaveAsChooser(
        [](CImageDoc&, int filter, const std::string&) -> std::optional<SaveAsChoice> {
            EXPECT_EQ(filter, 1); // a new document starts at the work-file entry
            // An empty choice stands for the user cancelling.
            return std::nullopt;
        });
    EXPECT_FALSE(doc.SaveImage(FALSE, 75, FALSE)); // no path yet: Save As
    EXPECT_TRUE(doc.IsModified());
    // A new work image carries its title as its path; it too goes to Save As.
    doc.SetFileType(FILETYPE_ZJW);
    doc.SetPathName("Untitled-1", FALSE);
    EXPECT_FALSE(doc.SaveImage(FALSE, 75, FALSE));
    // Treating the title as a path would have written this file into the current directory.
    EXPECT_FALSE(fs::exists("Untitled-1.zjw"));
    EXPECT_TRUE(doc.IsModified());
    SetSaveAsChooser(previous);
}

TEST_F(DocumentSaving, WorkFileSaveAsThenSaveOverIt)
{
    CImageDoc doc;
    doc.SetFileType(FILETYPE_BMP);
    CSprite* layer = AddLayer(doc, 40);
    doc.SetModifiedFlag(TRUE);
    // The document starts as BMP, so both the new type and the .zjw extension come from the chosen
    // entry.
    ASSERT_TRUE(doc.SaveAsPath((folder / "work").string(), 1)); // first entry: the work file
    const fs::path written = folder / "work.zjw";
    EXPECT_EQ(doc.GetPathName(), written.string());
    EXPECT_EQ(doc.GetFileType(), FILETYPE_ZJW);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(WorkFileGrey(written, 5, 3), 40);

    layer->GetImage()->FillRGB(90, 90, 90);
    doc.SetModifiedFlag(TRUE);
    doc.OnFileSave();
    EXPECT_FALSE(doc.IsModified());
    // Reading 90 back shows that the second save replaced the contents of the same file.
    EXPECT_EQ(WorkFileGrey(written, 5, 3), 90);
    EXPECT_TRUE(prompts->prompts.empty());
}

TEST_F(DocumentSaving, FailedWorkFileSavesChangeNothing)
{
    CImageDoc doc;
    // The layer has to be large enough for the work file to pass 4096 bytes, or the limit below
    // would never be reached.
    CSprite* layer = AddLayer(doc, 40, 300, 200);
    const fs::path path = folder / "work.zjw";
    ASSERT_TRUE(doc.SaveAsPath(path.string(), 1));
    const std::string before = Contents(path);
    layer->GetImage()->FillRGB(1, 2, 3);
    doc.SetModifiedFlag(TRUE);

    EXPECT_FALSE(SaveWithFileSizeLimit([&] { return doc.SaveImage(FALSE, 75, FALSE); }));
    EXPECT_TRUE(doc.IsModified());
    // Work files follow the same rule as images: the old file stays whole until the new one is
    // complete.
    EXPECT_EQ(Contents(path), before);
    EXPECT_EQ(PromptTexts(), std::vector<std::string>{"Failed to save document."});

    // Save As a work file into a folder that does not exist: path and type stay.
    doc.SetFileType(FILETYPE_PNG);
    prompts->prompts.clear();
    EXPECT_FALSE(doc.SaveAsPath((folder / "missing" / "w.zjw").string(), 1));
    EXPECT_EQ(doc.GetPathName(), path.string());
    // The type was set to PNG just before, so a switch to the work-file type ahead of the failed
    // write would show here.
    EXPECT_EQ(doc.GetFileType(), FILETYPE_PNG);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(PromptTexts(), std::vector<std::string>{"Failed to save document."});
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename(), "work.zjw"); // no temporary file left behind
}

TEST_F(DocumentSaving, OpenedFilesAreSavedOverInTheirOwnFormat)
{
    // A BMP and a work file written by another document, then opened and saved over.
    const fs::path bmp = folder / "opened.bmp";
    const fs::path work = folder / "opened.zjw";
    {
        CImageDoc source;
        AddLayer(source, 40);
        // One source writes both files, so the two cases below start from the same picture.
        ASSERT_TRUE(source.SaveAsPath(bmp.string(), 2));
        ASSERT_TRUE(source.SaveAsPath(work.string(), 1));
    }
    struct Case {
        fs::path path;
        int type;
    } cases[] = {{bmp, FILETYPE_BMP}, {work, FILETYPE_ZJW}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        CImageDoc doc;
        doc.SetFileType(c.type);
        ASSERT_TRUE(doc.OnOpenDocument(c.path.string()));
        ASSERT_EQ(doc.GetPathName(), c.path.string());
        // The pointer is fetched after opening, because the layer is created by the load.
        CSprite* layer = doc.GetLayerList().GetTop();
        ASSERT_NE(layer, nullptr);
        layer->GetImage()->FillRGB(120, 120, 120);
        doc.SetModifiedFlag(TRUE);
        ASSERT_TRUE(doc.ExecuteCommand(ID_FILE_SAVE));
        EXPECT_FALSE(doc.IsModified());
        // Saving over a file must not change its type, neither to BMP for the work file nor the
        // other way round.
        EXPECT_EQ(doc.GetFileType(), c.type);
        if (c.type == FILETYPE_BMP)
            EXPECT_EQ(BmpPixel(c.path, 2, 2), RGB(120, 120, 120));
        else
            EXPECT_EQ(WorkFileGrey(c.path, 2, 2), 120);
    }
    EXPECT_TRUE(prompts->prompts.empty());
}

TEST_F(DocumentSaving, OpenedBmpKeepsItsDepthAndCompression)
{
    struct Case {
        WORD bits;
        DWORD compression;
    } cases[] = {{8, BI_RLE8}, {4, BI_RLE4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << "/" << c.compression);
        // Builds an 8 x 5 picture with a black left half and a white right half, then stores it in
        // the depth and compression of the case.
        HGLOBAL grey = dib_create(8, 5, 24);
        {
            // The lock lasts only for this scope, so the block is unlocked before it is converted
            // and freed.
            GlobalLockGuard lock(grey);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 8; ++x)
                    dib_set_pixel(x, y, x < 4 ? RGB(0, 0, 0) : RGB(255, 255, 255), lock.get());
        }
        HGLOBAL stored =
            ConvertDibDepth(grey, c.compression, c.bits, FALSE, kPaletteHalftone, 0, nullptr);
        GlobalFree(grey);
        ASSERT_NE(stored, nullptr);
        const fs::path path = folder / "depth.bmp";
        ASSERT_TRUE(WriteBmpFile(stored, path.string().c_str(), nullptr));
        // The file now holds the data and this memory belongs to the test, so it is released
        // before the document opens the file.
        GlobalFree(stored);

        CImageDoc doc;
        doc.SetFileType(FILETYPE_BMP);
        ASSERT_TRUE(doc.OnOpenDocument(path.string()));
        doc.SetModifiedFlag(TRUE);
        ASSERT_TRUE(doc.SaveImage(FALSE, 75, FALSE));
        // 99 and 0 match neither case, so values that the reader failed to fill in would be
        // noticed.
        UINT compression = 99;
        int bits = 0;
        HGLOBAL saved = ReadBmpFile(path.string().c_str(), &compression, &bits);
        ASSERT_NE(saved, nullptr);
        // Only the reported depth and compression are needed here; BmpPixel reads the file again
        // for itself.
        GlobalFree(saved);
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(compression, c.compression);
        // Two colours fit the depth: they are kept exactly.
        EXPECT_EQ(BmpPixel(path, 1, 2), RGB(0, 0, 0));
        EXPECT_EQ(BmpPixel(path, 6, 2), RGB(255, 255, 255));
    }
}

namespace {

// The answer of the installed options asker for the tests below.
SaveOptionsRequest g_seen;
// What the user enters: a test sets its fields before it calls AskSaveOptions.
SaveOptionsRequest g_answer;
// FALSE makes the scripted user cancel.
BOOL g_confirm = TRUE;

// Plays the options dialog. It first records the request as offered, even if the answer is a
// cancel, and then either returns FALSE without touching the request or replaces it with the
// scripted answer.
BOOL ScriptedOptions(SaveOptionsRequest& request)
{
    g_seen = request;
    if (!g_confirm)
        return FALSE;
    SaveOptionsRequest answer = g_answer;
    // The format and the presence of sound are facts the document supplies, not choices of the
    // user. They are carried over, because assigning the whole answer would overwrite them.
    answer.saveFormat = request.saveFormat;
    answer.hasSound = request.hasSound;
    request = answer;
    return TRUE;
}

// Installs the scripted dialog and a document with one grey layer, so the tests can call
// AskSaveOptions directly without writing a file.
class SaveOptionsSteps : public DocumentSaving {
protected:
    void SetUp() override
    {
        DocumentSaving::SetUp();
        previous = SetSaveOptionsAsker(&ScriptedOptions);
        // The script variables are globals, so they are reset before each test and no answer
        // carries over from the one before.
        g_confirm = TRUE;
        g_answer = {};
        AddLayer(doc, 40);
    }
    void TearDown() override
    {
        SetSaveOptionsAsker(previous);
        // The current save format is a global as well. Tests set it by hand, because
        // AskSaveOptions takes no format argument, and it is cleared here for whatever runs next.
        SetCurrentSaveFormat(kSaveFormatNone);
        DocumentSaving::TearDown();
    }
    std::string Comment() const
    {
        int size = 0;
        const char* data = static_cast<const char*>(doc.FindMetadataBlock("comment", &size));
        // The string takes the block's full size, so a stored closing zero shows, and a missing
        // block can be told from one that holds an empty text.
        return data ? std::string(data, size) : std::string("(none)");
    }

    SaveOptionsAsker previous = nullptr;
    CImageDoc doc;
};

} // namespace

TEST_F(SaveOptionsSteps, TiffChoicesGiveTheirCompressionNumbers)
{
    SetCurrentSaveFormat(kSaveFormatTiff);
    // These are the values of TIFF's Compression field for no compression, LZW, PackBits, Deflate
    // and JPEG, in the order of the choices 0 to 4.
    const int expected[] = {1, 5, 32773, 32946, 7};
    for (int choice = 0; choice < 5; ++choice) {
        g_answer.compression = choice;
        ASSERT_TRUE(doc.AskSaveOptions(FALSE, 75));
        EXPECT_EQ(g_seen.compression, 0); // always offered from the first choice
        // The chosen position is translated before it is stored: choice 2, for instance, becomes
        // 32773.
        EXPECT_EQ(doc.GetTiffCompression(), expected[choice]);
    }
}

TEST_F(SaveOptionsSteps, JpegQualityProgressiveAndSound)
{
    SetCurrentSaveFormat(kSaveFormatJpeg);
    COptimizeDlg& settings = *doc.GetOptimizeDlg();
    settings.m_nQuality = 33;
    g_answer.quality = 88;
    g_answer.progressive = TRUE;
    g_answer.saveSound = TRUE;
    ASSERT_TRUE(doc.AskSaveOptions(FALSE, 75));
    // The dialog starts from the document's 33 and not from the 75 passed in; the answer of 88
    // then replaces it.
    EXPECT_EQ(g_seen.quality, 33);
    EXPECT_FALSE(g_seen.hasSound);
    EXPECT_EQ(settings.m_nQuality, 88);
    EXPECT_TRUE(settings.m_bProgressive);
    EXPECT_FALSE(doc.GetSoundBlockFlag()); // no "Wave" block: nothing to keep

    const char wave[] = "RIFF";
    doc.AddMetadataBlock(metadata_block_new("Wave", 0, sizeof(wave), wave, 0));
    ASSERT_TRUE(doc.AskSaveOptions(FALSE, 75));
    // The block added above is what makes the dialog offer the sound; the same answer as before
    // now takes effect.
    EXPECT_TRUE(g_seen.hasSound);
    EXPECT_TRUE(doc.GetSoundBlockFlag());
    g_answer.saveSound = FALSE;
    ASSERT_TRUE(doc.AskSaveOptions(FALSE, 75));
    EXPECT_FALSE(doc.GetSoundBlockFlag());
    ASSERT_TRUE(doc.AskSaveOptions(FALSE, 75));
    EXPECT_FALSE(g_seen.saveSound) << "the box starts as the user left it";

    // Emptied so that a call of the asker would leave a mark: it would have recorded the stored
    // quality, which is 88 at this point.
    g_seen = {};
    ASSERT_TRUE(doc.AskSaveOptions(TRUE, 75)); // no dialog: the caller's quality
    EXPECT_EQ(g_seen.quality, 75) << "the asker was not to be asked";
    // The quality passed in is also stored and replaces the 88 from the last dialog.
    EXPECT_EQ(settings.m_nQuality, 75);
    EXPECT_FALSE(doc.GetSoundBlockFlag()) << "a save without the dialog keeps the choice";
}

TEST_F(SaveOptionsSteps, CancelChangesNothing)
{
    COptimizeDlg& settings = *doc.GetOptimizeDlg();
    settings.m_nQuality = 33;
    // Starting values that differ from the scripted answer, so that a cancelled dialog which still
    // stored something would be noticed.
    doc.SetTiffCompression(5);
    g_confirm = FALSE;
    g_answer.comment = "new";
    g_answer.interlace = TRUE;
    for (int format : {kSaveFormatGif, kSaveFormatJpeg, kSaveFormatPng, kSaveFormatTiff}) {
        SetCurrentSaveFormat(format);
        EXPECT_FALSE(doc.AskSaveOptions(FALSE, 75)) << format;
        EXPECT_EQ(settings.m_nQuality, 33);
        EXPECT_FALSE(settings.m_bInterlace);
        EXPECT_EQ(doc.GetTiffCompression(), 5);
        EXPECT_EQ(Comment(), "(none)");
    }
    // A cancelled export writes no file.
    SetCurrentSaveFormat(kSaveFormatNone);
    // The scripted user still cancels, so the export stops at the options and never reaches the
    // writer.
    EXPECT_FALSE(doc.SaveAsPath((folder / "a.png").string(), 9));
    EXPECT_FALSE(fs::exists(folder / "a.png"));
}

TEST_F(SaveOptionsSteps, TheCommentIsStoredWithItsZero)
{
    SetCurrentSaveFormat(kSaveFormatGif);
    g_answer.comment = "";
    ASSERT_TRUE(doc.AskSaveOptions(FALSE, 75));
    EXPECT_EQ(Comment(), "(none)"); // an empty comment makes no block
    g_answer.comment = "hello";
    g_answer.interlace = TRUE;
    ASSERT_TRUE(doc.AskSaveOptions(FALSE, 75));
    // Five letters and the closing zero make six bytes.
    EXPECT_EQ(Comment(), std::string("hello", 6));
    EXPECT_TRUE(doc.GetOptimizeDlg()->m_bInterlace);
    SetCurrentSaveFormat(kSaveFormatTiff);
    g_answer.comment = "";
    ASSERT_TRUE(doc.AskSaveOptions(FALSE, 75));
    // The comment entered for GIF is offered again for TIFF, this time without its zero.
    EXPECT_EQ(g_seen.comment, "hello");
    // The block already exists, so clearing the text leaves one byte, the zero. With no block to
    // begin with, the same empty text created nothing.
    EXPECT_EQ(Comment(), std::string(1, '\0')); // a cleared comment keeps its zero
}
