/*
 * Decodes pictures built into the program and draws whole BMP files centred in an area.
 * DrawResourceBitmap looks the bytes up by id and hands them to DrawBmpFile, which checks the
 * sizes and the header on a copy of its own before it paints, so a refusal leaves the painter
 * untouched.
 */
#include "spare/resource_bitmaps.h"

#include <cstring>
#include <vector>

#include <QPainter>

#include "image/dib.h"
#include "res/built_in_pictures.h"

QImage LoadResourceBitmap(UINT id)
{
    // PNG is tried before JPEG, so an id present as both yields the PNG.
    for (const char* type : {kPictureTypePng, kPictureTypeJpeg})
        if (const BuiltInPicture picture = FindBuiltInPicture(id, type); picture.bytes)
            return QImage::fromData(picture.bytes, int(picture.size));
    return QImage();
}

BOOL DrawBmpFile(QPainter& painter, const BYTE* file, std::size_t available, DWORD fileSize,
                 int areaWidth, int areaHeight, const RECT* fillRect, COLORREF fillColor)
{
    constexpr std::size_t kFileHeader = sizeof(BITMAPFILEHEADER);
    // The size must exceed both headers together, so the header fields read below lie inside the
    // copy.
    if (!file || fileSize <= kFileHeader + sizeof(BITMAPINFOHEADER) || fileSize > available)
        return FALSE;
    // The bitmap after the file header, with a colour count of 0 made the full 256.
    std::vector<BYTE> bytes(file, file + fileSize);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(bytes.data() + kFileHeader);
    // The shift gives 2 to the power of the bit count: 4 bits make 256 >> 4 = 16 colours.
    if (header->biBitCount <= 8 && header->biClrUsed == 0)
        header->biClrUsed = 256u >> (8 - header->biBitCount);
    if (!dib_validate(bytes.data() + kFileHeader, fileSize - kFileHeader))
        return FALSE;
    const QImage bitmap = QImage::fromData(bytes.data(), int(fileSize), "BMP");
    if (bitmap.isNull())
        return FALSE;
    if (fillRect)
        painter.fillRect(fillRect->left, fillRect->top, RectWidth(*fillRect), RectHeight(*fillRect),
                         QColor(GetRValue(fillColor), GetGValue(fillColor), GetBValue(fillColor)));
    // An area 100 wide and a bitmap 40 wide give x = 30.
    const int x = areaWidth && areaWidth > bitmap.width() ? (areaWidth - bitmap.width()) / 2 : 0;
    const int y =
        areaHeight && areaHeight > bitmap.height() ? (areaHeight - bitmap.height()) / 2 : 0;
    painter.drawImage(x, y, bitmap);
    return TRUE;
}

BOOL DrawResourceBitmap(QPainter& painter, UINT id, DWORD fileSize, int areaWidth, int areaHeight,
                        const RECT* fillRect, COLORREF fillColor)
{
    const BuiltInPicture resource = FindBuiltInPicture(id, kResourceTypeBmpFile);
    return resource.bytes && DrawBmpFile(painter, resource.bytes, resource.size, fileSize,
                                         areaWidth, areaHeight, fillRect, fillColor);
}
