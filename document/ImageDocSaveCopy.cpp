// Saving a document as a copy under a free name: what a batch run writes beside its sources
// or into a target folder.

#include "base/files/DataFolders.h"
#include "base/text/path_parts.h"
#include "document/DocumentPalettes.h"
#include "document/ImageDoc.h"
#include "document/ImageDocSave.h"
#include "document/PathNames.h"

namespace {
// The document takes `path`, made free, and is written there.
BOOL SaveUnder(CImageDoc& doc, const std::string& path, int quality, BOOL quiet)
{
    doc.SetPathName(path_make_unique_file_name(path), !quiet);
    if (HWND tray = FindDocumentPalette(DocumentPalette::Tray, true); tray && !quiet)
        SendMessage(tray, WM_DOC_CHANGED);
    return doc.SaveImage(TRUE, quality, quiet);
}
} // namespace

std::string CImageDoc::ChangeExtensionForFormat(const std::string& path) const
{
    return RemoveFileExtension(path) + "." + SaveExtensionOfFormat(GetCurrentSaveFormat());
}

BOOL CImageDoc::SaveCopy(int quality, BOOL quiet)
{
    return SaveUnder(*this, GetPathName(), quality, quiet);
}

BOOL CImageDoc::SaveCopyToFolder(const std::string& folder, int quality, BOOL quiet)
{
    if (!CreateFolderPath(folder))
        return FALSE;
    std::string path = folder;
    if (path.back() != '/' && path.back() != '\\')
        path += '/';
    return SaveUnder(*this, path + GetFileNamePart(GetPathName()), quality, quiet);
}
