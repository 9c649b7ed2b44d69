/*
 * Moves a document to and from work-file form by running CImageDoc::Serialize over an archive,
 * either in memory or directly on a file. FileSink and FileSource connect the archive to the file
 * classes and only borrow the file, so it has to outlive them. Both ways of reading go through
 * ReadDocument, which empties the document before filling it.
 */
#include "document/WorkFile.h"

#include "base/files/FileReader.h"
#include "base/files/ReplacingFile.h"
#include "document/ImageDoc.h"
#include "platform/archive.h"
#include "platform/message_box.h"
#include "res/document_strings.h"

namespace {
// The archive writes into the new file as it goes, and reads straight from the file, so a
// document's pixels are never held a second time in the archive's memory.
class FileSink : public ArchiveSink {
public:
    explicit FileSink(ReplacingFile& file) : m_file(file) {}
    bool Put(const BYTE* data, std::size_t size) override { return m_file.Write(data, size); }

private:
    ReplacingFile& m_file;
};

class FileSource : public ArchiveSource {
public:
    explicit FileSource(FileReader& file) : m_file(file) {}
    std::size_t Get(BYTE* data, std::size_t size) override { return m_file.Read(data, size); }

private:
    FileReader& m_file;
};

BOOL ReadDocument(CImageDoc& doc, CArchive& in)
{
    doc.DeleteContents();
    doc.Serialize(in);
    return in.IsOk();
}
} // namespace

std::vector<BYTE> WriteWorkFileBytes(CImageDoc& doc)
{
    CArchive out;
    doc.Serialize(out);
    return out.IsOk() ? out.TakeStoredBytes() : std::vector<BYTE>();
}

BOOL ReadWorkFileBytes(CImageDoc& doc, const BYTE* data, std::size_t size)
{
    CArchive in(data, size);
    return ReadDocument(doc, in);
}

BOOL SaveWorkFile(CImageDoc& doc, const std::string& path)
{
    ReplacingFile file(path);
    if (!file.IsOpen())
        return FALSE;
    FileSink sink(file);
    CArchive out(sink);
    doc.Serialize(out);
    // The order matters: Flush hands over what the archive still holds, an archive that wrote
    // nothing counts as a failure, and only then may Commit replace the old file.
    return out.Flush() && out.GetPosition() > 0 && file.Commit();
}

BOOL LoadWorkFile(CImageDoc& doc, const std::string& path)
{
    FileReader file(path);
    // The document is emptied on this path too, since ReadDocument is not reached.
    if (!file.IsOpen() || file.Size() > kMaxWorkFileBytes) {
        doc.DeleteContents();
        AfxMessageBox(IDS_FAILED_TO_OPEN_DOC, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    FileSource source(file);
    CArchive in(source, file.Size());
    return ReadDocument(doc, in);
}
