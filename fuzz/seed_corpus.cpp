// Writes the seed corpus of every fuzz target with our own writers, one small valid file
// each, into the folder named on the command line (one subfolder per reader). The BMP seeds
// in other forms (run-length, bit fields, top-down) come from ImageMagick instead, since our
// writer does not make them.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "adjust/curves.h"
#include "adjust/curves_file.h"
#include "effects/curve_bend.h"
#include "adjust/levels.h"
#include "adjust/levels_file.h"
#include "adjust/settings_text.h"
#include "base/files/FileTypeGroups.h"
#include "document/Channel.h"
#include "document/GuideRecord.h"
#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/TextLayers.h"
#include "document/WorkFile.h"
#include "formats/MetadataBlock.h"
#include "formats/bmp/BmpFile.h"
#include "image/DibImage.h"
#include "image/MetaFile.h"
#include "platform/archive.h"
#include "platform/registry_store.h"
#include "platform/registry_value.h"
#include "res/brush_resources.h"
#include "tools/brush_generated.h"

namespace {

// Folder that receives the whole corpus. main sets it from the command line before the first
// writer runs, and SeedPath builds each path on it, so no writer may run earlier.
std::filesystem::path g_root;

std::filesystem::path SeedPath(const std::string& reader, const std::string& name)
{
    // Done on each call, so that callers which pass the path to a writer of its own, such as
    // WriteBmpFile or SaveToFile, find the reader's folder in place. A folder that already exists
    // is left as it is.
    std::filesystem::create_directories(g_root / reader);
    return g_root / reader / name;
}

void WriteSeed(const std::string& reader, const std::string& name, std::vector<BYTE> bytes)
{
    // The stream is a temporary, so the file is closed when the statement ends. A seed of the same
    // name from an earlier run is replaced.
    std::ofstream(SeedPath(reader, name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::unique_ptr<CDibImage> NewImage(int width, int height, WORD bitCount)
{
    auto image = std::make_unique<CDibImage>();
    image->CreateDIB(width, height, bitCount);
    return image;
}

void WriteImageSeeds()
{
    // A width of 5 leaves every depth with rows that need padding to four bytes in a BMP: 1, 3, 5
    // and 15 bytes of pixels become 4, 4, 8 and 16.
    for (WORD bits : {1, 4, 8, 24}) {
        auto image = NewImage(5, 3, bits);
        CArchive out;
        image->Serialize(out);
        WriteSeed("dib_image", std::to_string(bits) + "bit", out.TakeStoredBytes());
        WriteBmpFile(image->GetHandle(), SeedPath("bmp", std::to_string(bits) + "bit.bmp").c_str(),
                     nullptr);
    }
}

void WriteLayerSeed()
{
    CSprite layer;
    // release() gives up the unique_ptr's hold, so the image is not freed at the end of the
    // statement while the layer still points at it.
    layer.m_pImage = NewImage(4, 3, 24).release();
    layer.AttachImageAtView(nullptr, nullptr);
    layer.SetName("Layer 1");
    CArchive out;
    // Written as an object, class tag included, because the layer target reads it back with
    // ReadObjectOf.
    out.WriteObject(&layer);
    WriteSeed("sprite", "image_layer", out.TakeStoredBytes());

    // A text layer, flat and along a two-point path.
    CSprite text;
    text.SetKind(LAYER_KIND_TEXT);
    text.SetName("Text Layer - Hi");
    LOGFONT font{};
    // A negative height asks for the character height, here 12 units, rather than the height of
    // the whole cell.
    font.lfHeight = -12;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "DejaVu Sans");
    text.SetTextFont(&font);
    text.SetText("Hi");
    text.SetTextAnchor(5, 20);
    // Comes after the font, text and anchor are set, since the layer's picture is made from them.
    FitTextLayer(&text, nullptr);
    CArchive flat;
    flat.WriteObject(&text);
    WriteSeed("sprite", "text_layer", flat.TakeStoredBytes());
    auto* points = new PathPointList;
    // Both anchors have 30 as their second coordinate and lie 60 apart in the first, so the path
    // is a straight line.
    points->AddTail(path_point_new(PATH_POINT_ANCHOR, 0, 30));
    points->AddTail(path_point_new(PATH_POINT_ANCHOR, 60, 30));
    std::unique_ptr<PathRecord, void (*)(PathRecord*)> path(
        path_new(nullptr, 2, points, 0, 0, 0, "line"), path_free);
    text.SetTextPath(path.get(), 2, 0, FALSE);
    // Fitted again because the picture made above was for flat text.
    FitTextLayer(&text, nullptr);
    CArchive curved;
    curved.WriteObject(&text);
    WriteSeed("sprite", "text_on_path", curved.TakeStoredBytes());
}

// A small metafile: its header and one end-of-file record.
std::vector<BYTE> MetaRecords(WORD type)
{
    // Sizes in a metafile count 16-bit words: the header takes 9 and the closing record 3, which
    // gives the total of 12 (24 bytes) and the largest record of 3. A record added here must
    // change both the total and, if longer, the maximum.
    const WORD words[] = {type, 9, 0x0300, 12, 0, 0, 3, 0, 0, 3, 0, 0x0000};
    const BYTE* bytes = reinterpret_cast<const BYTE*>(words);
    return {bytes, bytes + sizeof words};
}

void WriteMetafileSeeds()
{
    WriteSeed("wmf", "plain.wmf", MetaRecords(1));
    PlaceableMetaHeader header{};
    header.key = kPlaceableMetaKey;
    // Left and top stay 0 from the initialiser, so at 1440 units per inch the picture measures 1
    // by 0.5 inch.
    header.right = 1440;
    header.bottom = 720;
    header.unitsPerInch = 1440;
    const BYTE* headerBytes = reinterpret_cast<const BYTE*>(&header);
    std::vector<BYTE> placeable(headerBytes, headerBytes + sizeof header);
    const std::vector<BYTE> records = MetaRecords(2);
    placeable.insert(placeable.end(), records.begin(), records.end());
    WriteSeed("wmf", "placeable.wmf", placeable);

    // An old object layer: kind 3 and the metafile object it carries.
    CMetaFile metafile;
    // Filled directly from the header and records used above, so the layer carries the same
    // picture as placeable.wmf.
    metafile.m_header = header;
    metafile.m_records = records;
    CArchive out;
    // The class tag is spelled out by hand: the new-class marker, schema 0 and the length of the
    // name that follows. The 7 must match "CSprite", which is written without a terminator.
    out << WORD(0xFFFF) << WORD(0) << WORD(7);
    out.Write("CSprite", 7);
    // The kind takes the low 16 bits and the 6 the bits above, so kind 3 is stored as 0x00060003.
    out << std::uint32_t(LAYER_KIND_OBJECT | (6 << 16));
    out.WriteObject(&metafile);
    // 27 integers, 108 bytes, all zero but the fifth (50) and the eighth (100). Only their
    // position tells the reader which field is which, so count and order must stay as they are.
    for (int i = 0; i < 2 + 23 + 2; ++i)
        out << std::int32_t(i == 4 ? 50 : i == 7 ? 100 : 0);
    // Length of the name that follows, again without a terminator.
    out << std::int32_t(6);
    out.Write("Object", 6);
    out << std::int32_t(0);
    WriteSeed("sprite", "object_layer", out.TakeStoredBytes());
}

void WriteChannelSeed()
{
    const BYTE red[3] = {0, 0, 255};
    std::unique_ptr<CChannel> channel(CChannel::NewChannel(6, 4, "Alpha 1", 50, red, nullptr));
    // The rectangle lies inside the 6 by 4 channel and leaves its border alone.
    channel->CombineRect(CHANNEL_OP_ADD, 1, 1, 3, 2);
    CArchive out;
    out.WriteObject(channel.get());
    WriteSeed("channel", "alpha", out.TakeStoredBytes());
}

void WriteRegistrySeed()
{
    const auto path = SeedPath("registry_store", "settings.txt");
    RegistryStore store(path);
    const RegistryPath key{"HKEY_CURRENT_USER", "Software", "Velmora", "Settings"};
    store.CreateKey(key);
    // The number's bytes run from the lowest up: 0x20, 0x03, 0, 0 is 0x320, or 800. The string
    // below carries its own closing zero.
    store.SetValue(key, "Width", {REG_DWORD, {0x20, 0x03, 0, 0}});
    store.SetValue(key, "Name", {REG_SZ, {'a', 'b', 0}});
    store.SetValue(key, "Block", {REG_BINARY, {1, 2, 3, 0xFF}});
}

void WriteSideFileSeed()
{
    // The writer is given only a path, so the groups it writes have to be built first.
    BuildFileTypeGroupsFromStrings();
    WriteFileTypeSideFileTo(SeedPath("file_type_side_file", "catalogue.fbn").string());
}

void WritePaletteSeed()
{
    std::vector<BYTE> triplets;
    // Sixteen entries of three bytes make 48 bytes. The last is 240, 15, 105, so no component
    // wraps past a byte.
    for (int i = 0; i < 16; ++i)
        triplets.insert(triplets.end(), {BYTE(i * 16), BYTE(255 - i * 16), BYTE(i * 7)});
    WriteSeed("raw_palette", "16colours.pal", triplets);
}

// Returns a bare pointer, which the callers below hand to a document through AddLayer,
// SetFloatingLayer or AddTop.
CSprite* NewImageLayer(const char* name, int width, int height, int x, int y)
{
    auto* layer = new CSprite;
    layer->m_pImage = NewImage(width, height, 24).release();
    layer->AttachImageAtView(nullptr, nullptr);
    layer->SetImageOffset(x, y);
    layer->SetName(name);
    return layer;
}

// Three documents: one of each plain part (layer, selection, alpha channel, comment, path,
// guide), one of what the extension block carries (a layer mask with its flags, a linked
// layer, a floating layer below the top, a metadata record), and one with grey pixels
// floating over a layer mask.
void WriteWorkFileSeeds()
{
    const BYTE red[3] = {0, 0, 255};
    {
        CImageDoc doc;
        doc.SetCanvasSize(6, 4);
        doc.AddLayer(NewImageLayer("Layer 1", 6, 4, 0, 0), -1, FALSE, FALSE);
        CChannel* selection = CChannel::NewSelection(6, 4, &doc);
        selection->CombineRect(CHANNEL_OP_ADD, 1, 1, 3, 2);
        doc.SetSelection(selection);
        doc.GetAlphaChannels().push_back(CChannel::NewChannel(6, 4, "Alpha 1", 50, red, &doc));
        // The length of 8 counts the seven letters and the closing zero.
        doc.AddMetadataBlock(metadata_block_new("comment", 1, 8, "comment", METADATA_KIND_BYTES));
        auto* path = new PathRecord;
        path->points = new PathPointList;
        path->points->AddTail(path_point_new(PATH_POINT_ANCHOR, 1.0, 2.0));
        path->name = "Outline";
        doc.GetPathList().push_back(path);
        doc.EnsureGuideList().push_back(new GuideRecord{0, 3, 1});
        WriteSeed("workfile", "small_document.zjw", WriteWorkFileBytes(doc));
    }
    {
        CImageDoc doc;
        doc.SetCanvasSize(6, 4);
        CSprite* base = doc.AddLayer(NewImageLayer("Base", 6, 4, 0, 0), -1, FALSE, FALSE);
        base->m_bLinked = TRUE;
        CSprite* floating = NewImageLayer("Floating", 2, 2, 1, 1);
        // The float target is the base layer's image, so the base has to be in place before this.
        floating->SetFloatTarget(base->GetImage());
        doc.SetFloatingLayer(floating);
        doc.AddLayer(floating, -1, FALSE, FALSE);
        CSprite* masked = NewImageLayer("Masked", 3, 2, 2, 1);
        // The mask has the 3 by 2 size of its layer, not that of the 6 by 4 canvas.
        masked->SetLayerMask(CChannel::NewLayerMask(&doc, 3, 2, "Mask", 50, red, nullptr));
        masked->m_bMaskEnabled = TRUE;
        masked->m_bPositionLocked = TRUE;
        // Added last and on top, which is what leaves the floating layer below the top.
        doc.GetLayerList().AddTop(masked);
        MetadataRecord record{metadata_strdup("APP1"), 4, metadata_bytes_dup("Exif", 4)};
        // The size passed is that of the record structure; the four bytes of "Exif" are counted by
        // the record itself.
        doc.AddMetadataBlock(
            metadata_block_new("APP1", 0, sizeof record, &record, METADATA_KIND_RECORD));
        WriteSeed("workfile", "masks_floating_record.zjw", WriteWorkFileBytes(doc));
    }
    {
        // Grey pixels floating over a layer mask, named by the record that ends the extension.
        CImageDoc doc;
        doc.SetCanvasSize(6, 4);
        doc.SetSelection(CChannel::NewSelection(6, 4, &doc));
        CSprite* base = doc.AddLayer(NewImageLayer("Base", 6, 4, 0, 0), -1, FALSE, FALSE);
        base->AttachMask(base->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
        base->m_bMaskEdited = TRUE;
        doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 1, 1, 2, 2);
        // The source is the mask's image, not the layer's, which makes the floating pixels grey.
        // The mask must be attached and the selection must have its rectangle by now.
        doc.FloatSelection(base->GetLayerMask()->GetImage(), 0, 0, FALSE);
        WriteSeed("workfile", "float_over_mask.zjw", WriteWorkFileBytes(doc));
    }
}

// A version-2 and a version-1 built-in brush, and the default generated brush's file.
void WriteBrushSeeds()
{
    for (const char* name : {"7circle", "5fcircle"}) {
        const BrushResource resource = FindBrushResource(name);
        WriteSeed("brush_resource", name,
                  std::vector<BYTE>(resource.bytes, resource.bytes + resource.size));
    }
    std::unique_ptr<CGBrushGenerated> brush(brush_generated_new(5, 0, 0, 1));
    // The brush writes its own file, so it gets a path from SeedPath instead of going through
    // WriteSeed.
    brush->SaveToFile(SeedPath("generated_brush", "default.br").c_str());
}

// The default levels and curves files, and ones with changed values, as saved (CR LF).
void WriteAdjustmentSeeds()
{
    const auto write_text = [](const std::string& reader, const std::string& name,
                               const std::string& text) {
        // The line ends are converted here, just before writing, so the seeds match files saved by
        // the program.
        const std::string bytes = settings_text_crlf(text);
        WriteSeed(reader, name, std::vector<BYTE>(bytes.begin(), bytes.end()));
    };
    std::unique_ptr<LevelsState, decltype(&levels_state_free)> levels(levels_state_new(0),
                                                                      levels_state_free);
    write_text("levels", "default.lev", levels_write_file(levels.get()));
    // Changes the state already written as the default, so the two seeds differ only in these
    // entries. In entry 4 the output range runs backwards, from 255 down to 0.
    levels->low_input[1] = 30;
    levels->gamma[2] = 2.5;
    levels->low_output[4] = 255;
    levels->high_output[4] = 0;
    write_text("levels", "changed.lev", levels_write_file(levels.get()));

    std::unique_ptr<CurvesState, decltype(&curves_state_free)> curves(curves_state_new(),
                                                                      curves_state_free);
    write_text("curves", "default.cuv", curves_write_file(curves.get()));
    // Curve 1 is lifted at one point, taking 128 to 192. Curve 3 gets ends at (0, 255) and (255,
    // 0), so it falls where a plain curve rises.
    curves->points[1][8] = {128, 192};
    curves->points[3][0] = {0, 255};
    curves->points[3][16] = {255, 0};
    write_text("curves", "changed.cuv", curves_write_file(curves.get()));
}

// The initial Warp point file and one with bent outlines, as saved (CR LF).
void WriteWarpPointSeeds()
{
    const auto write_text = [](const std::string& name, const std::string& text) {
        // Unlike the levels and curves text, this goes out as it comes, with no conversion of line
        // ends.
        WriteSeed("curve_bend_points", name, std::vector<BYTE>(text.begin(), text.end()));
    };
    CurveBendState state;
    write_text("initial.pnt", curve_bend_points_text(state));
    // The first coordinate is the point's index over 16 (8/16 = 0.5, and 4/16 = 0.25 below).
    state.points[0][8][0] = 0.5;
    state.points[0][8][1] = 0.6;
    state.points[1][4][0] = 0.25;
    state.points[1][4][1] = 0.1;
    // The calculation takes its outline from currentOutline, so each changed outline is selected
    // before its own call.
    state.currentOutline = 0;
    curve_bend_calculate_curve(state, 255, 255, TRUE);
    state.currentOutline = 1;
    curve_bend_calculate_curve(state, 255, 255, TRUE);
    write_text("bent.pnt", curve_bend_points_text(state));
}

} // namespace

// Needs exactly one argument, the target folder; otherwise it returns 2 and writes nothing.
int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    g_root = argv[1];
    WriteImageSeeds();
    WriteLayerSeed();
    WriteMetafileSeeds();
    WriteChannelSeed();
    WriteRegistrySeed();
    WriteSideFileSeed();
    WritePaletteSeed();
    WriteWorkFileSeeds();
    WriteBrushSeeds();
    WriteAdjustmentSeeds();
    WriteWarpPointSeeds();
    return 0;
}
