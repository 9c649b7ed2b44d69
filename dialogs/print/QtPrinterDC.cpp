/*
 * Connects the program's printing to Qt by registering a factory for printer contexts and a
 * handler for the setup dialog, both working on one shared QPrinter. A context borrows that
 * printer and draws through its own painter, which StartDoc opens and EndDoc, AbortDoc or the
 * destructor closes. StartPage has to come before the drawing of each page, because it is what
 * moves on to a new sheet. While the painter is inactive, as after a failed StartDoc, the drawing
 * calls return without effect and StartPage reports FALSE.
 */
#include "dialogs/print/QtPrinterDC.h"

#include <memory>

#include <QApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "dialogs/print/PrinterDC.h"

namespace {

// Shared by the contexts, the setup dialog and SetPrintToFile, so a choice made in one place holds
// for the jobs that follow.
std::unique_ptr<QPrinter> g_printer;

QPrinter& ThePrinter()
{
    // Created on first use because a QPrinter needs the application object to exist.
    // HighResolution makes the device pixels, and so the values of GetDeviceCaps, follow the
    // printer and not the screen.
    if (!g_printer)
        g_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *g_printer;
}

bool HasPrinter(const QPrinter& printer)
{
    // Without a print system Qt falls back to PDF, which needs a file to go anywhere.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return !printer.printerName().isEmpty();
}

// The pixels of a packed DIB as an image, rows in memory order (bottom row first).
QImage WrapDibRows(const BITMAPINFO* info, const void* bits)
{
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int width = h.biWidth;
    const int height = std::abs(h.biHeight);
    // DIB rows are padded to whole 32-bit words: 10 pixels of 24 bits are 240 bits, (240 + 31) /
    // 32 = 8 words, so 32 bytes with 2 of padding.
    const int stride = ((width * h.biBitCount + 31) / 32) * 4;
    const auto* data = static_cast<const uchar*>(bits);
    QList<QRgb> colours;
    if (h.biBitCount <= 8) {
        // A zero biClrUsed stands for a full table, for example 16 entries at 4 bits.
        const int count = h.biClrUsed ? int(h.biClrUsed) : 1 << h.biBitCount;
        for (int i = 0; i < count; ++i) {
            const RGBQUAD& q = info->bmiColors[i];
            colours.push_back(qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue));
        }
    }
    switch (h.biBitCount) {
    case 1: {
        // This constructor wraps the caller's memory without copying it, as in the other cases
        // except 4 bits, so `bits` must stay valid as long as the image is used.
        QImage image(data, width, height, stride, QImage::Format_Mono);
        image.setColorTable(colours);
        return image;
    }
    case 4: {
        // QImage has no 4-bit format, so each pixel is widened to a byte of its own. The high half
        // of a source byte is the left pixel: 0x3A gives 3 at even x and 10 at odd x.
        QImage image(width, height, QImage::Format_Indexed8);
        image.setColorTable(colours);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uchar byte = data[y * stride + x / 2];
                image.scanLine(y)[x] = x % 2 ? byte & 0x0F : byte >> 4;
            }
        return image;
    }
    case 8: {
        QImage image(data, width, height, stride, QImage::Format_Indexed8);
        image.setColorTable(colours);
        return image;
    }
    case 16: return QImage(data, width, height, stride, QImage::Format_RGB555);
    case 24: return QImage(data, width, height, stride, QImage::Format_BGR888);
    case 32: return QImage(data, width, height, stride, QImage::Format_RGB32);
    // Other depths give a null image, which StretchDIBits takes as nothing to draw.
    default: return {};
    }
}

class QtPrinterDC : public PrinterDC {
public:
    // Only a reference is kept, so the context must be gone before RemoveDesktopPrinting destroys
    // the printer.
    explicit QtPrinterDC(QPrinter& printer) : m_printer(printer) {}
    ~QtPrinterDC() override
    {
        if (m_painter.isActive())
            m_painter.end();
    }

    int GetDeviceCaps(int index) const override
    {
        // The paper is the whole sheet and the page its part inside the margins; the differences
        // of their corners are the physical offsets.
        const QRect paper = m_printer.paperRect(QPrinter::DevicePixel).toRect();
        const QRect page = m_printer.pageRect(QPrinter::DevicePixel).toRect();
        switch (index) {
        case LOGPIXELSX: return m_printer.logicalDpiX();
        case LOGPIXELSY: return m_printer.logicalDpiY();
        case PHYSICALWIDTH: return paper.width();
        case PHYSICALHEIGHT: return paper.height();
        case PHYSICALOFFSETX: return page.left() - paper.left();
        case PHYSICALOFFSETY: return page.top() - paper.top();
        case HORZRES: return page.width();
        case VERTRES: return page.height();
        default: return 0;
        }
    }
    int GetOrientation() const override
    {
        return m_printer.pageLayout().orientation() == QPageLayout::Landscape
                   ? kOrientationLandscape
                   : kOrientationPortrait;
    }
    std::string DeviceName() const override
    {
        return m_printer.outputFormat() == QPrinter::PdfFormat
                   ? std::string("PDF")
                   : m_printer.printerName().toStdString();
    }
    std::string PortName() const override
    {
        return m_printer.outputFileName().toStdString();
    }

    BOOL StartDoc(const std::string& documentName) override
    {
        // The name has to be set before begin(), which opens the job.
        m_printer.setDocName(QString::fromStdString(documentName));
        m_firstPage = true;
        return m_painter.begin(&m_printer);
    }
    BOOL StartPage() override
    {
        if (!m_painter.isActive())
            return FALSE;
        // The job starts on its first page; every later one is a new sheet.
        const bool ok = m_firstPage || m_printer.newPage();
        m_firstPage = false;
        return ok;
    }
    // There is nothing to finish here: the sheet is completed by the next StartPage or by EndDoc.
    BOOL EndPage() override { return m_painter.isActive(); }
    BOOL EndDoc() override { return m_painter.isActive() && m_painter.end(); }
    void AbortDoc() override
    {
        // The abort comes while the job is still open; ending the painter first would complete the
        // job.
        m_printer.abort();
        if (m_painter.isActive())
            m_painter.end();
    }

    void StretchDIBits(const RECT& dest, int srcX, int srcY, int srcWidth, int srcHeight,
                       const BITMAPINFO* info, const void* bits) override
    {
        // Copying a part and flipping it puts the picture's top row first. With srcY 1 and
        // srcHeight 2, memory rows 1 and 2 are taken and row 2 ends up on top.
        const QImage rows = WrapDibRows(info, bits);
        if (rows.isNull() || !m_painter.isActive())
            return;
        // Bottom-up rows: the source y from the bottom is the row in memory.
        const QImage part = rows.copy(srcX, srcY, srcWidth, srcHeight).mirrored(false, true);
        m_painter.drawImage(QRect(dest.left, dest.top, dest.right - dest.left,
                                  dest.bottom - dest.top),
                            part);
    }
    void BitBlt(const RECT& dest, const BYTE* pixels, int width, int height, int stride) override
    {
        if (!m_painter.isActive())
            return;
        // These rows are already top-down, so no flip is needed, and RGB32 ignores the fourth byte
        // of each pixel.
        const QImage page(pixels, width, height, stride, QImage::Format_RGB32);
        m_painter.drawImage(QRect(dest.left, dest.top, dest.right - dest.left,
                                  dest.bottom - dest.top),
                            page);
    }
    void DrawText(const std::string& text, const RECT& band, UINT format) override
    {
        if (!m_painter.isActive())
            return;
        // Text is centred vertically whatever the format says. DT_LEFT is zero and can't be
        // tested, so left is what remains when neither other flag is set.
        int flags = Qt::AlignVCenter;
        flags |= (format & DT_CENTER) ? Qt::AlignHCenter
                                      : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
        m_painter.setPen(Qt::black);
        m_painter.drawText(QRect(band.left, band.top, band.right - band.left,
                                 band.bottom - band.top),
                           flags, QString::fromStdString(text));
    }
    void DrawLine(int x1, int y1, int x2, int y2) override
    {
        if (!m_painter.isActive())
            return;
        // A pen of width 0 is cosmetic: the line is one device pixel wide under any scaling.
        m_painter.setPen(QPen(Qt::black, 0));
        m_painter.drawLine(x1, y1, x2, y2);
    }

private:
    QPrinter& m_printer;
    QPainter m_painter;
    // True from StartDoc until the first StartPage, when begin() has already supplied the sheet
    // and newPage() would leave a blank one.
    bool m_firstPage = true;
};

} // namespace

void InstallDesktopPrinting()
{
    SetPrinterDCFactory([]() -> std::unique_ptr<PrinterDC> {
        QPrinter& printer = ThePrinter();
        if (!HasPrinter(printer))
            return nullptr;
        return std::make_unique<QtPrinterDC>(printer);
    });
    SetPrinterSetupHandler([]() -> BOOL {
        QPrintDialog dialog(&ThePrinter(), QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    });
}

void RemoveDesktopPrinting()
{
    // Both hooks are removed before the printer, since either one would create it again through
    // ThePrinter.
    SetPrinterDCFactory(nullptr);
    SetPrinterSetupHandler(nullptr);
    g_printer.reset();
}

void SetPrintToFile(const std::string& pdfPath)
{
    QPrinter& printer = ThePrinter();
    if (pdfPath.empty()) {
        // The name is cleared as well as the format, because a native printer with a file name
        // still prints to that file.
        printer.setOutputFileName({});
        printer.setOutputFormat(QPrinter::NativeFormat);
        return;
    }
    // Setting the format explicitly gives a PDF even when the path has another extension.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdfPath));
}
