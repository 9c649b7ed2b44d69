// The frame, bevel frame, 3D border, photo frame, watermark, drop shadow and reflection
// dialogs beyond the effect dialog frame: the frame's raised width, type and colour menu, the
// bevel's previews per keystroke, the centred 3D dialog, the stored fonts, the watermark's
// Save Settings and margins, the drop shadow's ranges, and which command opens which dialog.

#include <cstdio>
#include <cstring>
#include <functional>

#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "base/settings/font_settings.h"
#include "base/state/frame_globals.h"
#include "base/state/program_state.h"
#include "controls/ColorSwatchButton.h"
#include "controls/FontComboBoxes.h"
#include "controls/NumSpinCtrl.h"
#include "dialogs/FrameDlgs.h"
#include "dialogs/FramingDialogs.h"
#include "dialogs/LayerStyleDialogs.h"
#include "dialogs/ShadowReflectionDlgs.h"
#include "dialogs/TextEffectDlgs.h"
#include "photo_dlg_fixture.h"
#include "platform/help_topic.h"
#include "platform/registry.h"
#include "res/command_ids.h"
#include "res/effect_dialogs.h"
#include "res/framing_dialogs.h"

namespace {

// Adds the program state to the photo dialog fixture, because the text dialogs fall back on its
// text tool font. Tests set stored values before opening a dialog, act on its controls, and
// compare the profile, the prompts and the number of runs. Where Preview is on, runs are compared
// with a count taken after switching it on, so that switch's own run stays out of the sums.
class FramingDlgs : public PhotoDlgFixture {
protected:
    void SetUp() override
    {
        PhotoDlgFixture::SetUp();
        // A fatal check, since the next line writes through the pointer this call sets up.
        ASSERT_TRUE(CreateProgramState());
        // An invented face name, so a test can tell the fallback font from a stored one.
        std::snprintf(g_pProgramState->textLogFont.lfFaceName, LF_FACESIZE, "%s", "TextToolFace");
    }
    void TearDown() override
    {
        // The base goes first: whatever it takes down may still use the program state, which is
        // destroyed after it.
        PhotoDlgFixture::TearDown();
        DestroyProgramState();
    }
    int Runs() const { return int(merges.size()); }
    QComboBox* Combo(int id) { return qobject_cast<QComboBox*>(m_view->Item(id)); }
    // Replaces the whole text in one change and presses no Enter, so one call stands for one
    // keystroke. Tests that need the value taken over call EnterIn afterwards.
    void Type(int editId, const char* text) { Edit(editId)->setText(text); }
    // Chooses item `index` of the pop-up menu the next call opens.
    static void ChooseFromNextMenu(int index)
    {
        // The menu's own event loop holds up the caller until something is chosen, so the choice
        // has to be queued before the click that opens the menu. The timer then fires inside that
        // loop. The index is captured by value because this function has returned by then.
        QTimer::singleShot(0, [index] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* menu = qobject_cast<QMenu*>(top);
                // Menus that exist but are not showing are passed over, so the keys go to the one
                // that is open.
                if (!menu || !menu->isVisible())
                    continue;
                // The first Down moves from no selection to item 0, so item `index` takes index +
                // 1 presses: two for item 1.
                for (int i = 0; i <= index; ++i)
                    QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Return);
            }
        });
    }
};

TEST_F(FramingDlgs, FrameWidthIsRaisedToHoldBothEdgesOnlyForAFrame)
{
    struct Case {
        const char* name;
        int type;
        const char* outer;
        const char* inner;
        int width;
    };
    // For a frame the width must hold outer plus inner: 10 + 10 raises 6 to 20. A border ignores
    // the edges and stays at 6. In the last row 80 + 70 = 150 is cut to 100.
    const Case cases[] = {
        {"frame", 0, "10", "10", 20},
        {"border", 1, "10", "10", 6},
        // Raised only as far as the edit takes, so no exchange refuses it.
        {"frame past the range", 0, "80", "70", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written again for each row, because the row before has stored its raised width.
        WriteProfileInt("frame", "width", 6);
        WriteProfileInt("frame", "height", 6);
        EffectDlgView& view = Open<CFrameDlg>();
        Combo(IDC_FRAME_TYPE)->setCurrentIndex(c.type);
        // Setting the index from code does not emit activated, which Qt keeps for a choice by the
        // user, so the signal is sent by hand.
        emit Combo(IDC_FRAME_TYPE)->activated(c.type);
        Type(IDC_FRAME_OUTER, c.outer);
        Type(IDC_FRAME_INNER, c.inner);
        EnterIn(IDC_FRAME_INNER);
        EXPECT_EQ(Edit(IDC_FRAME_WIDTH)->text().toInt(), c.width);
        EXPECT_EQ(GetProfileInt("frame", "width", -1), c.width);
        // The height follows the raised width, though only the edges were typed.
        EXPECT_EQ(GetProfileInt("frame", "height", -1), c.width);
        EXPECT_TRUE(m_prompter->prompts.empty());
        // Closes this row's dialog and lets the closing finish before the next row writes its
        // start values and opens another.
        view.CancelButton()->click();
        QApplication::processEvents();
    }
}

TEST_F(FramingDlgs, FrameTypeGreysTheEdgesAndTheMenuTakesAPaintColour)
{
    // Two different paint colours, so the check below can tell which of them the chosen menu item
    // took.
    g_backgroundColor = RGB(10, 20, 30);
    g_foregroundColor = RGB(200, 100, 50);
    EffectDlgView& view = Open<CFrameDlg>();
    SetPreview(true);
    const int before = Runs();
    Combo(IDC_FRAME_TYPE)->setCurrentIndex(1);
    emit Combo(IDC_FRAME_TYPE)->activated(1);
    // Type 1 greys the edge controls and leaves the width usable; going back to type 0 enables
    // them again.
    EXPECT_FALSE(Edit(IDC_FRAME_OUTER)->isEnabled());
    EXPECT_FALSE(view.Item(IDC_FRAME_INNER_SPIN)->isEnabled());
    EXPECT_TRUE(Edit(IDC_FRAME_WIDTH)->isEnabled());
    EXPECT_EQ(Runs(), before + 1);
    Combo(IDC_FRAME_TYPE)->setCurrentIndex(0);
    emit Combo(IDC_FRAME_TYPE)->activated(0);
    EXPECT_TRUE(Edit(IDC_FRAME_OUTER)->isEnabled());

    // Must come before the click, which does not return until the menu has closed.
    ChooseFromNextMenu(1);
    qobject_cast<QPushButton*>(view.Item(IDC_FRAME_COLOR_MENU))->click();
    // The second menu item takes the background colour: 10 + 20 * 256 + 30 * 65536 = 1971210. The
    // value, the swatch and the profile must all agree on it.
    EXPECT_EQ(Dlg().Value("color"), int(RGB(10, 20, 30)));
    EXPECT_EQ(dynamic_cast<ColorSwatchButton*>(view.Item(IDC_FRAME_COLOR))->Color(),
              RGB(10, 20, 30));
    EXPECT_EQ(GetProfileInt("frame", "color", -1), int(RGB(10, 20, 30)));
    // Two changes of type and one of colour, each with one run.
    EXPECT_EQ(Runs(), before + 3);
}

TEST_F(FramingDlgs, FrameAndBevelAskForHelpTopic115)
{
    std::vector<int> topics;
    SetHelpHandler([&topics](int topic) { topics.push_back(topic); });
    Open<CFrameDlg>();
    Dlg().OnHelp();
    Open<CBevelDlg>();
    Dlg().OnHelp();
    // The handler holds a reference to the local topics, so it is taken away before the list goes
    // out of scope.
    SetHelpHandler(nullptr);
    EXPECT_EQ(topics, (std::vector<int>{115, 115}));
}

TEST_F(FramingDlgs, BevelPreviewsEveryKeystrokeAndDirection)
{
    EffectDlgView& view = Open<CBevelDlg>();
    SetPreview(true);
    const int before = Runs();
    Type(IDC_BEVEL_FRAME_WIDTH, "1");
    Type(IDC_BEVEL_FRAME_WIDTH, "12");
    // "1" and then "12" are two changes of text, so there are two runs without Enter.
    EXPECT_EQ(Runs(), before + 2);
    // Each preview undid the one before: one run on the history.
    EXPECT_EQ(m_doc.GetUndoArray().size(), 1u);
    EXPECT_EQ(GetProfileInt("bevel", "width", -1), 12);
    // The direction buttons have consecutive ids; the second one stores 1.
    qobject_cast<QRadioButton*>(view.Item(IDC_BEVEL_FRAME_UP + 1))->click();
    EXPECT_EQ(GetProfileInt("bevel", "up", -1), 1);
    EXPECT_EQ(Runs(), before + 3);
    // The up-down goes below the range; the next exchange says so at once.
    auto* spin = qobject_cast<CNumSpinCtrl*>(view.Item(IDC_BEVEL_FRAME_WIDTH_SPIN));
    // Puts the edit on the lower limit, so that a single step down leaves the range.
    Type(IDC_BEVEL_FRAME_WIDTH, "1");
    spin->OnDeltaPos(-1);
    EXPECT_EQ(Edit(IDC_BEVEL_FRAME_WIDTH)->text(), "0");
    ASSERT_FALSE(m_prompter->prompts.empty());
    EXPECT_EQ(m_prompter->prompts.back().text, "Enter an integer between 1 and 100.");
}

TEST_F(FramingDlgs, ThreeDBorderOpensCentredAndWantsAPositiveSize)
{
    // Opened through the command's factory, which also supplies the caption, and not through the
    // fixture's Open template.
    const char* caption = "";
    m_view = EffectDlgView::Open(MakeLayerStyleDlg(ID_LAYER_STYLE_3D_PATTERN_BORDER, &m_doc,
                                                   &caption),
                                 caption);
    // Without a main window, over the screen.
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    const QPoint centre = m_view->geometry().center();
    // Two pixels of slack, since halving an odd width or height cannot hit the centre exactly.
    EXPECT_NEAR(centre.x(), screenCentre.x(), 2);
    EXPECT_NEAR(centre.y(), screenCentre.y(), 2);
    Type(IDC_3D_SIZE, "-3");
    ASSERT_FALSE(m_prompter->prompts.empty());
    EXPECT_EQ(m_prompter->prompts.back().text, "Enter a positive integer.");
}

TEST_F(FramingDlgs, PhotoFrameStyleComesFromTheStoredFontAndNormalWrites400)
{
    // Weight 700 with italic set is what the style list must show as "Bold Italic". The font is
    // stored before the dialog opens, because the dialog reads it then.
    LOGFONT font{};
    font.lfWeight = 700;
    font.lfItalic = 1;
    std::snprintf(font.lfFaceName, LF_FACESIZE, "%s", "DejaVu Sans");
    WriteFontSetting(kPhotoFrameFontValue, font);
    EffectDlgView& view = Open<CPhotoFrameDlg>();
    EXPECT_EQ(Combo(IDC_PHOTO_FRAME_STYLE)->currentText(), "Bold Italic");
    SetPreview(true);
    const int before = Runs();
    Combo(IDC_PHOTO_FRAME_STYLE)->setCurrentIndex(0);
    emit Combo(IDC_PHOTO_FRAME_STYLE)->activated(0);
    LOGFONT stored{};
    // Read while the dialog is still open: choosing a style writes the font at once, changes
    // weight and italic, and keeps the face.
    ASSERT_TRUE(ReadFontSetting(kPhotoFrameFontValue, stored));
    EXPECT_EQ(stored.lfWeight, 400);
    EXPECT_EQ(stored.lfItalic, 0);
    EXPECT_STREQ(stored.lfFaceName, "DejaVu Sans");
    EXPECT_EQ(Runs(), before + 1);
    view.CancelButton()->click();
}

TEST_F(FramingDlgs, PhotoFrameStyleListKeepsTheFontsStyleThroughSlidersAndReset)
{
    LOGFONT font{};
    font.lfWeight = 700;
    std::snprintf(font.lfFaceName, LF_FACESIZE, "%s", "DejaVu Sans");
    WriteFontSetting(kPhotoFrameFontValue, font);
    EffectDlgView& view = Open<CPhotoFrameDlg>();
    CMySliderControl* size = Slider(IDC_PHOTO_FRAME_SIZE_SLIDER);
    // The steps run in this order on one open dialog, so each starts from the state the last one
    // left. The first does nothing and checks the style as opened.
    const struct {
        const char* name;
        std::function<void()> act;
    } moments[] = {
        {"opened", [] {}},
        {"thumb dragged", [size] { emit size->scrolled(TB_THUMBTRACK, 40); }},
        {"thumb released", [size] { emit size->scrolled(TB_THUMBPOSITION, 40); }},
        {"page step", [size] { emit size->scrolled(TB_PAGEDOWN, 60); }},
        {"Reset", [&view] { view.ResetButton()->click(); }},
    };
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.name);
        moment.act();
        // The list and the font are checked separately, because a list could fall back to its
        // first entry while the font itself stayed bold.
        EXPECT_EQ(Combo(IDC_PHOTO_FRAME_STYLE)->currentText(), "Bold");
        EXPECT_EQ(dynamic_cast<CTextEffectDlg&>(Dlg()).Font().lfWeight, 700);
    }
}

TEST_F(FramingDlgs, AFaceIsWrittenAtOnceAndCancelKeepsIt)
{
    // Both dialogs go through the same steps, each with its own font list and its own stored font.
    for (const bool watermark : {false, true}) {
        SCOPED_TRACE(watermark ? "watermark" : "photo frame");
        EffectDlgView& view = watermark ? Open<CWatermarkDlg>() : Open<CPhotoFrameDlg>();
        const int listId = watermark ? IDC_WATERMARK_FONT : IDC_PHOTO_FRAME_FONT;
        auto* fonts = dynamic_cast<CFontComboBox*>(view.Item(listId));
        ASSERT_NE(fonts, nullptr);
        ASSERT_GT(fonts->count(), 0);
        const int last = fonts->count() - 1;
        ASSERT_NE(fonts->EntryAt(last), nullptr);
        // A copy, because the entry belongs to the list and the list goes away with the dialog,
        // while the comparison comes after Cancel.
        const FontDesc entry = *fonts->EntryAt(last);
        fonts->setCurrentIndex(last);
        emit fonts->activated(last);
        view.CancelButton()->click();
        QApplication::processEvents();
        LOGFONT stored{};
        ASSERT_TRUE(ReadFontSetting(watermark ? kWatermarkFontValue : kPhotoFrameFontValue, stored));
        // LF_FACESIZE is 32 including the terminator, so a longer face name is stored cut to 31
        // characters.
        EXPECT_EQ(std::string(stored.lfFaceName), entry.face.substr(0, LF_FACESIZE - 1));
        EXPECT_EQ(stored.lfCharSet, entry.charset);
    }
}

TEST_F(FramingDlgs, AStoredFontThatIsNoWholeLogFontGivesTheTextToolsFont)
{
    // One byte more than a LOGFONT, so that the 61-byte row can be written from this buffer
    // without reading past its end.
    std::vector<BYTE> raw(sizeof(LOGFONT) + 1, 0);
    // The face name starts at byte 28, after five 4-byte numbers and eight single bytes; with its
    // 32 characters the whole is 60 bytes.
    std::snprintf(reinterpret_cast<char*>(raw.data()) + 28, LF_FACESIZE, "%s", "StoredFace");
    const struct {
        const char* name;
        unsigned size;
        bool unterminated;
    } rows[] = {{"59 bytes", 59, false}, {"61 bytes", 61, false}, {"no end", 60, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row works on its own copy, so the overwritten face name does not reach the other
        // rows or the valid case at the end.
        std::vector<BYTE> value = raw;
        // Fills all 32 characters of the face name, which leaves no terminator within the 60
        // bytes.
        if (row.unterminated)
            std::memset(value.data() + 28, 'F', LF_FACESIZE);
        ASSERT_TRUE(RegistryWriteBinary(HKEY_CURRENT_USER, "type", "LogFontWatermark",
                                        value.data(), row.size));
        Open<CWatermarkDlg>();
        // The face that SetUp put in the program state, not the stored one.
        EXPECT_STREQ(dynamic_cast<CTextEffectDlg&>(Dlg()).Font().lfFaceName, "TextToolFace");
        Dlg().OnCancel();
        QApplication::processEvents();
    }
    // The counterpart: the same bytes at exactly 60 are accepted, so the refusals above came from
    // the length or the missing end and not from the rest of the content.
    ASSERT_TRUE(RegistryWriteBinary(HKEY_CURRENT_USER, "type", "LogFontWatermark", raw.data(), 60));
    Open<CWatermarkDlg>();
    EXPECT_STREQ(dynamic_cast<CTextEffectDlg&>(Dlg()).Font().lfFaceName, "StoredFace");
}

TEST_F(FramingDlgs, PhotoFrameRadiusPreviewsPerKeystrokeAndLeavesItsSlider)
{
    EffectDlgView& view = Open<CPhotoFrameDlg>();
    SetPreview(true);
    const int before = Runs();
    auto* radiusSlider = qobject_cast<CMySliderControl*>(view.Item(IDC_PHOTO_FRAME_RADIUS_SLIDER));
    auto* sizeSlider = qobject_cast<CMySliderControl*>(view.Item(IDC_PHOTO_FRAME_SIZE_SLIDER));
    Type(IDC_PHOTO_FRAME_RADIUS, "4");
    Type(IDC_PHOTO_FRAME_RADIUS, "42");
    // Each change of the radius runs the effect, while its slider stays at the default 5.
    EXPECT_EQ(Runs(), before + 2);
    EXPECT_EQ(radiusSlider->value(), 5);
    EXPECT_EQ(GetProfileInt("photo frame", "radius", -1), 42);
    Type(IDC_PHOTO_FRAME_SIZE, "20");
    // The size edit behaves the other way round: it moves its slider and makes no run, so the
    // count below is unchanged.
    EXPECT_EQ(sizeSlider->value(), 20);
    EXPECT_EQ(Runs(), before + 2);
    // Reset keeps the texts.
    Type(IDC_PHOTO_FRAME_TITLE_TEXT, "Harbour");
    // Reset takes the radius from 42 back to 5 but leaves the title alone, both in the edit and in
    // the profile.
    view.ResetButton()->click();
    EXPECT_EQ(Edit(IDC_PHOTO_FRAME_TITLE_TEXT)->text(), "Harbour");
    EXPECT_EQ(Edit(IDC_PHOTO_FRAME_RADIUS)->text(), "5");
    EXPECT_EQ(GetProfileString("photo frame", "title text"), "Harbour");
}

TEST_F(FramingDlgs, WatermarkSaveSettingsStoresAndClosesWithoutARun)
{
    EffectDlgView& view = Open<CWatermarkDlg>();
    // With no text, Save Settings and OK must each refuse with a prompt of their own, which is why
    // the count goes from one to two.
    Type(IDC_WATERMARK_TEXT, "");
    auto* save = qobject_cast<QPushButton*>(view.Item(IDC_WATERMARK_SAVE_SETTINGS));
    save->click();
    ASSERT_EQ(m_prompter->prompts.size(), 1u);
    EXPECT_EQ(m_prompter->prompts[0].text, "Enter watermark text first");
    // A click made from code does not move the focus as a mouse click would, so OK is given the
    // focus first.
    view.OkButton()->setFocus();
    view.OkButton()->click();
    EXPECT_EQ(m_prompter->prompts.size(), 2u);
    // The refused OK leaves the dialog open with nothing run.
    ASSERT_FALSE(m_view.isNull());
    EXPECT_EQ(Runs(), 0);

    Type(IDC_WATERMARK_TEXT, "(c) Velmora");
    Type(IDC_WATERMARK_SIZE, "48");
    save->click();
    // The dialog goes away while these events are handled. After this line neither `view` nor
    // `save` may be used.
    QApplication::processEvents();
    EXPECT_TRUE(m_view.isNull());
    EXPECT_EQ(Runs(), 0);
    // The profile is read after the dialog has gone, so both values must have been stored by Save
    // Settings and not merely shown.
    EXPECT_EQ(GetProfileString("watermark", "title text"), "(c) Velmora");
    EXPECT_EQ(GetProfileInt("watermark", "title size", -1), 48);
}

TEST_F(FramingDlgs, WatermarkMarginsWaitForTheNextExchange)
{
    EffectDlgView& view = Open<CWatermarkDlg>();
    SetPreview(true);
    const int before = Runs();
    auto* spin = qobject_cast<CNumSpinCtrl*>(view.Item(IDC_WATERMARK_MARGIN_X_SPIN));
    // The arrow changes the edit to 1 but stores nothing and runs nothing.
    spin->OnDeltaPos(1);
    EXPECT_EQ(Edit(IDC_WATERMARK_MARGIN_X)->text(), "1");
    EXPECT_EQ(Runs(), before);
    // A slider's drag puts the stored margin back into the edit.
    Drag(IDC_WATERMARK_OPACITY_SLIDER, 30);
    // The stored margin was still 0, so the stepped value is lost when the drag refills the edits.
    EXPECT_EQ(Edit(IDC_WATERMARK_MARGIN_X)->text(), "0");
    Type(IDC_WATERMARK_MARGIN_Y, "7");
    // The position click is the next exchange: it takes over the typed margin 7 along with its own
    // position, the fourth of consecutive ids, stored as 3.
    qobject_cast<QRadioButton*>(view.Item(IDC_WATERMARK_BOTTOM_LEFT + 3))->click();
    EXPECT_EQ(GetProfileInt("watermark", "margin y", -1), 7);
    EXPECT_EQ(GetProfileInt("watermark", "position", -1), 3);
}

TEST_F(FramingDlgs, DropShadowTakesTypedSizesPastItsUpDownAndRefusesFarOffsets)
{
    EffectDlgView& view = Open<CDropShadowDlg>();
    Type(IDC_PHOTO_SHADOW_SIZE, "800");
    // Enter takes the typed 800 although the up-down stops at 500: that limit binds the arrows and
    // not the edit.
    EnterIn(IDC_PHOTO_SHADOW_SIZE);
    EXPECT_EQ(GetProfileInt("drop shadow", "size", -1), 800);
    EXPECT_TRUE(m_prompter->prompts.empty());
    double low = 0, high = 0, step = 0;
    qobject_cast<CNumSpinCtrl*>(view.Item(IDC_PHOTO_SHADOW_SIZE_SPIN))->GetRangeAndDelta(low, high, step);
    EXPECT_EQ(high, 500);
    // Below the lower limit of -4096, so the change of text alone brings the prompt.
    Type(IDC_PHOTO_SHADOW_X, "-5000");
    ASSERT_FALSE(m_prompter->prompts.empty());
    EXPECT_EQ(m_prompter->prompts.back().text, "Enter an integer between -4096 and 4096.");
}

TEST_F(FramingDlgs, DropShadowAllowWaitsForTheNextExchangeAndResetTurnsItOn)
{
    EffectDlgView& view = Open<CDropShadowDlg>();
    SetPreview(true);
    const int before = Runs();
    // Allow starts checked, so the click clears it; by itself that makes no run.
    Box(IDC_PHOTO_SHADOW_ALLOW)->click();
    EXPECT_EQ(Runs(), before);
    // Enter in an unrelated edit is enough, since the exchange takes over the controls together.
    // Only now does the cleared box reach the profile.
    EnterIn(IDC_PHOTO_SHADOW_Y);
    EXPECT_EQ(GetProfileInt("drop shadow", "allow", -1), 0);
    view.ResetButton()->click();
    EXPECT_TRUE(Box(IDC_PHOTO_SHADOW_ALLOW)->isChecked());
    EXPECT_EQ(GetProfileInt("drop shadow", "allow", -1), 1);
}

TEST_F(FramingDlgs, ReflectionShowsAStoredNegativeAngleAndBackgroundPreviews)
{
    // Stored before opening, to show that the sign survives on the way to both the edit and the
    // slider.
    WriteProfileInt("reflection", "angle", -30);
    EffectDlgView& view = Open<CReflectionDlg>();
    EXPECT_EQ(Edit(IDC_REFLECTION_ANGLE)->text(), "-30");
    EXPECT_EQ(qobject_cast<CMySliderControl*>(view.Item(IDC_REFLECTION_ANGLE_SLIDER))->value(), -30);
    SetPreview(true);
    const int before = Runs();
    Box(IDC_REFLECTION_BACKGROUND)->click();
    // Unlike the shadow's Allow box, this one runs the effect and stores its value on the click
    // itself.
    EXPECT_EQ(Runs(), before + 1);
    EXPECT_EQ(GetProfileInt("reflection", "background", -1), 1);
    EXPECT_TRUE(view.Item(IDC_REFLECTION_COLOR)->isEnabled());
}

TEST_F(FramingDlgs, EachCommandOpensItsDialog)
{
    const std::pair<UINT, const char*> rows[] = {
        {ID_FILTER_FRAME_AND_BORDER, "Frame"},
        {ID_FILTER_BEVEL_FRAME, "Bevel Frame"},
        {ID_EFFECT_PHOTO_FRAME_WITH_OPTIONAL_TITLE, "Photo Frame"},
        {ID_EFFECT_WATERMARK, "Watermark"},
        {ID_EFFECT_PHOTO_DROP_SHADOW_WITH_OPTIONAL_ROUND_CORNERS, "Photo Drop Shadow"},
        {ID_EFFECT_PERSPECTIVE_REFLECTION, "Perspective Reflection"},
        {ID_EFFECT_TEXTURIZER, "Texturizer"},
    };
    for (const auto& [id, caption] : rows) {
        // Emptied for each row, so that a factory which sets no caption fails the comparison.
        const char* made = "";
        EXPECT_NE(MakeFramingDlg(id, &m_doc, &made), nullptr) << caption;
        EXPECT_STREQ(made, caption);
    }
    // A command that belongs to none of these dialogs must give null, not some default dialog.
    const char* none = "";
    EXPECT_EQ(MakeFramingDlg(ID_FILTER_BLUR, &m_doc, &none), nullptr);
}

} // namespace
