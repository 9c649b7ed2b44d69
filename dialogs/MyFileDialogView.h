#pragma once
// The program's file dialog on screen: the toolkit's own (not the desktop's) file dialog, so
// that the name box can follow the file type, as a thin view over MyFileDialog.

#include <QFileDialog>

#include "dialogs/MyFileDialog.h"

class QLineEdit;

class MyFileDialogView : public QFileDialog {
public:
    // Set up from `dlg`: mode, title, folder, name, filters and the chosen filter; the name
    // already follows that filter.
    explicit MyFileDialogView(MyFileDialog& dlg, QWidget* parent = nullptr);

    // The box the user types the file name into; null if the toolkit has none.
    QLineEdit* NameBox() const;
    // Hands the user's paths and filter to the dialog's logic after the dialog was accepted.
    void TakeChoice();

private:
    // The filter (counted from 0) that the toolkit names `filter`; -1 for none.
    int FilterIndexOf(const QString& filter) const;
    // The file type is now the filter at `filterIndex` (counted from 0).
    void OnTypeChange(int filterIndex);

    MyFileDialog& m_dlg;
};
