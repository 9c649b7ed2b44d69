#pragma once
// The modeless "Printing" dialog shown while a job is sent: the document text, the printer
// and a Cancel button that stops the job before its next page or copy; its close box and
// Escape are that Cancel.

#include <memory>
#include <string>

#include "platform/win_types.h"

class PrinterDC;
class QDialog;

class PrintingDlg {
public:
    // Shows the dialog (when the program has windows) and clears the program's abort flag.
    PrintingDlg(const std::string& documentText, const PrinterDC& dc);
    ~PrintingDlg();
    PrintingDlg(const PrintingDlg&) = delete;
    PrintingDlg& operator=(const PrintingDlg&) = delete;

    // The abort procedure: lets waiting events through, so the dialog's Cancel works during
    // printing. FALSE once the user cancelled.
    BOOL Continue();

    // "on <printer> on <port>".
    static std::string PrinterText(const PrinterDC& dc);

private:
    std::unique_ptr<QDialog> m_view;
};
