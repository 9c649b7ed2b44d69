#pragma once
// Moving values between a dialog's members and its controls. Towards the members every
// number is checked before it is stored: text that is no number, or a value outside its
// range, brings the matching message, stops the exchange at that control and gives it the
// focus; later controls are skipped and the member keeps its value.

#include <string>

#include "platform/win_types.h"

// What the exchange needs of the controls, by control id. The window blocks its own
// change notifications while the exchange writes into the controls.
class DataExchangeControls {
public:
    virtual ~DataExchangeControls() = default;
    virtual std::string GetItemText(int id) const = 0;
    virtual void SetItemText(int id, const std::string& text) = 0;
    virtual int GetCheck(int id) const = 0;
    virtual void SetCheck(int id, int checked) = 0;
    // The index of the checked button in the group starting at `firstId`; -1 when none.
    virtual int GetRadioIndex(int firstId) const = 0;
    virtual void SetRadioIndex(int firstId, int index) = 0;
    virtual int GetListIndex(int id) const = 0;
    virtual void SetListIndex(int id, int index) = 0;
    virtual void FocusItem(int id) = 0;
};

class CDataExchange {
public:
    // `save` TRUE moves values from the controls to the members.
    CDataExchange(DataExchangeControls& controls, BOOL save)
        : m_controls(controls), m_bSaveAndValidate(save)
    {
    }

    // A signed integer in [min, max].
    void Int(int id, int& value, int min, int max);
    // The range check alone, for a value taken before (saving only).
    void IntRange(int id, int value, int min, int max);
    // An unsigned integer in [min, max]; text that is no number asks for a positive one.
    void UInt(int id, int& value, int min, int max);
    // A real number.
    void Number(int id, double& value);
    // Text as it stands.
    void Text(int id, std::string& value);
    void Check(int id, int& value);
    void Radio(int firstId, int& index);
    void ListIndex(int id, int& index);

    // FALSE once a control refused its text.
    BOOL Succeeded() const { return !m_failed; }
    BOOL SavingToMembers() const { return m_bSaveAndValidate; }
    // For a control that the exchange has no call for.
    DataExchangeControls& Controls() const { return m_controls; }

private:
    bool Skip() const { return m_failed; }
    void Fail(int id, const std::string& message);
    // Int and UInt: text that is no number, or negative when not `signedText`, asks for the
    // kind of number wanted.
    void Integer(int id, int& value, int min, int max, bool signedText);
    // The member read from the control by `get`, or written to it by `set`.
    template <class Value, class Get, class Set>
    void Transfer(int id, Value& value, Get get, Set set);

    DataExchangeControls& m_controls;
    const BOOL m_bSaveAndValidate;
    bool m_failed = false;
};
