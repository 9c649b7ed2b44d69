// The document commands that work on its file as a whole: print, send by mail and the
// camera information of the file.

#include <filesystem>

#include "base/files/FileQueries.h"
#include "document/CommandLock.h"
#include "document/DocumentServices.h"
#include "document/ImageDoc.h"
#include "document/PaperComposite.h"
#include "formats/exif/ImageInfoBox.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "res/file_type_codes.h"
#include "res/print_strings.h"

DocumentServices& TheDocumentServices()
{
    static DocumentServices services;
    return services;
}

void CImageDoc::RegisterFileCommands()
{
    OnCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    OnUpdateCommand(ID_FILE_PRINT, [this](CCmdUI* ui) {
        const DocumentServices& services = TheDocumentServices();
        if (!IsCommandLocked(ui))
            ui->Enable((IsImageMode() || IsOptimizedMode()) && services.runPrintSheet &&
                       services.printImage);
    });
    OnCommand(ID_FILE_SEND_MAIL, [this] { OnSendMail(); });
    OnUpdateCommand(ID_FILE_SEND_MAIL, [](CCmdUI* ui) {
        if (!IsCommandLocked(ui))
            ui->Enable(TheDocumentServices().sendFilesByMail != nullptr);
    });
    OnCommand(ID_FILE_EXIF_INFORMATION,
              [this] { ShowImageInfo(GetPathName().c_str(), WORD(GetFileType())); });
    OnUpdateCommand(ID_FILE_EXIF_INFORMATION, [this](CCmdUI* ui) {
        if (!IsCommandLocked(ui))
            ui->Enable(GetFileType() == FILETYPE_RAW);
    });
}

void CImageDoc::OnFilePrint()
{
    const DocumentServices& services = TheDocumentServices();
    if (!services.runPrintSheet || !services.printImage || !services.runPrintSheet())
        return;
    if (const PaperImage paper = CompositeOnPaper(*this))
        services.printImage(paper->GetHandle(), GetPathName().c_str());
}

BOOL CImageDoc::SaveForMail()
{
    // A new image's path is its title, not a file.
    const std::string& path = GetPathName();
    const bool onDisk = std::filesystem::path(path).is_absolute() && GetPathKind(path) != 0;
    if (!onDisk)
        return SaveAs();
    if (!IsModified())
        return TRUE;
    switch (AfxMessageBox(IDS_ASK_SAVE_MODIFIED_FILE, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        // A save that fails would mail the old file as if it were the new one.
        return SaveImage(FALSE, 75, FALSE);
    case IDNO:
        return TRUE; // the file as last saved
    default:
        return FALSE;
    }
}

void CImageDoc::OnSendMail()
{
    const DocumentServices& services = TheDocumentServices();
    if (!services.sendFilesByMail || !SaveForMail())
        return;
    services.sendFilesByMail({GetPathName()});
}
