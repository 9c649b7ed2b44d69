/*
 * Keeps one value per slider row and passes each change to the derived dialog's Apply methods,
 * while resets travel back to the window as zeros.
 */
#include "spare/AdjustSliderDlg.h"

#include <algorithm>

// m_values takes its size from m_layout, which is declared first and therefore already filled.
CAdjustSliderDlg::CAdjustSliderDlg(AdjustSliderLayout layout)
    : m_layout(std::move(layout)), m_values(m_layout.rows.size(), 0)
{
}

void CAdjustSliderDlg::OnValueChange(int row, int value)
{
    const SliderRow& r = m_layout.rows[row];
    // With a range of -100 to 100, 150 is stored and applied as 100.
    value = std::clamp(value, r.min, r.max);
    m_values[row] = value;
    ApplyValue(row, value);
}

void CAdjustSliderDlg::OnComboChange(int index)
{
    m_comboIndex = index;
    ShowZeros();
    ApplyCombo(index);
}

void CAdjustSliderDlg::OnCheck(bool on)
{
    ApplyCheck(on);
}

void CAdjustSliderDlg::Hide()
{
    if (m_pWindow)
        m_pWindow->HideWindow();
}

void CAdjustSliderDlg::ResetValues()
{
    ShowZeros();
}

void CAdjustSliderDlg::ShowZeros()
{
    std::fill(m_values.begin(), m_values.end(), 0);
    if (m_pWindow)
        for (std::size_t row = 0; row < m_values.size(); ++row)
            m_pWindow->ShowValue(static_cast<int>(row), 0);
}
