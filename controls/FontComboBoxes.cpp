/*
 * Fills the font and size boxes and moves their selection between list entries and free text.
 * EnumerateFonts builds the font list and keeps m_fonts in the order of the entries, so one index
 * serves for both. EnumFontSizes offers the sizes for one font description. Both boxes read and
 * set the shown name through GetCurrentName and SelectName, which also cope with names that are
 * not in the list.
 */
#include "controls/FontComboBoxes.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStyle>

#include <map>

#include "canvas/TextFont.h"
#include "controls/FontListItems.h"
#include "controls/FontSizeRules.h"

std::vector<FontDesc> ScreenFonts()
{
    std::vector<FontDesc> fonts;
    for (const std::string& family : ListFontFamilies())
        fonts.push_back({family, "", DEFAULT_CHARSET, 0, FONT_TYPE_TRUETYPE, {}});
    return fonts;
}

std::string CLocalComboBox::GetCurrentName() const
{
    // In an editable box, typed text that differs from the current entry wins over that entry.
    if (currentIndex() >= 0 && (!isEditable() || currentText() == itemText(currentIndex())))
        return itemText(currentIndex()).toStdString();
    return currentText().toStdString();
}

void CLocalComboBox::SelectName(const std::string& name, bool exact)
{
    const QString wanted = QString::fromStdString(name);
    for (int i = 0; i < count(); ++i) {
        const QString text = itemText(i);
        if (exact ? text.compare(wanted, Qt::CaseInsensitive) == 0
                  : text.startsWith(wanted, Qt::CaseInsensitive)) {
            setCurrentIndex(i);
            return;
        }
    }
    // No entry fits, but the name is still shown as free text. Clearing the index comes first
    // because it also empties the edit line.
    setCurrentIndex(-1);
    if (isEditable())
        setEditText(wanted);
    else
        setPlaceholderText(wanted);
}

CFontComboBox::CFontComboBox(QWidget* parent) : CLocalComboBox(parent)
{
    setItemDelegate(new FontItemDelegate(*this));
}

void CFontComboBox::AddPreviewFont(const std::string& face)
{
    std::string key = face;
    for (int repeat = 2; m_previewFonts.count(key); ++repeat)
        key = face + " [" + std::to_string(repeat) + "]";
    QFont font(QString::fromStdString(face));
    font.setPixelSize(kFontPreviewHeight);
    font.setWeight(QFont::Normal);
    m_previewFonts.emplace(key, font);
}

QFont CFontComboBox::PreviewFont(const QString& entryText) const
{
    // An entry without a preview font is shown in the box's own font.
    const auto it = m_previewFonts.find(entryText.toStdString());
    return it == m_previewFonts.end() ? font() : it->second;
}

const FontDesc* CFontComboBox::EntryAt(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_fonts.size())
        return nullptr;
    return &m_fonts[static_cast<std::size_t>(index)];
}

void CFontComboBox::showPopup()
{
    view()->setMinimumWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 15);
    QComboBox::showPopup();
}

void CFontComboBox::EnumerateFonts(const FontSource& source)
{
    // Read before clear() loses it. The prefix match at the end finds "Arial" again even when its
    // entry is now "Arial (Greek)".
    const std::string remembered = GetCurrentName();
    std::vector<FontDesc> fonts = source();
    std::map<std::string, int> faces;
    for (const FontDesc& font : fonts) {
        ++faces[font.face];
        AddPreviewFont(font.face);
    }
    std::vector<std::pair<QString, FontDesc>> entries;
    for (FontDesc& font : fonts) {
        std::string text = font.face;
        // Only a face that occurs more than once is told apart by its script, which is why all
        // faces are counted first.
        if (faces[font.face] > 1 && !font.script.empty())
            text += " (" + font.script + ")";
        entries.emplace_back(QString::fromStdString(text), std::move(font));
    }
    // Labels that are equal or differ only in case keep the order of the source.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    clear();
    m_fonts.clear();
    for (auto& [text, font] : entries) {
        addItem(text);
        m_fonts.push_back(std::move(font));
    }
    SelectName(remembered, false);
}

void CFontComboBox::SelectFont(const std::string& face, BYTE charset)
{
    for (int i = 0; i < count(); ++i) {
        const FontDesc& font = m_fonts[static_cast<std::size_t>(i)];
        // DEFAULT_CHARSET accepts the first entry of the face, whatever its charset.
        if (font.face == face && (charset == DEFAULT_CHARSET || font.charset == charset)) {
            if (currentIndex() != i)
                setCurrentIndex(i);
            return;
        }
    }
    SelectName(face, true);
}

const FontDesc* CFontComboBox::FindEntry(const std::string& name) const
{
    const QString wanted = QString::fromStdString(name);
    for (int i = 0; i < count(); ++i)
        if (itemText(i) == wanted)
            return &m_fonts[static_cast<std::size_t>(i)];
    return nullptr;
}

CSizeComboBox::CSizeComboBox(QWidget* parent) : CLocalComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setMaxLength(4);
}

void CSizeComboBox::EnumFontSizes(const FontDesc* face)
{
    clear();
    if (!face || face->face.empty())
        return;
    // Without raster sizes the fixed list is offered; its entries carry no twips as item data,
    // unlike those of InsertSize.
    if (face->rasterTwips.empty()) {
        for (int points : kTextSizeList)
            addItem(QString::number(points));
        return;
    }
    for (int twips : face->rasterTwips)
        InsertSize(twips);
}

void CSizeComboBox::InsertSize(int twips)
{
    const QString text = QString::fromStdString(TwipsToPointString(twips));
    if (findText(text, Qt::MatchExactly) >= 0)
        return;
    int at = 0;
    // The twips in the item data keep the list ascending: with 160 and 240 present, 200 goes to
    // index 1.
    while (at < count() && itemData(at).toUInt() <= static_cast<unsigned>(twips))
        ++at;
    insertItem(at, text, static_cast<unsigned>(twips));
}

void CSizeComboBox::SetTwipSize(int twips)
{
    // Text that already means this size is left as typed.
    if (twips != GetTwipSize())
        SelectName(TwipsToPointString(twips), true);
    m_lastTwips = twips;
}

int CSizeComboBox::GetTwipSize() const
{
    return ParseTwipSize(GetCurrentName());
}

int CSizeComboBox::GetPointSize() const
{
    return ParsePointSize(GetCurrentName());
}

void CSizeComboBox::showPopup()
{
    // Runs before the list opens, so entries it fills in are shown at once.
    if (m_onDropDown)
        m_onDropDown();
    QComboBox::showPopup();
}
