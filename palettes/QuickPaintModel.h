#pragma once
// The logic of the quick paint palette (QPaint): it edits one of the two shared paint colours
// at a time, shows its red, green, blue and brightness, offers 24 custom colour cells kept in
// "qpaint", and while a mask or alpha channel is the painting target shows the colours as
// their greys (grey mode). Every change of a paint colour is announced to the text tool page,
// the open modeless dialog and the tool options bar. Plain code; the palette's window shows it.

#include <functional>
#include <string>

#include "platform/win_types.h"

class CImageDoc;

inline constexpr int kCustomColorCount = 24;
// The custom colour cells, shared by every palette instance and kept in "qpaint" "0".."23".
extern COLORREF g_crCustomColors[kCustomColorCount];

// Store the shared colour and announce it.
void SetForegroundPaintColor(COLORREF colour);
void SetBackgroundPaintColor(COLORREF colour);

class QuickPaintModel {
public:
    // Reads the 24 custom colours; the edited colour is the foreground.
    QuickPaintModel();

    // The palette's selector: SetColor hands it the colour through this (and ignores what
    // the selector announces meanwhile).
    void SetSelectorSink(std::function<void(COLORREF)> sink) { m_selector = std::move(sink); }
    // The palette's controls show the values again.
    void SetRefresh(std::function<void()> refresh) { m_refresh = std::move(refresh); }

    // The bar's first values: everything from the foreground colour.
    void Initialise();

    // The one entry for a new colour. The palette's own edits (`fromOutside` FALSE) apply it
    // to the edited colour, or to the foreground with `foreground`; a colour from outside
    // goes to the colour `foreground` names and leaves the selector alone when that is not
    // the edited one.
    void SetColor(COLORREF colour, BOOL updateSelector, BOOL foreground, BOOL fromOutside);

    // The controls.
    void OnForegroundSwatch();
    void OnBackgroundSwatch();
    void OnSwap();
    void OnWhite() { SetColor(RGB(255, 255, 255), TRUE, FALSE, FALSE); }
    void OnBlack() { SetColor(RGB(0, 0, 0), TRUE, FALSE, FALSE); }
    // A custom cell: with Shift it takes the edited colour (kept in the settings unless in
    // grey mode); without, the edited colour becomes the cell's.
    void OnCell(int index, bool shift);
    // A spin of component 0 red, 1 green, 2 blue to `value` (its low byte counts).
    void OnSpin(int component, int value);
    // The dragged value of a component bar (0 red, 1 green, 2 blue).
    void OnComponentBar(int component, UINT value);
    // The brightness in percent from the bar or its edit (at most 100).
    void OnBrightness(UINT value);

    // WM_DOC_CHANGED: 1 enters grey mode, 0 leaves it.
    void OnDocChanged(WPARAM wParam);
    // WM_IDLE_UPDATE with the active image view's document (or null): grey mode, entered or
    // left, exactly while painting there goes into a mask, the quick mask or an alpha channel,
    // however the user got there (a layer chosen included); 1 while grey.
    LRESULT OnIdleUpdate(const CImageDoc* doc);

    COLORREF EditedColor() const;
    BOOL IsEditingBackground() const { return m_editingBackground; }
    BOOL IsGreyMode() const { return m_greyMode; }
    int Red() const { return m_red; }
    int Green() const { return m_green; }
    int Blue() const { return m_blue; }
    int Brightness() const { return m_brightness; }
    // The readouts "R: %u", "G: %u", "B: %u".
    const std::string& RedText() const { return m_redText; }
    const std::string& GreenText() const { return m_greenText; }
    const std::string& BlueText() const { return m_blueText; }
    // After a component bar's drag the brightness bar shows its drag colours until the next
    // colour is set.
    bool BrightnessBarDragLook() const { return m_brightnessDragLook; }

private:
    void SetEdited(COLORREF colour);
    void ShowComponents(COLORREF colour);
    void ComputeBrightness(COLORREF colour);
    void PushToSelector(COLORREF colour);
    void ApplyBrightness();
    void RefreshColors();
    void Refresh();

    BOOL m_greyMode = FALSE;
    BOOL m_editingBackground = FALSE;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    int m_brightness = 0;
    std::string m_redText, m_greenText, m_blueText;
    bool m_brightnessDragLook = false;
    bool m_settingSelector = false;
    COLORREF m_savedForeground = 0;
    COLORREF m_savedBackground = 0;
    COLORREF m_savedCustom[kCustomColorCount] = {};
    std::function<void(COLORREF)> m_selector;
    std::function<void()> m_refresh;
};
