#pragma once
// A small modeless window that holds one status control: a "Cancel" button beside a
// progress bar, for an operation that shows its progress in a window of its own.

#include <QDialog>

#include "controls/StatusControl.h"

// The window's frame styles: a caption, a system menu and a minimise box.
inline constexpr DWORD kStatusDlgStyle = 0x80CA0000;
inline constexpr UINT IDC_STATUS_CONTROL = 512;

class CStatusDlg : public QDialog {
public:
    explicit CStatusDlg(DWORD extraStyle = 0);
    ~CStatusDlg() override;

    // Makes the window under `parent` with `title` and its status control with the bar's
    // style, block count and text. FALSE when the window exists already.
    BOOL Create(QWidget* parent, const QString& title, DWORD barStyle, int blockCount, const QString& text);
    // The window is modeless only: nothing is shown.
    int DoModal() { return -1; }

    CStatusControlRef GetStatus() const { return m_status; }
    void StartRange(int count, StatusRange* range);
    void Reset();
    void SetCancelled();
    int IsCancelled() const;

    DWORD TemplateStyle() const { return m_templateStyle; }

private:
    void OnInitDialog();

    DWORD m_templateStyle;
    bool m_created = false;
    CStatusControlRef m_status;
};
