/*
 * Declares a window that holds the controls and a reference to the dialog object, which owns the
 * values and the rules. The accessors hand out the controls themselves, so a caller can read or
 * drive them directly.
 */
#pragma once
// The New Image dialog on screen: a thin Qt view over CNewImageDlg.

#include <array>

#include <QDialog>

#include "dialogs/NewImageDlg.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class NewImageDlgView : public QDialog {
public:
    explicit NewImageDlgView(CNewImageDlg& dlg, QWidget* parent = nullptr);

    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* WidthEdit() const { return m_width; }
    QLineEdit* HeightEdit() const { return m_height; }
    QLineEdit* ResolutionEdit() const { return m_resolution; }
    QComboBox* WidthUnitBox() const { return m_widthUnit; }
    QComboBox* HeightUnitBox() const { return m_heightUnit; }
    QComboBox* ResolutionUnitBox() const { return m_resolutionUnit; }
    // `content` is a CNewImageDlg::Content value and must be 0 to 3; it indexes the array without
    // a check.
    QRadioButton* ContentButton(int content) const { return m_content[static_cast<size_t>(content)]; }

    // OK: closes only when the dialog's logic takes the values.
    void accept() override;

private:
    // Copies the dialog's three texts into the edits, replacing what they show.
    void ShowTexts();

    // Not owned: the dialog object must outlive the window.
    CNewImageDlg& m_dlg;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QLineEdit* m_resolution = nullptr;
    QComboBox* m_widthUnit = nullptr;
    QComboBox* m_heightUnit = nullptr;
    QComboBox* m_resolutionUnit = nullptr;
    std::array<QRadioButton*, 4> m_content{};
};
