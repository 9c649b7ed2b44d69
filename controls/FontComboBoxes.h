#pragma once
// The font family and point size lists of the text page and the font effect dialogs. The
// font list shows every family once, or "Face (Script)" for a face listed in several
// scripts, each in its own face; the size list offers the standard sizes for scalable faces
// and the sizes a raster face has. Sizes are kept in twips (1/20 point).

#include <QComboBox>
#include <QFont>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/win_types.h"

inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr int FONT_TYPE_TRUETYPE = 0x200;
inline constexpr int FONT_TYPE_OTHER = 0x400;

// One entry of a font list.
struct FontDesc {
    std::string face;
    std::string script;
    BYTE charset = 0;
    BYTE pitchAndFamily = 0;
    int typeFlags = FONT_TYPE_TRUETYPE;
    std::vector<int> rasterTwips; // the sizes of a raster face; empty for a scalable one
};

// Where the lists take their fonts from: the screen's by default.
using FontSource = std::function<std::vector<FontDesc>()>;
std::vector<FontDesc> ScreenFonts();

class CLocalComboBox : public QComboBox {
public:
    explicit CLocalComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}
    // The selected entry's text, or the edit text without a selection.
    std::string GetCurrentName() const;
    // Selects the first entry equal to (exact) or beginning with `name`, ignoring case; else
    // shows `name` with no entry selected.
    void SelectName(const std::string& name, bool exact);
};

class CFontComboBox : public CLocalComboBox {
public:
    explicit CFontComboBox(QWidget* parent = nullptr);
    void EnumerateFonts(const FontSource& source = ScreenFonts);
    // The entry of exactly that face and charset (any charset for DEFAULT_CHARSET), else the
    // entry named `face`.
    void SelectFont(const std::string& face, BYTE charset);
    // The record of the entry whose text is `name`; null when none has it.
    const FontDesc* FindEntry(const std::string& name) const;
    // The record of entry `index`; null outside the list.
    const FontDesc* EntryAt(int index) const;
    // The face an entry's name is drawn in: its preview font, the list's own font for the
    // entries of repeated faces.
    QFont PreviewFont(const QString& entryText) const;
    // The preview fonts by key: the face name, "Face [2]", "Face [3]" ... for repeats. Kept
    // across enumerations.
    const std::map<std::string, QFont>& PreviewFonts() const { return m_previewFonts; }
    // The drop-down is at least a scroll bar and 15 pixels wide.
    void showPopup() override;

private:
    void AddPreviewFont(const std::string& face);

    std::vector<FontDesc> m_fonts; // by entry index
    std::map<std::string, QFont> m_previewFonts;
};

class CSizeComboBox : public CLocalComboBox {
public:
    explicit CSizeComboBox(QWidget* parent = nullptr);
    // The sizes for `face` (empty without one).
    void EnumFontSizes(const FontDesc* face);
    void SetTwipSize(int twips);
    int GetTwipSize() const;
    int GetPointSize() const;
    int LastTwipSize() const { return m_lastTwips; }
    // Runs before the list drops down, so that its owner can refill it.
    void SetDropDownHandler(std::function<void()> handler) { m_onDropDown = std::move(handler); }
    void showPopup() override;

private:
    void InsertSize(int twips);
    int m_lastTwips = 0;
    std::function<void()> m_onDropDown;
};
