#pragma once
// The photo frame and watermark dialogs on the effect dialog frame. Both put text on the
// image in a font of their own, kept as a whole LOGFONT beside the text tool's font outside
// the settings profile: a face chosen from the list is written at once, whatever becomes of
// the dialog. Both start stale, so OK right after opening runs the effect.

#include <string>

#include "dialogs/EffectDlg.h"

// The frame's part shared by the two: the stored font and the font list that changes it.
class CTextEffectDlg : public CEffectDlg {
public:
    BOOL OnInitDialog(EffectDlgWindow& window) override;
    // A face picked in the list: written at once, then a preview.
    void OnListChange(int listId) override;
    const LOGFONT& Font() const { return m_font; }

protected:
    CTextEffectDlg(HWND parent, CImageDoc* doc, std::string section, std::vector<EffectParam> params,
                   EffectRoutine routine, const char* fontValue, int fontListId);
    LOGFONT& EditFont() { return m_font; }
    void WriteFont() const;

private:
    const char* m_fontValue;
    int m_fontListId;
    LOGFONT m_font;
};

// "Photo Frame": the edge, border and background colours and widths, the title and name
// lines, and the font's face and style.
class CPhotoFrameDlg : public CTextEffectDlg {
public:
    CPhotoFrameDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "photo frame";
    static constexpr const char* kCaption = "Photo Frame";

    // The radius previews at every keystroke and leaves its slider where it was.
    void OnEditChange(int editId) override;
    // The style list: weight and italic of the stored font.
    void OnChoiceChange(int comboId) override;

protected:
    // The style list always shows the stored font's style, which the text is drawn in.
    void DoDataExchange(CDataExchange& dx) override;
};

// The style list's entry for a font: "Normal", "Bold", "Italic" or "Bold Italic" (0-3), or -1
// for a weight the list has no entry for.
int FontStyleIndex(const LOGFONT& font);

// "Watermark": the text, its size, opacity, corner and margins; OK and "Save Settings" want a
// text. "Save Settings" stores the values and closes, leaving the image as it is.
class CWatermarkDlg : public CTextEffectDlg {
public:
    CWatermarkDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "watermark";
    static constexpr const char* kCaption = "Watermark";
    static constexpr const char* kNoText = "Enter watermark text first";

    void OnButton(int buttonId) override;

protected:
    BOOL CanFinish() override;
};
