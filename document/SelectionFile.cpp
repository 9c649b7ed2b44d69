/*
 * Turns a channel into archive bytes and back, and moves those bytes to and from disk for the
 * document. Saving serialises fully in memory before the path is touched, so an object that fails
 * to serialise leaves an existing file alone. Loading reads the whole file within the size limit,
 * then parses it.
 */
#include "document/SelectionFile.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/files/FileContents.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "platform/archive.h"

std::vector<BYTE> WriteSelectionBytes(const CObject* object)
{
    CArchive ar;
    ar.WriteObject(object);
    if (!ar.IsOk())
        return {};
    return ar.TakeStoredBytes();
}

CChannel* ReadSelectionBytes(const BYTE* data, std::size_t size, CImageDoc* doc)
{
    if (size == 0)
        return nullptr;
    CArchive ar(data, size);
    // Owned here until the last check passes, so a rejected channel is freed on the early return.
    std::unique_ptr<CChannel> channel(ar.ReadOwnedObjectOf<CChannel>());
    if (!ar.IsOk() || !channel || !channel->GetImage())
        return nullptr;
    channel->SetDocument(doc);
    channel->GetImage()->SetOwnerKind(kOwnerChannel);
    return channel.release();
}

BOOL CImageDoc::SaveObjectToFile(const char* path, CObject* object)
{
    const std::vector<BYTE> bytes = WriteSelectionBytes(object);
    return !bytes.empty() &&
           WriteFileContents(
               path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

CChannel* CImageDoc::LoadChannelFromFile(const char* path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::string contents;
    // The error is tested as well because file_size reports failure as the largest value.
    if (error || size > kMaxSelectionFileBytes ||
        !ReadFileContents(path, kMaxSelectionFileBytes, contents))
        return nullptr;
    return ReadSelectionBytes(reinterpret_cast<const BYTE*>(contents.data()), contents.size(),
                              this);
}
