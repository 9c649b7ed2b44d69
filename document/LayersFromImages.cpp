/*
 * Creates layers from images, converts pixels between grey and colour, and loads, duplicates,
 * resizes, scales and trims a layer's picture. The copying work runs through a few private
 * helpers: one makes a blank image of matching depth, one resamples, and one moves pixels across
 * while changing depth. Layer methods build the replacement image completely before touching the
 * layer, so running out of memory leaves the old picture in place. They then either give the old
 * image object to an undo step and install the new one, or put the new contents into the same
 * object. A layer's mask follows each canvas resize or scale, so that it stays aligned with the
 * pixels.
 */
#include "document/LayersFromImages.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "base/files/FileTypeDetect.h"
#include "base/state/frame_globals.h"
#include "base/state/program_state.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/UndoKinds.h"
#include "document/float_target_work.h"
#include "formats/ImportImage.h"
#include "image/DibImage.h"
#include "image/DibImageCopy.h"
#include "image/ops/op_frame.h"
#include "pixel/pixel_region.h"
#include "pixel/pixel_region_scale.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/channel_strings.h"
#include "res/file_type_codes.h"
#include "res/image_strings.h"
#include "res/layer_strings.h"

namespace {

// A zeroed width x height image of `like`'s depth and colours, with an alpha plane of
// `alpha` where `like` has one; null when memory is short.
std::unique_ptr<CDibImage> NewImageLike(const CDibImage& like, int width, int height, BYTE alpha)
{
    auto image = std::make_unique<CDibImage>();
    // The alpha value matters only where the caller does not overwrite the plane: scaling passes
    // 255 and then writes the whole target, while a canvas resize passes 0 so that the added area
    // is transparent.
    if (!create_image_like(like, *image, width, height))
        return nullptr;
    if (like.HasAlpha() && !image->CreateAlpha(alpha))
        return nullptr;
    return image;
}

// The whole source resampled into the whole target; both have the same depth and alpha.
bool ScaleInto(const CDibImage& source, CDibImage& target, int interpolation)
{
    // Both regions span their full images, so the scale factor is simply the ratio of the two
    // sizes. The const_cast is there because a region attaches through a non-const pointer; the
    // source is the side read from.
    PixelRegion from, to;
    pixel_region_attach_image(&from, const_cast<CDibImage*>(&source), 0, 0, source.GetWidth(),
                              source.GetHeight(), false);
    pixel_region_attach_image(&to, &target, 0, 0, target.GetWidth(), target.GetHeight(), true);
    return pixel_region_scale(&from, &to, interpolation);
}

// The pixel kind of an image as a conversion code: colour, colour with alpha, grey, grey
// with alpha; -1 for depths other than 8 and 24 bits.
int PixelKind(const CDibImage& image)
{
    // Adding alpha to the base code relies on each alpha code following directly after its plain
    // one. The result is also a column of kConversionTakesPixels, so the four codes have to stay 0
    // to 3 in table order.
    const int alpha = image.HasAlpha() ? 1 : 0;
    switch (image.GetBitCount()) {
    case 24:
        return LAYER_CONVERT_COLOUR + alpha;
    case 8:
        return LAYER_CONVERT_GREY + alpha;
    default:
        return -1;
    }
}

// Whether a conversion (row) takes pixels from a source kind (column); where it does not the
// new image stays blank. Grey takes the grey of every kind: a piece of a mask or a channel,
// copied with its alpha, pastes its own values onto a mask or a channel.
constexpr bool kConversionTakesPixels[4][4] = {
    {true, false, false, false},
    {true, true, true, true},
    {true, true, true, true},
    {true, true, true, true},
};

// Bytes come in blue, green, red order. The weights add up to 1 and 0.5 rounds to nearest: pure
// green gives 0.7152 * 255 = 182.4, stored as 182, and white stays 255.
BYTE GreyOf(const BYTE* bgr)
{
    return static_cast<BYTE>(0.2126 * bgr[2] + 0.7152 * bgr[1] + 0.0722 * bgr[0] + 0.5);
}

// The source's pixels into a target of the same size, converting between colour and grey;
// alpha goes over where both have it (the target's own plane stays otherwise).
bool TransferPixels(const CDibImage& source, CDibImage& target)
{
    // Callers must make sure that the sizes match and that both depths are 8 or 24 bits, because
    // nothing is checked here. An 8-bit byte is taken as the grey value itself; no palette is
    // consulted.
    LockedBits from(source);
    LockedBits to(target);
    if (!from || !to)
        return false;
    const int width = source.GetWidth(), height = source.GetHeight();
    const int sourceBytes = source.GetBitCount() / 8, targetBytes = target.GetBitCount() / 8;
    for (int y = 0; y < height; ++y) {
        const BYTE* in = from.Row(y);
        BYTE* out = to.Row(y);
        if (sourceBytes == targetBytes) {
            // Copying row by row and only width * bytes leaves any row padding alone, and lets the
            // two images differ in row layout.
            std::memcpy(out, in, static_cast<std::size_t>(width) * sourceBytes);
        } else if (sourceBytes == 3) {
            for (int x = 0; x < width; ++x, in += 3)
                out[x] = GreyOf(in);
        } else {
            for (int x = 0; x < width; ++x, out += 3)
                out[0] = out[1] = out[2] = in[x];
        }
    }
    if (source.HasAlpha() && target.HasAlpha())
        std::memcpy(target.GetAlphaPlane(), source.GetAlphaPlane(),
                    static_cast<std::size_t>(width) * height);
    return true;
}

// The new image of a layer takes its place: document, owner and shown flag.
void AdoptAsLayerImage(CDibImage& image, const CDibImage& old, CSprite* layer, CImageDoc* doc)
{
    // The offset is not carried over, because the callers differ on it: a scale sets a new one, a
    // change to colour copies the old one, and a canvas resize moves the layer afterwards.
    image.SetDocument(doc);
    image.SetOwnerLayer(layer);
    image.SetVisible(old.IsVisible());
}

} // namespace

// Expects an 8-bit image. The pixels may start unset because TransferPixels writes each of them,
// and the alpha plane of 255 is replaced by the source's own. The result has no document, owner or
// offset assigned here, so the caller must put it in place.
std::unique_ptr<CDibImage> ColourImageOf(const CDibImage& grey)
{
    auto colour = std::make_unique<CDibImage>();
    if (!colour->CreateDIB(grey.GetWidth(), grey.GetHeight(), 24, nullptr,
                           CDibImage::NewPixels::Unset)) {
        AfxMessageBox(IDS_IMAGE_LOW_MEMORY, MB_OK);
        return nullptr;
    }
    if (grey.HasAlpha() && !colour->CreateAlpha(255))
        return nullptr;
    if (!TransferPixels(grey, *colour)) {
        AfxMessageBox(IDS_IMAGE_LOW_MEMORY, MB_OK);
        return nullptr;
    }
    return colour;
}

// The two unnamed parameters are ignored. The source must not be null; a size of zero or less, or
// a depth other than 8 or 24 bits, gives null. The caller owns the returned copy.
CDibImage* CreateScaledImageCopy(const CDibImage* source, int width, int height, int, int,
                                 int interpolation)
{
    const int bitCount = source->GetBitCount();
    if (width <= 0 || height <= 0 || (bitCount != 8 && bitCount != 24) || source->GetWidth() <= 0 ||
        source->GetHeight() <= 0)
        return nullptr;
    std::unique_ptr<CDibImage> copy = NewImageLike(*source, width, height, 255);
    if (!copy || !ScaleInto(*source, *copy, interpolation))
        return nullptr;
    return copy.release();
}

// A null image gives a layer without a picture. The image is handed over to the layer, so the
// caller must not free it. placeAtView is only tested for null here, to choose how the image is
// placed. Without a document the name is not used, as there is no stack to make it unique in.
CSprite* CreateLayerFromImage(HWND view, CDibImage* image, const char* name, int opacity,
                              int blendMode, const BYTE* placeAtView, CImageDoc* doc)
{
    auto* layer = new CSprite;
    if (image) {
        if (placeAtView)
            layer->ReplaceImageAtView(image, view, doc);
        else
            layer->ReplaceImage(image, view, doc);
    }
    layer->StoreBlendMode(blendMode);
    layer->StoreOpacity(opacity);
    if (doc)
        layer->SetName(MakeUniqueLayerName(doc, name ? name : ""));
    return layer;
}

// Returns null when the source is missing, the conversion code is out of range or memory is short.
// The fraction of the opacity is dropped, so 99.9 becomes 99.
CSprite* CreateConvertedLayer(const CDibImage* source, CImageDoc* doc, int conversion,
                              const char* name, double opacity, int blendMode)
{
    if (!source || conversion < LAYER_CONVERT_COLOUR || conversion > LAYER_CONVERT_GREY_ALPHA)
        return nullptr;
    const int width = source->GetWidth(), height = source->GetHeight();
    auto image = std::make_unique<CDibImage>();
    const bool grey = conversion >= LAYER_CONVERT_GREY;
    if (!(grey ? image->CreateGrayDIB(width, height) : image->CreateDIB(width, height, 24)))
        return nullptr;
    const bool alpha =
        conversion == LAYER_CONVERT_COLOUR_ALPHA || conversion == LAYER_CONVERT_GREY_ALPHA;
    if (alpha && !image->CreateAlpha(255))
        return nullptr;
    const int kind = PixelKind(*source);
    // The kind is tested first because -1 would index outside the table. A pair the table refuses
    // is no failure: plain colour from a source with alpha (row 0, column 1) still yields a layer,
    // only a blank one.
    if (kind >= 0 && kConversionTakesPixels[conversion][kind] && !TransferPixels(*source, *image))
        return nullptr;
    HWND view = doc ? doc->GetImageView() : nullptr;
    return CreateLayerFromImage(view, image.release(), name, static_cast<int>(opacity), blendMode,
                                nullptr, doc);
}

// Fills an image the caller already has, and refuses with FALSE, before writing anything, unless
// the target is 8-bit and of the same size. Neither pointer may be null.
BOOL LumaToGrayImage(const CDibImage* src, CDibImage* dst)
{
    if ((src->GetBitCount() != 24 && src->GetBitCount() != 8) || dst->GetBitCount() != 8 ||
        src->GetWidth() != dst->GetWidth() || src->GetHeight() != dst->GetHeight())
        return FALSE;
    return TransferPixels(*src, *dst);
}

// Works for 8-bit sources too, which are copied unchanged. The new image joins the source's
// document but gets no owner layer here, and the caller owns it.
CDibImage* ConvertImageToGray(const CDibImage* image)
{
    if (!image || PixelKind(*image) < 0)
        return nullptr;
    auto grey = std::make_unique<CDibImage>();
    if (!grey->CreateGrayDIB(image->GetWidth(), image->GetHeight()))
        return nullptr;
    grey->SetDocument(image->GetDocument());
    if (!TransferPixels(*image, *grey))
        return nullptr;
    return grey.release();
}

namespace {
// Names the copy "<name> Copy" (unique in the document) and gives pixels without alpha an
// opaque plane when asked.
CSprite* finish_duplicate(CSprite* copy, const CSprite& source, BOOL opaqueAlpha)
{
    std::string name = source.GetName() + " " + LoadResString(IDS_CHANNEL_COPY_SUFFIX);
    if (CImageDoc* doc = source.GetDocument())
        name = MakeUniqueLayerName(doc, name);
    copy->SetName(name);
    CDibImage* pixels = copy->GetImage();
    if (opaqueAlpha && pixels && !pixels->HasAlpha())
        pixels->CreateAlpha(255);
    return copy;
}
} // namespace

// The two duplicating methods differ only in the constructor they call; the name and the opaque
// alpha plane are settled in finish_duplicate for both.
CSprite* CSprite::DuplicateLayer(BOOL opaqueAlpha) const
{
    return finish_duplicate(new CSprite(*this), *this, opaqueAlpha);
}

CSprite* CSprite::DuplicateLayerUnset(BOOL opaqueAlpha) const
{
    return finish_duplicate(new CSprite(*this, true), *this, opaqueAlpha);
}

LayerFileContents ReadLayerFile(const char* path)
{
    // Asking for a file is the window side's part; an empty path loads nothing.
    if (!path || !*path || !g_pProgramState)
        return {};
    // The detected type comes back through the program state, not as a return value, so it has to
    // be read right after this call.
    DetectFileTypeFromExtension(path);
    const WORD type = g_pProgramState->currentFileType;
    if (type < 200 || type > 299)
        return {};
    auto image = std::make_unique<CDibImage>();
    const LRESULT result = image->LoadFile(path, type, 1);
    // The result is either a small code or a pointer: 0 is a failure the user is told about, 2
    // ends quietly, 1 means a single picture, and anything else is the address of an ImportImage.
    // Both 0 and 2 must be ruled out before the cast below.
    if (result == 0) {
        AfxMessageBox(IDS_LAYER_LOAD_FAILED, MB_OK);
        return {};
    }
    if (result == 2)
        return {};
    LayerFileContents contents;
    contents.picture = std::move(image);
    if (result != 1)
        contents.layered.reset(reinterpret_cast<ImportImage*>(result));
    // Short memory fails the file here, before anything enters the document.
    if (!WidenImportToColour(*contents.picture, contents.layered.get()))
        return {};
    return contents;
}

// Needs contents that hold a picture, which LoadImageFile checks first. The old image is deleted,
// not kept for undo. Layered contents are released to the document only when there is one;
// otherwise they are freed with the parameter.
void CSprite::TakeLayerFile(LayerFileContents contents, HWND view)
{
    delete m_pImage;
    m_pImage = contents.picture.release();
    // Without a view the image joins the layer's own document.
    AttachImageAtOrigin(view, m_pDoc);
    // A layered file: this layer is its bottom layer, the document takes the others.
    if (contents.layered && m_pDoc) {
        m_pDoc->AddImportLayers(contents.layered.release(), this);
        m_pDoc->UpdateAll();
    }
}

BOOL CSprite::LoadImageFile(const char* path, HWND view, int)
{
    // The old image stays until the new one has loaded, so a failed load loses nothing.
    LayerFileContents contents = ReadLayerFile(path);
    if (!contents)
        return FALSE;
    TakeLayerFile(std::move(contents), view);
    return TRUE;
}

// Gives the layer a width x height canvas with the old pixels starting at (offsetX, offsetY) in
// it, then moves the layer back by the same offset so the picture stays where it was. Areas the
// old pixels don't reach are transparent, or take the fill colour when the image has no alpha.
void CSprite::ResizeLayerCanvas(int width, int height, int offsetX, int offsetY, COLORREF fill,
                                BOOL recordUndo)
{
    if (!m_pImage || width <= 0 || height <= 0)
        return;
    int oldX, oldY;
    m_pImage->GetOffset(oldX, oldY);
    // Effect layers keep their pixels whole: they only move.
    if (m_strName.find(LoadResString(IDS_LAYER_DROP_SHADOW)) != std::string::npos) {
        m_pImage->SetOffset(oldX + offsetX, oldY + offsetY);
        return;
    }
    const int oldWidth = m_pImage->GetWidth(), oldHeight = m_pImage->GetHeight();
    // Clips the old picture to the new canvas. With an old width of 50, a new width of 100 and
    // offsetX -20, the target runs from 0 to 30 and reading starts at column 20. With offsetX 80
    // it runs from 80 to 100 and reading starts at 0.
    const int toX1 = offsetX < 0 ? 0 : std::min(width, offsetX);
    const int toX2 = offsetX + oldWidth < 0 ? 0 : std::min(width, offsetX + oldWidth);
    const int toY1 = offsetY < 0 ? 0 : std::min(height, offsetY);
    const int toY2 = offsetY + oldHeight < 0 ? 0 : std::min(height, offsetY + oldHeight);
    const int fromX = offsetX < 1 ? -offsetX : 0, fromY = offsetY < 1 ? -offsetY : 0;

    std::unique_ptr<CDibImage> resized = NewImageLike(*m_pImage, width, height, 0);
    if (!resized)
        return;
    if (!resized->HasAlpha())
        resized->FillRect(0, 0, width, height, fill);
    // The clipped area is empty when the old picture falls wholly outside the new canvas; the new
    // image then keeps just its blank or filled pixels.
    if (toX2 > toX1 && toY2 > toY1) {
        LockedBits from(*m_pImage);
        LockedBits to(*resized);
        if (!from || !to)
            return;
        copy_image_block(*m_pImage, from.get(), fromX, fromY, *resized, to.get(), toX1, toY1,
                         toX2 - toX1, toY2 - toY1);
    }
    // The old area has to be invalidated while m_pImage still has its old size and position; the
    // new area follows at the end.
    m_pImage->InvalidateRect(0, 0, oldWidth, oldHeight);
    if (recordUndo && m_pDoc) {
        AdoptAsLayerImage(*resized, *m_pImage, this, m_pDoc);
        m_pDoc->RecordLayerImageUndo(new LayerImageUndo{this, m_pImage}, IDS_UNDO_LAYER_RESIZE);
        m_pImage = resized.release();
    } else {
        // Without an undo step the image object stays the same and only its contents change, so
        // pointers to it remain valid.
        m_pImage->TakeFrom(resized.get());
    }
    MoveTo(oldX - offsetX, oldY - offsetY);
    if (m_pMask) {
        m_pMask->ResizeCanvas(width, height, offsetX, offsetY, TRUE);
        if (CDibImage* mask = m_pMask->GetImage())
            mask->SetOffset(oldX - offsetX, oldY - offsetY);
    }
    OnChanged();
    m_pImage->InvalidateRect(0, 0, width, height);
}

// The layer's position serves as the offset: a layer at x = 30 gets its pixels at column 30 of a
// canvas-sized image and itself moves to 0.
void CSprite::ResizeToCanvas(BOOL recordUndo)
{
    if (!m_pDoc)
        return;
    if (recordUndo)
        m_pDoc->BeginUndoGroup(IDS_UNDO_LAYER_RESIZE_TO_IMAGE);
    {
        // The braces end floatWork before the undo group closes, so whatever it does on leaving
        // still falls inside the group.
        const FloatTargetWork floatWork(*m_pDoc, recordUndo);
        int x, y;
        GetPosition(&x, &y);
        ResizeLayerCanvas(m_pDoc->GetWidth(), m_pDoc->GetHeight(), x, y, g_backgroundColor,
                          recordUndo);
    }
    if (recordUndo)
        m_pDoc->EndUndoGroup(IDS_UNDO_LAYER_RESIZE_TO_IMAGE);
}

// Takes the final size and position, not factors. Undo is recorded whenever the layer has a
// document; the step then holds the old image, and without a document it is deleted here.
void CSprite::ScaleLayer(int width, int height, int x, int y, int interpolation)
{
    if (!m_pImage || width <= 0 || height <= 0)
        return;
    std::unique_ptr<CDibImage> scaled = NewImageLike(*m_pImage, width, height, 255);
    // A scale that cannot run leaves the layer as it was.
    if (!scaled || !ScaleInto(*m_pImage, *scaled, interpolation))
        return;
    m_pImage->InvalidateRect(0, 0, m_pImage->GetWidth(), m_pImage->GetHeight());
    AdoptAsLayerImage(*scaled, *m_pImage, this, m_pDoc);
    // A new image starts without the layer's position, so it is set before the swap; the mask gets
    // the same one below.
    scaled->SetOffset(x, y);
    if (m_pDoc)
        m_pDoc->RecordLayerImageUndo(new LayerImageUndo{this, m_pImage}, IDS_UNDO_LAYER_RESIZE);
    else
        delete m_pImage;
    m_pImage = scaled.release();
    if (m_pMask) {
        m_pMask->Scale(width, height, interpolation);
        if (CDibImage* mask = m_pMask->GetImage())
            mask->SetOffset(x, y);
    }
    OnChanged();
    m_pImage->InvalidateRect(0, 0, width, height);
}

BOOL CSprite::ScaleLayerBy(double fx, double fy, int interpolation)
{
    if (fx == 0 || fy == 0)
        return FALSE;
    // Adding 0.5 rounds to the nearest pixel: 101 * 0.5 + 0.5 gives 51. A layer 100 wide scaled by
    // 0.001 gives 0.6, which becomes 0, and the scale is refused.
    const int width = static_cast<int>(fx * GetWidth() + 0.5);
    const int height = static_cast<int>(fy * GetHeight() + 0.5);
    if (width == 0 || height == 0)
        return FALSE;
    int x, y;
    GetPosition(&x, &y);
    ScaleLayer(width, height, static_cast<int>(fx * x + 0.5), static_cast<int>(fy * y + 0.5),
               interpolation);
    return TRUE;
}

void CSprite::ScaleLayerTo(int width, int height, BOOL centred, int interpolation)
{
    const int oldWidth = GetWidth(), oldHeight = GetHeight();
    if (width == 0 || height == 0 || oldWidth == 0 || oldHeight == 0)
        return;
    int x, y;
    GetPosition(&x, &y);
    // Centred keeps the middle in place: at x = 10, going from 100 to 50 wide moves the layer to
    // 10 + 25 = 35. Otherwise the position scales along, to 10 * 50 / 100 = 5, multiplied in 64
    // bits so that the product cannot overflow.
    if (centred) {
        x = static_cast<int>(x + (oldWidth - width) / 2.0);
        y = static_cast<int>(y + (oldHeight - height) / 2.0);
    } else {
        x = static_cast<int>(static_cast<long long>(x) * width / oldWidth);
        y = static_cast<int>(static_cast<long long>(y) * height / oldHeight);
    }
    ScaleLayer(width, height, x, y, interpolation);
}

// Tells beforehand whether the layer would round away to nothing. A layer 1 pixel wide on a canvas
// going from 1000 to 400 gives 0.4 + 0.5, cut to 0, so FALSE; going to 500 it just reaches 1.
BOOL CSprite::CanScaleWithCanvas(int canvasWidth, int canvasHeight) const
{
    if (!m_pDoc || m_pDoc->GetWidth() <= 0 || m_pDoc->GetHeight() <= 0)
        return FALSE;
    const int width =
        static_cast<int>(static_cast<double>(GetWidth()) * canvasWidth / m_pDoc->GetWidth() + 0.5);
    const int height = static_cast<int>(
        static_cast<double>(GetHeight()) * canvasHeight / m_pDoc->GetHeight() + 0.5);
    return width != 0 && height != 0;
}

// TRUE means the image needs no widening or has been widened; depths other than 8 bits pass
// untouched. On FALSE the image is unchanged.
BOOL WidenImageToColour(CDibImage& image)
{
    if (image.GetBitCount() != 8)
        return TRUE;
    std::unique_ptr<CDibImage> colour = ColourImageOf(image);
    if (!colour)
        return FALSE;
    // The same image object: whoever holds it keeps a valid pointer.
    image.TakeFrom(colour.get());
    // A preview cached from the grey pixels no longer matches.
    image.m_bPreviewCacheValid = FALSE;
    return TRUE;
}

// Stops at the first failure, with earlier images already widened, so a caller must drop the whole
// import on FALSE, as ReadLayerFile does.
BOOL WidenImportToColour(CDibImage& first, const ImportImage* import)
{
    if (!WidenImageToColour(first))
        return FALSE;
    if (import && import->layers)
        for (const ImportLayer* layer : *import->layers)
            if (layer->pixels && !WidenImageToColour(*layer->pixels))
                return FALSE;
    return TRUE;
}

// The colour image is made before the layer changes, so FALSE leaves the layer as it was.
// undoNameId counts only when a step is recorded.
BOOL CSprite::WidenToColour(BOOL recordUndo, UINT undoNameId)
{
    if (!m_pImage || m_pImage->GetBitCount() != 8)
        return TRUE;
    std::unique_ptr<CDibImage> colour = ColourImageOf(*m_pImage);
    if (!colour)
        return FALSE;
    TakeColourImage(std::move(colour), recordUndo, undoNameId);
    return TRUE;
}

// Needs a layer that has an image, and takes ownership of the colour one. Without undo, the object
// passed in is freed on return, after its contents have gone into the layer's own image.
void CSprite::TakeColourImage(std::unique_ptr<CDibImage> colour, BOOL recordUndo, UINT undoNameId)
{
    if (recordUndo && m_pDoc) {
        int x, y;
        // The colour image is a separate object without the layer's position, so without this copy
        // the layer would jump on the canvas.
        m_pImage->GetOffset(x, y);
        colour->SetOffset(x, y);
        AdoptAsLayerImage(*colour, *m_pImage, this, m_pDoc);
        // The old image object lives on in the step only.
        m_pDoc->RecordLayerImageUndo(new LayerImageUndo{this, m_pImage}, undoNameId);
        m_pImage = colour.release();
    } else {
        // The same image object: whoever holds it keeps a valid pointer.
        m_pImage->TakeFrom(colour.get());
    }
    m_pImage->m_bPreviewCacheValid = FALSE;
    OnChanged();
}

BOOL CSprite::TrimToOpaqueArea(UINT undoNameId)
{
    if (!m_pImage || !m_pDoc)
        return FALSE;
    CDibImage* trimmed = CropImageToOpaqueArea(m_pImage, 0);
    // Null or the same pointer back means there is nothing to swap, and recording a step then
    // would leave the layer and the step holding one image. FALSE therefore means that the layer
    // is unchanged.
    if (!trimmed || trimmed == m_pImage)
        return FALSE;
    m_pImage->InvalidateRect(0, 0, m_pImage->GetWidth(), m_pImage->GetHeight());
    AdoptAsLayerImage(*trimmed, *m_pImage, this, m_pDoc);
    // The old image stays with the step: the steps recorded on it before still undo.
    m_pDoc->RecordLayerImageUndo(new LayerImageUndo{this, m_pImage}, undoNameId);
    m_pImage = trimmed;
    OnChanged();
    m_pImage->InvalidateRect(0, 0, m_pImage->GetWidth(), m_pImage->GetHeight());
    return TRUE;
}
