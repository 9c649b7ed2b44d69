/*
 * Moves values between dialog variables and controls in the direction m_bSaveAndValidate gives:
 * into the variable when set, into the control when not. The numeric calls also check what was
 * typed, and a failed check goes through Fail, which marks the exchange as failed, shows a message
 * and focuses the control, leaving the variable unchanged. Text, Check, Radio and ListIndex share
 * Transfer, which checks nothing.
 */
#include "dialogs/DataExchange.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/data_exchange_strings.h"

namespace {

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The whole text as an integer; false for anything else, also for values beyond a long.
bool ParseInteger(const std::string& text, long long& value)
{
    const std::string t = Trimmed(text);
    if (t.empty())
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so it is zeroed first. The end pointer
    // must reach the terminator: "12" passes, while "12 px" and "12.5" fail.
    errno = 0;
    value = std::strtoll(t.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

bool ParseReal(const std::string& text, double& value)
{
    const std::string t = Trimmed(text);
    if (t.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(t.c_str(), &end);
    // "inf" and "nan" are no numbers a dialog can work with.
    return errno == 0 && *end == '\0' && std::isfinite(value);
}

std::string RangeMessage(long long min, long long max)
{
    std::string text = LoadResString(IDS_PARSE_INT_RANGE);
    auto put = [&text](const char* mark, long long v) {
        // A text without the mark stays as it is; otherwise the mark's two characters give way to
        // the number, so with 0 and 100 "%1" becomes "0" and "%2" becomes "100".
        const auto at = text.find(mark);
        if (at != std::string::npos)
            text.replace(at, 2, std::to_string(v));
    };
    put("%1", min);
    put("%2", max);
    return text;
}

} // namespace

void CDataExchange::Fail(int id, const std::string& message)
{
    m_failed = true;
    AfxMessageBox(message, MB_OK | MB_ICONWARNING);
    m_controls.FocusItem(id);
}

void CDataExchange::Int(int id, int& value, int min, int max)
{
    Integer(id, value, min, max, true);
}

void CDataExchange::IntRange(int id, int value, int min, int max)
{
    // Checks a value the caller already holds, and only when saving; it neither reads the control
    // nor changes the value.
    if (Skip() || !m_bSaveAndValidate)
        return;
    if (value < min || value > max)
        Fail(id, RangeMessage(min, max));
}

void CDataExchange::UInt(int id, int& value, int min, int max)
{
    Integer(id, value, min, max, false);
}

void CDataExchange::Integer(int id, int& value, int min, int max, bool signedText)
{
    if (Skip())
        return;
    if (!m_bSaveAndValidate) {
        m_controls.SetItemText(id, std::to_string(value));
        return;
    }
    long long typed = 0;
    // The sign is tested before the range, so -5 in an unsigned field gets the IDS_PARSE_UINT text
    // and not the range message.
    if (!ParseInteger(m_controls.GetItemText(id), typed) || (!signedText && typed < 0))
        return Fail(id, LoadResString(signedText ? IDS_PARSE_INT : IDS_PARSE_UINT));
    // Compared as long long, so 3000000000 is refused here before the cast to int could change it.
    if (typed < min || typed > max)
        return Fail(id, RangeMessage(min, max));
    value = static_cast<int>(typed);
}

void CDataExchange::Number(int id, double& value)
{
    if (Skip())
        return;
    if (!m_bSaveAndValidate) {
        char text[64];
        // %g keeps six significant digits: 0.1234567 is shown as 0.123457.
        std::snprintf(text, sizeof text, "%g", value);
        m_controls.SetItemText(id, text);
        return;
    }
    double typed = 0.0;
    if (!ParseReal(m_controls.GetItemText(id), typed))
        return Fail(id, LoadResString(IDS_PARSE_REAL));
    value = typed;
}

template <class Value, class Get, class Set>
void CDataExchange::Transfer(int id, Value& value, Get get, Set set)
{
    if (Skip())
        return;
    if (m_bSaveAndValidate)
        value = (m_controls.*get)(id);
    else
        (m_controls.*set)(id, value);
}

void CDataExchange::Text(int id, std::string& value)
{
    Transfer(id, value, &DataExchangeControls::GetItemText, &DataExchangeControls::SetItemText);
}

void CDataExchange::Check(int id, int& value)
{
    Transfer(id, value, &DataExchangeControls::GetCheck, &DataExchangeControls::SetCheck);
}

void CDataExchange::Radio(int firstId, int& index)
{
    Transfer(firstId, index, &DataExchangeControls::GetRadioIndex,
             &DataExchangeControls::SetRadioIndex);
}

void CDataExchange::ListIndex(int id, int& index)
{
    Transfer(id, index, &DataExchangeControls::GetListIndex, &DataExchangeControls::SetListIndex);
}
