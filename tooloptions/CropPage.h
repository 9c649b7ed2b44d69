#pragma once
// The crop tool's page: the crop rectangle's origin and size in pixels, inches or centimetres
// ("crop"/"wunit"), typed values moving or resizing the tool's rectangle, "Layer only"
// ("crop"/"layer only"), and the Crop and Close buttons. While a crop is open the Crop button
// is enabled and the command lock set.

#include <string>

#include "tooloptions/ToolOptionPage.h"
#include "tools/crop/crop_tool.h"

inline constexpr int IDC_CROP_X = 1389;
inline constexpr int IDC_CROP_Y = 1308;
inline constexpr int IDC_CROP_WIDTH = 1390;
inline constexpr int IDC_CROP_HEIGHT = 1309;
inline constexpr int IDC_CROP_UNIT = 33031;
inline constexpr int IDC_CROP_LAYER_ONLY = 1724;
inline constexpr int IDC_CROP_COMMIT = 1;
inline constexpr int IDC_CROP_CLOSE = 2;

// x, y, width and height in the three units, converted together.
struct CropFieldValues {
    enum Unit { Pixels = 0, Inches = 1, Centimetres = 2 };

    int pixels[4] = {};
    double inches[4] = {};
    double centimetres[4] = {};
    int resolution = 72; // pixels per inch; 0 counts as 1

    void FromPixels(int field);
    void FromInches(int field);
    void FromCentimetres(int field);
    void AllFromPixels();
    // The field's text in the unit: "%d" pixels, "%.3f" inches and centimetres.
    std::string Text(int field, int unit) const;
    // Reads the text as a value of the unit (no number reads as 0) and converts the field.
    void Parse(int field, int unit, const std::string& text);
};

class CCropDlg : public ToolOptionPage, public CropToolPage {
public:
    CCropDlg();
    ~CCropDlg() override;

    void UpdateCropFields(CImageDoc* doc, BOOL cropOpen) override;
    void SetCropRect(int x, int y, int width, int height) override;
    void SetCropTool(ToolRecord* tool) override { m_tool = tool; }

    const CropFieldValues& Values() const { return m_values; }
    int Unit() const { return m_unit; }

    // A field typed by the user: its value read in the unit, the tool's rectangle moved
    // (x, y) or resized (width, height).
    void OnFieldEdited(int controlId);
    void OnUnitChanged();
    void OnLayerOnlyClicked();
    // Crop: the tool crops (a refused rectangle stays open, and so does the lock).
    void OnCommit();
    // Close (also Escape): the crop ends.
    void OnClose();
    // "&Reset": "Layer only" cleared and stored; nothing else (Reset All leaves this page).
    void OnReset();

protected:
    const PageTemplate& Template() const override { return m_template; }
    void LoadSettings() override;
    void DoDataExchange(PageDataExchange& exchange) override;
    void OnControlsAttached() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The four texts in the unit, all but the one being typed.
    void ShowFields();

    PageTemplate m_template;
    CropFieldValues m_values;
    int m_unit = 0;
    int m_layerOnly = 0;
    // The field the user is typing in; its text is left as typed while the rectangle follows.
    int m_typedField = 0;
    // The tool that opened a crop on this page; its buttons and fields act on the current
    // crop tool, so a stale pointer is never followed.
    ToolRecord* m_tool = nullptr;
};
