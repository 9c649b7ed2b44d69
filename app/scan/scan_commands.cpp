#include "app/scan/scan_commands.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QSpinBox>

#include "app/commands/new_image_request.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ZentroApp.h"
#include "document/CommandLock.h"
#include "image/dib.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "res/file_type_codes.h"

namespace {

constexpr char kScanFormatNotSupported[] = "Scan format is not supported";
constexpr char kNoScannerFound[] =
    "No scanner was found. Check that it is connected and switched on.";

int ChooseDevice(QWidget* parent, const std::vector<std::string>& devices)
{
    QStringList names;
    for (const std::string& device : devices)
        names << QString::fromStdString(device);
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parent, QStringLiteral("Select Source"),
                                                 QStringLiteral("Source:"), names, 0, false, &ok);
    return ok ? int(names.indexOf(chosen)) : -1;
}

// Our own scan settings dialog: mode, resolution and paper source.
bool AskScanSettings(QWidget* parent, ScanSettings& settings)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Acquire"));
    auto* form = new QFormLayout(&dialog);
    auto* mode = new QComboBox;
    mode->setObjectName(QStringLiteral("mode"));
    mode->addItems({QStringLiteral("Color"), QStringLiteral("Gray"), QStringLiteral("Lineart")});
    mode->setCurrentText(QString::fromStdString(settings.mode));
    auto* resolution = new QSpinBox;
    resolution->setObjectName(QStringLiteral("resolution"));
    resolution->setRange(25, 2400);
    resolution->setValue(settings.resolution);
    auto* source = new QComboBox;
    source->setObjectName(QStringLiteral("source"));
    source->addItems({QString(), QStringLiteral("Flatbed"),
                      QStringLiteral("Automatic Document Feeder")});
    form->addRow(QStringLiteral("Mode:"), mode);
    form->addRow(QStringLiteral("Resolution (dpi):"), resolution);
    form->addRow(QStringLiteral("Source:"), source);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings.mode = mode->currentText().toStdString();
    settings.resolution = resolution->value();
    settings.source = source->currentText().toStdString();
    return true;
}

} // namespace

FrameScanner::FrameScanner(CMainFrame* frame, std::unique_ptr<ScanBackend> backend)
    : QObject(frame), CTwain(std::move(backend))
{
    chooseSource = [frame](const std::vector<std::string>& devices) {
        return ChooseDevice(frame, devices);
    };
    askSettings = [frame](ScanSettings& settings) { return AskScanSettings(frame, settings); };
}

void FrameScanner::OnScannedImage(HGLOBAL dib)
{
    CZentroApp* app = AfxGetApp();
    if (!g_pProgramState || !app)
        return;
    g_pProgramState->openFilterIndex = kOpenFromClipboardOrScanner;
    HGLOBAL copy = dib_duplicate(dib);
    if (!copy)
        return;
    SIZE size{};
    {
        auto* bytes = static_cast<BYTE*>(GlobalLock(copy));
        size = {dib_width(bytes), dib_height(bytes)};
        GlobalUnlock(copy);
    }
    FillClipboardImageRequest(*g_pProgramState, size, UntitledTitle(app->TakeUntitledNumber()));
    g_pProgramState->currentFileType = FILETYPE_JPEG;
    g_pProgramState->imageParams.newImageSource = copy;
    app->NewImageDocument();
    // A document that failed before taking the block leaves it here.
    if (HGLOBAL left = g_pProgramState->imageParams.newImageSource) {
        g_pProgramState->imageParams.newImageSource = nullptr;
        GlobalFree(left);
    }
}

void FrameScanner::OnUnsupportedFrame()
{
    if (g_pProgramState)
        g_pProgramState->openFilterIndex = kOpenFromClipboardOrScanner;
    AfxMessageBox(kScanFormatNotSupported, MB_OK);
}

void FrameScanner::OnNoScanner()
{
    AfxMessageBox(kNoScannerFound, MB_OK | MB_ICONINFORMATION);
}

void InstallScanCommands(CMainFrame* frame)
{
    auto* scanner = new FrameScanner(frame, NewSaneBackend());
    scanner->InitSourceManager();
    frame->OnCommand(ID_FILE_SELECT_SOURCE, [scanner] { scanner->ChooseSource(); });
    frame->OnUpdateCommand(ID_FILE_SELECT_SOURCE, [scanner](CCmdUI* ui) {
        ui->Enable(!IsCommandLocked() && scanner->IsDriverLoaded());
    });
    frame->OnCommand(ID_FILE_ACQUIRE, [scanner] { scanner->AcquireImages(-1); });
    frame->OnUpdateCommand(ID_FILE_ACQUIRE, [scanner](CCmdUI* ui) {
        ui->Enable(!IsCommandLocked() && scanner->IsSourceSelected());
    });
}

FrameScanner* ScannerOf(CMainFrame* frame)
{
    return frame ? frame->findChild<FrameScanner*>() : nullptr;
}
