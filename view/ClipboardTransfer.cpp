/*
 * Moves an image between the program and the desktop clipboard. Copying serializes the image into
 * a private record, then adds PNG, BMP and Qt image forms made from one BMP rendering. Reading
 * takes only the private record and rebuilds an image from it.
 */
#include "view/ClipboardTransfer.h"

#include <memory>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "image/DibImage.h"
#include "platform/archive.h"
#include "platform/global_memory.h"

namespace {

// The BMP file image of `image`; empty when it cannot be made.
QByteArray BmpBytes(const CDibImage& image)
{
    // The block belongs to this function: it is freed below even when locking fails, and the bytes
    // are then empty.
    HGLOBAL block = image.ToBmpMemory();
    if (!block)
        return QByteArray();
    QByteArray bytes;
    if (const void* data = GlobalLock(block)) {
        bytes =
            QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(GlobalSize(block)));
        GlobalUnlock(block);
    }
    GlobalFree(block);
    return bytes;
}

} // namespace

bool CopyImageToClipboard(CDibImage* image)
{
    if (!image)
        return false;
    CArchive archive;
    image->Serialize(archive);
    if (!archive.IsOk())
        return false;
    const std::vector<BYTE>& record = archive.GetStoredBytes();
    auto data = std::make_unique<QMimeData>();
    data->setData(kPrivateImageMimeType, QByteArray(reinterpret_cast<const char*>(record.data()),
                                                    static_cast<qsizetype>(record.size())));

    // Owns the flattened copy, if one is made, until the pictures are encoded. A 32-bit image with
    // alpha is flattened; an 8-bit one with alpha is used as it is.
    std::unique_ptr<CDibImage> flattened;
    const CDibImage* picture = image;
    if (image->HasAlpha() && image->GetBitCount() > 8) {
        flattened.reset(image->CreateFlattenedCopy());
        picture = flattened.get();
    }
    // From here failures are tolerated: without a flattened copy or a readable BMP, the clipboard
    // still gets the private record and the result is true.
    if (picture) {
        const QByteArray bmp = BmpBytes(*picture);
        QImage shown;
        if (!bmp.isEmpty() && shown.loadFromData(bmp, "BMP")) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            shown.save(&buffer, "PNG");
            data->setData("image/png", png);
            data->setData("image/bmp", bmp);
            data->setImageData(shown);
        }
    }
    // The clipboard takes ownership of the data object, hence the release.
    QGuiApplication::clipboard()->setMimeData(data.release());
    return true;
}

CDibImage* ReadClipboardImage(const QMimeData* data, CImageDoc* doc)
{
    if (!data || !data->hasFormat(kPrivateImageMimeType))
        return nullptr;
    const QByteArray bytes = data->data(kPrivateImageMimeType);
    // The archive reads from `bytes`, a named local so that its storage outlives the reading.
    CArchive archive(reinterpret_cast<const BYTE*>(bytes.constData()),
                     static_cast<std::size_t>(bytes.size()));
    auto image = std::make_unique<CDibImage>();
    image->Serialize(archive);
    // A record can be read without error and still yield no bitmap, so both are checked. On
    // failure the unique_ptr deletes the partial image.
    if (!archive.IsOk() || !image->GetHandle())
        return nullptr;
    image->SetDocument(doc);
    return image.release();
}

CDibImage* ReadDesktopClipboardImage(CImageDoc* doc)
{
    return ReadClipboardImage(QGuiApplication::clipboard()->mimeData(), doc);
}

bool ClipboardHasPrivateImage()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(kPrivateImageMimeType);
}
