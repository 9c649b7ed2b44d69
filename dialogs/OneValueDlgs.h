#pragma once
// The two table-driven dialogs of the simple filters, on the effect dialog frame. The filter
// type picks the caption, the rows with their labels, defaults and ranges, the settings
// section and the branch of the document's routine: COneValueDlg for whole-number filters
// (median, twirl, wave ...), COneValueFloatDlg for filters with a real radius or factor
// (Gaussian blur, unsharp mask, pinch ...).

#include "dialogs/EffectDlg.h"

// One row of a type: a label, a default and a range (whole numbers or reals).
struct OneValueRow {
    const char* label; // a format filled with the range, or a fixed text; null: no row
    double defaultValue;
    double minValue;
    double maxValue;
};

// What a filter type shows and runs.
struct OneValueType {
    const char* caption; // null: no command opens this type
    OneValueRow rows[3];
    int helpTopic; // 0 for none
};

class COneValueDlg : public CEffectDlg {
public:
    static constexpr UINT kTypeCount = 9;
    // `type` 0-8; runs CImageDoc::ApplyOneValueFilter of that type.
    COneValueDlg(HWND parent, CImageDoc* doc, UINT type);

    static const OneValueType& TypeRow(UINT type);
    const char* Caption() const { return TypeRow(m_type).caption; }
    int HelpTopic() const { return TypeRow(m_type).helpTopic; }

private:
    UINT m_type;
};

class COneValueFloatDlg : public CEffectDlg {
public:
    static constexpr UINT kTypeCount = 9;
    // `type` 0-8 but 1, which no command opens; runs CImageDoc::ApplyOneValueFloatFilter.
    COneValueFloatDlg(HWND parent, CImageDoc* doc, UINT type);

    static const OneValueType& TypeRow(UINT type);
    const char* Caption() const { return TypeRow(m_type).caption; }
    int HelpTopic() const { return TypeRow(m_type).helpTopic; }

private:
    UINT m_type;
};
