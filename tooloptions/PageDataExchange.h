#pragma once
// Moves int members between a page's controls and the page: check boxes as 0/1, radio
// groups as the index of the checked button, number fields as integers within a range.
// When saving, a number field whose text is not an integer in its range stops the
// exchange there with the standard prompt, and the field gets the focus.

#include <span>

class QWidget;

class PageDataExchange {
public:
    PageDataExchange(QWidget* page, bool saveAndValidate)
        : m_page(page), m_saving(saveAndValidate)
    {
    }

    bool Saving() const { return m_saving; }
    // TRUE once a field failed; later calls then do nothing.
    bool Failed() const { return m_failed; }

    void Check(int controlId, int& value);
    void Radio(std::span<const int> controlIds, int& value);
    void Integer(int controlId, int& value, int minimum, int maximum);
    // Any whole number; the prompt names no range.
    void SignedInteger(int controlId, int& value);

private:
    QWidget* m_page;
    bool m_saving;
    bool m_failed = false;
};
