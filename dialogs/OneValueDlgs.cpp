/*
 * Builds two families of filter dialogs from constant tables. A type number picks a table entry;
 * its rows become `EffectParam` controls that go to the `CEffectDlg` base, together with a
 * settings section name and a callback that runs the document's filter for that type. Label texts
 * are formatted once and kept for the life of the program, because the controls hold bare pointers
 * to them. Whole-number types take their default and range straight from the table, while the real
 * value of the float types takes them from a second table, `kRealFormats`, that has to agree with
 * the first.
 */
#include "dialogs/OneValueDlgs.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "document/ImageDoc.h"
#include "res/filter_dialogs.h"

namespace {
using C = EffectControl;

// The whole-number filters: median, emboss (height only: its routine reads nothing else),
// twirl, smooth, oil paint, wave, spread, round corners, selective sharpening.
constexpr OneValueType kWholeTypes[COneValueDlg::kTypeCount] = {
    {"Median Cut Filter", {{"Radius (%d to %d)", 1, 1, 16}}, 229},
    {"Emboss", {{"Height (%u-%u pixels)", 1, 1, 10}}, 242},
    {"Twirl", {{"Angle (%d to %d)", 60, 0, 500}}, 251},
    {"Smooth", {{"Radius (%d to %d)", 1, 1, 16}}, 229},
    {"Oil Paint", {{"Radius (%d to %d)", 5, 1, 20}}, 250},
    {"Wave", {{"Wave length:", 150, 1, 999}, {"Wave amplitude:", 25, 1, 999}}, 252},
    {"Spread", {{"Amount (%d-%d):", 5, 1, 20}}, 250},
    {"Round Corners", {{"Corner radius (%d to %.d)", 16, 1, 200}}, 0},
    {"Sharpen", {{"Percent (%d to %d)", 50, 0, 100}}, 0},
};

// The limits are typed into these three texts, so a changed range needs its text changed too.
// Labels with conversions, such as `kRadius`, pick up a new range by themselves.
constexpr OneValueRow kAmount{"Amount (1-500):", 50, 1, 500};
constexpr OneValueRow kThreshold0{"Threshold (0-255):", 0, 0, 255};
constexpr OneValueRow kThreshold25{"Threshold (0-255):", 25, 0, 255};
constexpr const char* kRadius = "Radius (%.2f to %.2f)";
constexpr const char* kFactor = "Factor (%.2f-%.2f):";

// The real-valued filters; type 1 is the automatic sharpening, which has no dialog.
constexpr OneValueType kRealTypes[COneValueFloatDlg::kTypeCount] = {
    {"Gaussian Blur", {{kRadius, 1.0, 0.10, 250.00}}, 227},
    {nullptr, {}, 0},
    {"Sharpen", {{kRadius, 1.0, 0.10, 250.00}}, 240},
    {"Unsharp Mask", {{kRadius, 1.0, 0.10, 250.00}, kAmount, kThreshold0}, 240},
    {"Solarize", {{kFactor, 1.0, 0.10, 99.90}}, 254},
    {"Pinch", {{kFactor, 50.0, -99.90, 99.90}}, 253},
    {"Detect Edges", {{kRadius, 1.0, 0.10, 250.00}}, 241},
    {"Charcoal Paint", {{kRadius, 1.0, 0.10, 250.00}}, 250},
    {"Selective Blur", {{kRadius, 5.0, 0.10, 250.00}, kThreshold25}, 0},
};

// The shown label of each row of each type, the format filled with the row's range.
using Labels = std::array<std::array<std::string, 3>, 9>;

// The array parameter ties the tables to nine types: if a `kTypeCount` changes, the call no longer
// compiles until this size and `Labels` follow. Rows without a label keep an empty string.
template <class Fill> Labels MakeLabels(const OneValueType (&types)[9], Fill fill)
{
    Labels labels;
    for (std::size_t t = 0; t < 9; ++t)
        for (std::size_t r = 0; r < 3; ++r)
            if (const OneValueRow& row = types[t].rows[r]; row.label)
                labels[t][r] = fill(row);
    return labels;
}

// The arguments must have the type the format's conversions expect, since `snprintf` can't convert
// them. "Radius (%d to %d)" with 1 and 16 gives "Radius (1 to 16)"; text beyond 95 characters
// would be cut off.
std::string Formatted(const char* format, auto low, auto high)
{
    char text[96];
    std::snprintf(text, sizeof text, format, low, high);
    return text;
}

const Labels& WholeLabels()
{
    // Static, because `WholeRow` keeps `c_str()` pointers into these strings. The casts are needed
    // as the table stores doubles and the formats take integers.
    static const Labels labels = MakeLabels(kWholeTypes, [](const OneValueRow& row) {
        return Formatted(row.label, int(row.minValue), int(row.maxValue));
    });
    return labels;
}

// Only the first row's format takes reals; the others are fixed texts.
const Labels& RealLabels()
{
    // Fixed texts have no conversions, so the two extra arguments are ignored for them.
    static const Labels labels = MakeLabels(kRealTypes, [](const OneValueRow& row) {
        return Formatted(row.label, row.minValue, row.maxValue);
    });
    return labels;
}

// The caller's prefix keeps the two families apart: type 3 is stored under "FilterType 3" by the
// one dialog and "FilterType1 3" by the other.
std::string FamilySection(const char* prefix, UINT type)
{
    return std::string(prefix) + " " + std::to_string(type);
}

// A whole-number row: a slider with its edit and arrows.
EffectParam WholeRow(const OneValueRow& row, const std::string& label, const char* key,
                     int editId, int sliderId, int spinId)
{
    // `label` is borrowed, so it must outlive the dialog; a temporary string would leave a
    // dangling pointer. The arrows get the same limits as the slider.
    EffectParam p{key,         int(row.defaultValue), int(row.minValue), int(row.maxValue),
                  C::Slider,   editId,                sliderId,          label.c_str(),
                  nullptr,     {}};
    p.spinId = spinId;
    p.spinMin = p.minValue;
    p.spinMax = p.maxValue;
    return p;
}

// The real value of each type: its stored default, range and two decimals; a typed value
// outside the range is held to it.
constexpr RealSpinFormat RealFormat(const char* defaultText, double min, double max)
{
    return {defaultText, min, max, 0.1, 2, "%-#6.2f", true};
}

// Indexed by type like `kRealTypes`. A new default or range belongs in both tables: this one
// governs the control, the other one feeds the label.
constexpr RealSpinFormat kRealFormats[COneValueFloatDlg::kTypeCount] = {
    RealFormat("1.0", 0.10, 250.00), RealFormat("0.0", 0, 0),
    RealFormat("1.0", 0.10, 250.00), RealFormat("1.0", 0.10, 250.00),
    RealFormat("1.0", 0.10, 99.90),  RealFormat("50.0", -99.90, 99.90),
    RealFormat("1.0", 0.10, 250.00), RealFormat("1.0", 0.10, 250.00),
    RealFormat("5.0", 0.10, 250.00),
};

std::vector<EffectParam> WholeParams(UINT type)
{
    const OneValueType& t = COneValueDlg::TypeRow(type);
    const auto& labels = WholeLabels()[std::min(type, COneValueDlg::kTypeCount - 1)];
    std::vector<EffectParam> params{WholeRow(t.rows[0], labels[0], "Value1", IDC_FILTER_EDIT_1,
                                             IDC_FILTER_SLIDER_1, IDC_FILTER_SPIN_1)};
    // Of the present types just Wave has a second row. A third row in `kWholeTypes` would get a
    // label but no control here.
    if (t.rows[1].label)
        params.push_back(WholeRow(t.rows[1], labels[1], "Value2", IDC_FILTER_EDIT_2,
                                  IDC_FILTER_SLIDER_2, IDC_FILTER_SPIN_2));
    return params;
}

std::vector<EffectParam> RealParams(UINT type)
{
    const OneValueType& t = COneValueFloatDlg::TypeRow(type);
    const auto& labels = RealLabels()[std::min(type, COneValueFloatDlg::kTypeCount - 1)];
    std::vector<EffectParam> params;
    // Type 1 has no caption and no rows, so it yields an empty list instead of a control without a
    // label.
    if (!t.caption)
        return params;
    // The zeros fill the whole-number default and range, which this control doesn't use; its real
    // ones come through `value.real`.
    EffectParam value{"Value",           0,       0,  0, C::TextSpin, IDC_FILTER_EDIT_1,
                      IDC_FILTER_REAL_SPIN, labels[0].c_str(), nullptr, {}};
    value.real = &kRealFormats[std::min(type, COneValueFloatDlg::kTypeCount - 1)];
    params.push_back(value);
    const char* keys[] = {nullptr, "Value2", "Value3"};
    const int edits[] = {0, IDC_FILTER_EDIT_2, IDC_FILTER_EDIT_3};
    const int spins[] = {0, IDC_FILTER_SPIN_2, IDC_FILTER_SPIN_3};
    // Keys and control ids go by row position, not by meaning: the threshold is "Value3" for
    // Unsharp Mask, where the amount comes before it, but "Value2" for Selective Blur.
    for (int r = 1; r < 3; ++r) {
        const OneValueRow& row = t.rows[r];
        if (!row.label)
            continue;
        EffectParam p{keys[r],   int(row.defaultValue), int(row.minValue), int(row.maxValue),
                      C::Number, edits[r],              0,                 labels[r].c_str(),
                      nullptr,   {}};
        p.spinId = spins[r];
        p.spinMin = p.minValue;
        p.spinMax = p.maxValue;
        params.push_back(p);
    }
    return params;
}
} // namespace

const OneValueType& COneValueDlg::TypeRow(UINT type)
{
    // A type beyond the table falls back to the last entry, so 12 reads entry 8 and the index
    // stays within bounds.
    return kWholeTypes[std::min(type, kTypeCount - 1)];
}

// The base is built before `m_type` is set, so its arguments use the `type` parameter, and the
// callback carries its own copy instead of reading the member.
COneValueDlg::COneValueDlg(HWND parent, CImageDoc* doc, UINT type)
    : CEffectDlg(parent, doc, FamilySection("FilterType", type), WholeParams(type),
                 [type](CImageDoc& d, HWND status, CProgressCtrl* progress) {
                     return d.ApplyOneValueFilter(status, type, progress) ? TRUE : FALSE;
                 }),
      m_type(type)
{
}

const OneValueType& COneValueFloatDlg::TypeRow(UINT type)
{
    return kRealTypes[std::min(type, kTypeCount - 1)];
}

COneValueFloatDlg::COneValueFloatDlg(HWND parent, CImageDoc* doc, UINT type)
    : CEffectDlg(parent, doc, FamilySection("FilterType1", type), RealParams(type),
                 [type](CImageDoc& d, HWND status, CProgressCtrl* progress) {
                     return d.ApplyOneValueFloatFilter(status, type, progress) ? TRUE : FALSE;
                 }),
      m_type(type)
{
}
