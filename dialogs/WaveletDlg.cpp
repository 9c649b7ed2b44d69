/*
 * Checks the layer count typed in the wavelet dialog and hands an accepted one to the effect that
 * asks for it. OnOK runs the text through the shared data exchange by way of an adapter that holds
 * just that text, so no window is needed here. The registered asker opens the dialog and reads
 * m_nNumber after IDOK.
 */
#include "dialogs/WaveletDlg.h"

#include "base/settings/profile.h"
#include "dialogs/DataExchange.h"
#include "effects/effect_dialogs.h"
#include "platform/message_box.h"
#include "res/command_ids.h"

namespace {
constexpr int kNumberEdit = 1306;
constexpr int kMinScales = 1;
constexpr int kMaxScales = 20;

// The one edit the exchange reads.
class NumberEdit : public DataExchangeControls {
public:
    explicit NumberEdit(std::string text) : m_text(std::move(text)) {}
    std::string GetItemText(int) const override { return m_text; }
    void SetItemText(int, const std::string& text) override { m_text = text; }
    int GetCheck(int) const override { return 0; }
    void SetCheck(int, int) override {}
    int GetRadioIndex(int) const override { return -1; }
    void SetRadioIndex(int, int) override {}
    int GetListIndex(int) const override { return -1; }
    void SetListIndex(int, int) override {}
    void FocusItem(int) override {}

private:
    std::string m_text;
};
} // namespace

CWaveletDlg::CWaveletDlg(HWND parent)
    : m_nNumber(GetProfileInt("wavelet", "number", 5)), m_pParent(parent)
{
}

BOOL CWaveletDlg::OnOK(const std::string& editText)
{
    NumberEdit edit(editText);
    CDataExchange dx(edit, TRUE);
    // The exchange works on a copy, so a rejected text leaves m_nNumber as it was.
    int number = m_nNumber;
    dx.Int(kNumberEdit, number, kMinScales, kMaxScales);
    if (dx.Succeeded()) {
        m_nNumber = number;
        return TRUE;
    }
    // A number of 0 or less is named as such after the range message.
    long long typed = 0;
    try {
        // std::stoll throws on text with no leading number and on one too large for long long;
        // neither gets the second message.
        typed = std::stoll(editText);
    } catch (...) {
        return FALSE;
    }
    if (typed <= 0)
        AfxMessageBox("Invalid number!");
    return FALSE;
}

void RegisterWaveletDialog()
{
    SetWaveletScalesAsker([](int& scales) {
        CWaveletDlg dlg;
        // A cancel leaves the caller's scales untouched.
        if (dlg.DoModal() != IDOK)
            return false;
        scales = dlg.m_nNumber;
        return true;
    });
}
