#include "document/WorkFile.h"

#include <filesystem>
#include <string_view>

#include "base/files/FileContents.h"
#include "document/ImageDoc.h"
#include "platform/archive.h"
#include "platform/message_box.h"
#include "res/document_strings.h"

std::vector<BYTE> WriteWorkFileBytes(CImageDoc& doc)
{
    CArchive out;
    doc.Serialize(out);
    return out.IsOk() ? out.TakeStoredBytes() : std::vector<BYTE>();
}

BOOL ReadWorkFileBytes(CImageDoc& doc, const BYTE* data, std::size_t size)
{
    doc.DeleteContents();
    CArchive in(data, size);
    doc.Serialize(in);
    return in.IsOk();
}

BOOL SaveWorkFile(CImageDoc& doc, const std::string& path)
{
    const std::vector<BYTE> bytes = WriteWorkFileBytes(doc);
    return !bytes.empty() &&
           WriteFileContents(
               path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

BOOL LoadWorkFile(CImageDoc& doc, const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::string contents;
    if (error || size > kMaxWorkFileBytes || !ReadFileContents(path, kMaxWorkFileBytes, contents)) {
        doc.DeleteContents();
        AfxMessageBox(IDS_FAILED_TO_OPEN_DOC, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    return ReadWorkFileBytes(doc, reinterpret_cast<const BYTE*>(contents.data()), contents.size());
}
