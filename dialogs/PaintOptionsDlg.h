#pragma once
// A painting tool's options page run as a modal dialog, outside the tool options bar. The
// page writes each change to the settings as it does on the bar; OK takes its fields in,
// Cancel writes back the values the dialog opened with.

#include <memory>
#include <string>

#include <QDialog>

#include "tooloptions/PageSettings.h"

class SettingsToolPage;

class PaintOptionsDlg : public QDialog {
public:
    PaintOptionsDlg(std::unique_ptr<SettingsToolPage> page, QWidget* parent);

    SettingsToolPage& Page() const { return *m_page; }

    void accept() override;
    void reject() override;

private:
    // A child window, deleted with this member before the dialog deletes its other children.
    std::unique_ptr<SettingsToolPage> m_page;
    PageSettings m_opening;
};

// The options page of view tool `viewTool` (the airbrush, paint brush or eraser) as a modal
// dialog: IDOK or IDCANCEL, 0 for any other tool.
int RunPaintOptionsDialog(int viewTool);
