/*
 * A modeless Qt window that edits the save settings held by a `COptimizeDlg`, which it points to
 * but doesn't own. Most edits take one path: `Changed` reads the controls into the settings, runs
 * a rule that adjusts dependent settings, marks them modified and writes the result back to the
 * controls. OK stores the settings in the profile and records an undo step, while Cancel goes back
 * to the stored ones and hides the window for later reuse. Document changes and closing arrive as
 * messages in `WindowProc`; after `WM_CLOSE` the settings pointer is null and the handlers that
 * test it do nothing.
 */
#include "dialogs/OptimizeDlgView.h"

#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/files/DataFolders.h"
#include "base/helpers/size_text.h"
#include "base/text/resource_strings.h"
#include "controls/MySliderControl.h"
#include "controls/dialog_items.h"
#include "dialogs/DataExchange.h"
#include "dialogs/DialogPlacement.h"
#include "dialogs/MyFileDialog.h"
#include "dialogs/OptimizeDlgLayout.h"
#include "dialogs/SelectColorDialog.h"
#include "document/ExportPalette.h"
#include "document/ImageDoc.h"
#include "document/OptimizeDlg.h"
#include "image/DibImage.h"
#include "platform/help_topic.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/document_strings.h"
#include "res/file_type_codes.h"
#include "res/preference_pages.h"
#include "res/save_dialogs.h"
#include "res/view_strings.h"

namespace {

QString Text(UINT id)
{
    return QString::fromStdString(LoadResString(id));
}

// The colours of the picture a save writes; the window's composite would count its display
// aids too (a colour channel turned off, the veil of Quick Mask or a shown channel). 0 when
// there is no picture.
int ColoursOfSavedPicture(CImageDoc& doc)
{
    // A sole layer's picture is counted in place and stays the document's. Otherwise a composite
    // is made just for counting and freed on return.
    if (const CDibImage* sole = doc.SoleLayerPicture())
        return sole->CountColors();
    const std::unique_ptr<CDibImage> picture = doc.ComposePicture();
    return picture ? picture->CountColors() : 0;
}

// Gives the widget its id and hands it back, so it can be created, numbered and added in one
// expression. `GetDlgItem` and the data exchange find controls by this id.
template <class Widget> Widget* Marked(Widget* widget, int id)
{
    SetDlgCtrlID(widget, id);
    return widget;
}

QComboBox* List(QWidget* parent, int id, const QStringList& items)
{
    auto* combo = Marked(new QComboBox(parent), id);
    combo->addItems(items);
    return combo;
}

// The matte button: filled with the transparency colour; nothing painted without one.
class MatteButton : public QPushButton {
public:
    // Keeps a reference to the colour, not a copy, so a plain `update()` shows a new value. The
    // colour must therefore outlive the painting of the button.
    MatteButton(const COLORREF& colour, QWidget* parent) : QPushButton(parent), m_colour(colour) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().button());
        // -1 has its top byte set, which no RGB value has, so it can mean "no colour" without
        // clashing with white, 0xFFFFFF.
        if (m_colour != COLORREF(-1))
            painter.fillRect(rect(), QColor(GetRValue(m_colour), GetGValue(m_colour),
                                            GetBValue(m_colour)));
    }

private:
    const COLORREF& m_colour;
};

const char* FileTypeText(int fileType)
{
    switch (fileType) {
    case FILETYPE_PCX: return "PCX";
    case FILETYPE_TIFF: return "TIFF";
    case FILETYPE_TGA: return "TGA";
    case FILETYPE_JPEG: return "JPEG";
    case FILETYPE_GIF: return "GIF";
    case FILETYPE_BMP: return "BMP";
    case FILETYPE_PNG: return "PNG";
    default: return "UNKNOWN";
    }
}

std::string SizeText(UINT captionId, int bytes)
{
    // Zero or less counts as an unknown size, which also keeps a negative number out of the
    // unsigned conversion.
    return LoadResStringWith(captionId, bytes > 0 ? FormatKilobytes(unsigned(bytes)) : " Unknown");
}

} // namespace

// Keeps one window per settings object, found through `m_hWindow`. A visible window is left as it
// is, a hidden one is refreshed and shown again, and otherwise a new one is made, which enters
// itself in `m_hWindow`. The cast gives null when no window is set or it is of another class.
void OptimizeDlgView::Show(COptimizeDlg& settings)
{
    auto* view = dynamic_cast<OptimizeDlgView*>(settings.m_hWindow);
    if (view && view->isVisible())
        return;
    if (view)
        view->Refresh();
    else
        view = new OptimizeDlgView(settings, nullptr);
    view->show();
}

OptimizeDlgView::OptimizeDlgView(COptimizeDlg& settings, QWidget* parent)
    : QDialog(parent), m_settings(&settings)
{
    setWindowTitle(kOptimizeTitle);
    setModal(false);
    settings.m_hWindow = this;
    Build();
    // Measured while both option groups still count towards the layout. `UpdateFormatControls`
    // hides some of them and then uses this height as its minimum, so the measurement has to come
    // first.
    m_fullHeight = sizeHint().height();
    UpdateFormatControls();
    // Comes after `UpdateFormatControls`, which may have forced the index mode, and before the
    // settings are written to the controls.
    m_settings->DeriveTargetDepth();
    UpdateControls();
    // This gives Cancel its starting point: `OnCancel` reloads from the profile, so without a
    // store here it could bring back settings older than the ones the window opened with.
    m_settings->SaveToProfile();
    m_settings->KeepCustomPaletteCopy();
    // Posted instead of calling `OnDocChanged` directly, so the colour count and the file texts
    // are filled in when `WindowProc` gets the message.
    PostMessage(this, WM_DOC_CHANGED);
    Refresh();
    WireControls();
    KeepDialogPosition(this);
}

// Creates the widgets with their ids but without the current settings; `UpdateControls` and
// `OnDocChanged` fill those in. The order of list entries matters, because the settings store
// positions, not texts.
void OptimizeDlgView::Build()
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    QStringList types;
    // The position of a name is the file type index that `FormatLayoutOf` switches on, so the
    // filter string must keep the order of the `OPTIMIZE_TYPE_` values.
    for (const std::string& name : OptimizeFileTypeNames())
        types << QString::fromStdString(name);
    form->addRow("&File type:", List(this, IDC_OPTIMIZE_FILE_TYPE, types));
    m_palette = List(this, IDC_OPTIMIZE_PALETTE, {});
    FillPaletteList();
    auto* paletteRow = new QHBoxLayout;
    paletteRow->addWidget(m_palette, 1);
    paletteRow->addWidget(Marked(new QPushButton("Edit...", this), IDC_OPTIMIZE_EDIT_PALETTE));
    form->addRow(Marked(new QLabel("&Palette:", this), IDC_OPTIMIZE_PALETTE_LABEL), paletteRow);
    // The position is the choice that `ColorCountOfChoice` turns into a number: 0 is Auto, and "8"
    // at position 3 is 2 to the power of 3. Another entry in between would break that.
    form->addRow(Marked(new QLabel("&Number of colors:", this), IDC_OPTIMIZE_COLORS_LABEL),
                 List(this, IDC_OPTIMIZE_COLORS,
                      {Text(IDS_COLORS_AUTO), "2", "4", "8", "16", "32", "64", "128", "256"}));
    QComboBox* add = List(this, IDC_OPTIMIZE_ADD,
                          {Text(IDS_ADD_NONE), Text(IDS_ADD_BLACK_WHITE), Text(IDS_ADD_BASIC_20),
                           Text(IDS_ADD_WEB_216)});
    // Hidden but still needed: `DoDataExchange` passes `m_nAddColors` through this list.
    add->hide();
    layout->addLayout(form);

    auto* checks = new QHBoxLayout;
    checks->addWidget(Marked(new QCheckBox("Index mode", this), IDC_OPTIMIZE_INDEX_MODE));
    checks->addWidget(Marked(new QCheckBox("&Dithering", this), IDC_OPTIMIZE_DITHERING));
    checks->addWidget(new QLabel("Matte:", this));
    m_matte = Marked(new MatteButton(m_settings->m_crTransparent, this), IDC_OPTIMIZE_MATTE);
    m_matte->setFixedSize(40, 20);
    checks->addWidget(m_matte);
    checks->addWidget(new QPushButton(">", this));
    checks->addStretch(1);
    layout->addLayout(checks);

    // The title is a first value; `UpdateFormatControls` replaces it when the group is shown for a
    // file type.
    m_paletteGroup = Marked(new QGroupBox("PNG", this), IDC_OPTIMIZE_PALETTE_GROUP);
    auto* paletteOptions = new QHBoxLayout(m_paletteGroup);
    paletteOptions->addWidget(Marked(new QCheckBox("&Interlace", this), IDC_OPTIMIZE_INTERLACE));
    paletteOptions->addWidget(
        Marked(new QCheckBox("&Transparency", this), IDC_OPTIMIZE_TRANSPARENCY));
    layout->addWidget(m_paletteGroup);

    m_jpegGroup = Marked(new QGroupBox("JPEG", this), IDC_OPTIMIZE_JPEG_GROUP);
    auto* jpeg = new QHBoxLayout(m_jpegGroup);
    jpeg->addWidget(Marked(new QCheckBox("P&rogressive", this), IDC_OPTIMIZE_PROGRESSIVE));
    jpeg->addWidget(new QLabel("&Quality:", this));
    jpeg->addWidget(Marked(new QLineEdit(this), IDC_OPTIMIZE_QUALITY));
    m_slider = Marked(new CMySliderControl(Qt::Horizontal, this), IDC_OPTIMIZE_QUALITY_SLIDER);
    // The same limits as the quality field has in `DoDataExchange`; change them together.
    m_slider->setRange(0, 100);
    jpeg->addWidget(m_slider, 1);
    layout->addWidget(m_jpegGroup);
    // Another control that is never shown and just carries its setting, `m_bOptimized`, through
    // the exchange.
    Marked(new QCheckBox("&Optimized", this), IDC_OPTIMIZE_OPTIMIZED)->hide();

    m_original = Marked(new QGroupBox(this), IDC_OPTIMIZE_ORIGINAL_GROUP);
    auto* original = new QFormLayout(m_original);
    original->addRow("File:", Marked(new QLabel(this), IDC_OPTIMIZE_FILE_TEXT));
    original->addRow("", Marked(new QLabel(this), IDC_OPTIMIZE_DEPTH_TEXT));
    original->addRow("Colors used:", Marked(new QLabel(this), IDC_OPTIMIZE_COLORS_USED));
    layout->addWidget(m_original);
    m_result = Marked(new QGroupBox(this), IDC_OPTIMIZE_RESULT_GROUP);
    auto* result = new QFormLayout(m_result);
    auto* mask = Marked(new QLineEdit(this), IDC_OPTIMIZE_NAMING_MASK);
    mask->setToolTip("Enter %f for File Name, %n for copy number");
    result->addRow("Naming &mask:", mask);
    layout->addWidget(m_result);

    auto* buttons = new QHBoxLayout;
    m_optimize = new QPushButton("Optimize", this);
    m_save = Marked(new QPushButton("Save...", this), IDC_OPTIMIZE_SAVE);
    for (QPushButton* button :
         {m_optimize, Marked(new QPushButton("Close", this), IDCANCEL),
          Marked(new QPushButton("Save Script...", this), IDC_OPTIMIZE_SAVE_SCRIPT),
          Marked(new QPushButton("Load Script...", this), IDC_OPTIMIZE_LOAD_SCRIPT), m_save,
          Marked(new QPushButton("Save As...", this), IDC_OPTIMIZE_SAVE_AS)})
        buttons->addWidget(button);
    SetDlgCtrlID(m_optimize, IDOK);
    layout->addLayout(buttons);
}

void OptimizeDlgView::FillPaletteList()
{
    // The five built-in palettes take positions 0 to 4, so the first file of the folder is 5.
    // `m_nPaletteType` holds that position, so a palette file added to or removed from the folder
    // can shift what a stored number above 4 refers to.
    m_palette->addItems({Text(IDS_PALETTE_WINDOWS), Text(IDS_PALETTE_WEB_SAFE),
                         Text(IDS_PALETTE_ADAPTIVE), Text(IDS_PALETTE_PERCEPTUAL),
                         Text(IDS_PALETTE_CUSTOM)});
    for (const std::string& name : PaletteFileNames(GetColorTablesFolder()))
        m_palette->addItem(QString::fromStdString(name));
}

void OptimizeDlgView::WireControls()
{
    // The casts rely on `Build` having made a control of that class under the id. The signals
    // connected below come from user actions and not from values set in code, so `UpdateControls`
    // can write to the controls without starting `Changed` again.
    const auto combo = [this](int id) { return static_cast<QComboBox*>(GetDlgItem(this, id)); };
    const auto check = [this](int id) { return static_cast<QCheckBox*>(GetDlgItem(this, id)); };
    // When the rule runs, `Changed` has already read the new file type into the settings, which is
    // where `UpdateFormatControls` looks for it. The depth follows last because the type may force
    // the index mode.
    connect(combo(IDC_OPTIMIZE_FILE_TYPE), &QComboBox::activated, this, [this] {
        Changed([this] {
            UpdateFormatControls();
            m_settings->DeriveTargetDepth();
            if (CImageDoc* doc = m_settings->GetDocument())
                doc->SetWebName("");
        });
    });
    // Position 4 gives 16 colours; Auto with 300 colours used gives 256. The count is set before
    // the depth is derived.
    connect(combo(IDC_OPTIMIZE_COLORS), &QComboBox::activated, this, [this] {
        Changed([this] {
            m_settings->m_nColorCount =
                ColorCountOfChoice(m_settings->m_nColorChoice, m_settings->m_nColorsUsed);
            m_settings->DeriveTargetDepth();
        });
    });
    connect(m_palette, &QComboBox::activated, this, [this] { Changed(); });
    connect(check(IDC_OPTIMIZE_INDEX_MODE), &QCheckBox::clicked, this,
            [this] { Changed([this] { m_settings->DeriveTargetDepth(); }); });
    for (int id : {IDC_OPTIMIZE_DITHERING, IDC_OPTIMIZE_TRANSPARENCY, IDC_OPTIMIZE_PROGRESSIVE,
                   IDC_OPTIMIZE_OPTIMIZED, IDC_OPTIMIZE_INTERLACE})
        connect(check(id), &QCheckBox::clicked, this, [this] { Changed(); });
    auto* quality = static_cast<QLineEdit*>(GetDlgItem(this, IDC_OPTIMIZE_QUALITY));
    // Moves the slider but leaves out `UpdateControls`, which would rewrite the field while the
    // user is typing. If the controls can't be read, the slider and the modified mark stay as they
    // are.
    connect(quality, &QLineEdit::textEdited, this, [this] {
        if (ReadControls()) {
            m_slider->setValue(m_settings->m_nQuality);
            m_settings->SetModified();
        }
    });
    // The order matters: `ReadControls` also reads the quality field, which still holds the old
    // number, so the slider's value has to be stored after it. The result of the read isn't
    // tested, since the slider replaces the quality either way. `UpdateControls` then brings the
    // field in line.
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        ReadControls();
        m_settings->m_nQuality = m_slider->value();
        UpdateControls();
        m_settings->SetModified();
    });
    connect(m_matte, &QPushButton::clicked, this, [this] { OnMatteColor(); });
    connect(m_optimize, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(static_cast<QPushButton*>(GetDlgItem(this, IDCANCEL)), &QPushButton::clicked, this,
            [this] { OnCancel(); });
    connect(static_cast<QPushButton*>(GetDlgItem(this, IDC_OPTIMIZE_SAVE_AS)),
            &QPushButton::clicked, this, [this] {
                OnOK();
                UpdateControls();
            });
    connect(static_cast<QPushButton*>(GetDlgItem(this, IDC_OPTIMIZE_SAVE_SCRIPT)),
            &QPushButton::clicked, this, [this] { OnSaveScript(); });
    connect(static_cast<QPushButton*>(GetDlgItem(this, IDC_OPTIMIZE_LOAD_SCRIPT)),
            &QPushButton::clicked, this, [this] { OnLoadScript(); });
}

// One list serves both directions: `ReadControls` runs it to fill the settings and
// `UpdateControls` to fill the controls. A new setting needs one line here and a control with that
// id from `Build`.
void OptimizeDlgView::DoDataExchange(CDataExchange& dx)
{
    COptimizeDlg& s = *m_settings;
    dx.ListIndex(IDC_OPTIMIZE_FILE_TYPE, s.m_nFileTypeIndex);
    dx.ListIndex(IDC_OPTIMIZE_PALETTE, s.m_nPaletteType);
    dx.ListIndex(IDC_OPTIMIZE_COLORS, s.m_nColorChoice);
    dx.ListIndex(IDC_OPTIMIZE_ADD, s.m_nAddColors);
    dx.Check(IDC_OPTIMIZE_INDEX_MODE, s.m_bIndexMode);
    dx.Check(IDC_OPTIMIZE_DITHERING, s.m_bDithering);
    dx.Check(IDC_OPTIMIZE_INTERLACE, s.m_bInterlace);
    dx.Check(IDC_OPTIMIZE_TRANSPARENCY, s.m_bTransparent);
    dx.Check(IDC_OPTIMIZE_PROGRESSIVE, s.m_bProgressive);
    dx.Check(IDC_OPTIMIZE_OPTIMIZED, s.m_bOptimized);
    dx.Text(IDC_OPTIMIZE_NAMING_MASK, s.m_strNamingMask);
    dx.Int(IDC_OPTIMIZE_QUALITY, s.m_nQuality, 0, 100);
}

// False means that the settings are gone or that a control's content was not accepted. Callers
// that go on to change or store settings stop then, apart from the slider handler.
BOOL OptimizeDlgView::ReadControls()
{
    if (!m_settings)
        return FALSE;
    CDataExchange dx(m_exchange, TRUE);
    DoDataExchange(dx);
    return dx.Succeeded();
}

void OptimizeDlgView::UpdateControls()
{
    if (!m_settings)
        return;
    COptimizeDlg& s = *m_settings;
    CDataExchange dx(m_exchange, FALSE);
    DoDataExchange(dx);
    {
        // Blocked so that setting the position from code isn't reported as a move of the slider.
        const QSignalBlocker block(m_slider);
        m_slider->setValue(s.m_nQuality);
    }
    // Palette and colour count apply to indexed pictures, so they follow the index mode. For GIF
    // they are enabled even though the check box is hidden, because the mode is forced on.
    const bool indexMode = s.m_bIndexMode;
    for (int id : {IDC_OPTIMIZE_PALETTE, IDC_OPTIMIZE_COLORS_LABEL, IDC_OPTIMIZE_COLORS,
                   IDC_OPTIMIZE_PALETTE_LABEL, IDC_OPTIMIZE_EDIT_PALETTE})
        GetDlgItem(this, id)->setEnabled(indexMode);
    m_matte->update();
}

// Applies the rules of the current file type to the window and also to the settings, so the new
// type must already be stored when this is called. Settings it overrides aren't remembered: going
// from PNG to JPG and back leaves index mode, dithering and transparency off. It ends by writing
// the settings to the controls, but leaves the target depth to the caller.
void OptimizeDlgView::UpdateFormatControls()
{
    COptimizeDlg& s = *m_settings;
    const OptimizeFormatLayout layout = FormatLayoutOf(s.m_nFileTypeIndex);
    GetDlgItem(this, IDC_OPTIMIZE_INDEX_MODE)->setVisible(layout.indexModeShown);
    // -1 leaves the user's own choice; 0 (JPG) and 1 (GIF) replace it.
    if (layout.forcedIndexMode >= 0)
        s.m_bIndexMode = layout.forcedIndexMode;
    GetDlgItem(this, IDC_OPTIMIZE_DITHERING)->setEnabled(layout.ditheringEnabled);
    if (!layout.ditheringEnabled)
        s.m_bDithering = FALSE;
    if (layout.clearsTransparency)
        s.m_bTransparent = FALSE;
    m_jpegGroup->setVisible(layout.jpegGroupShown);
    m_paletteGroup->setVisible(layout.paletteGroupShown);
    if (layout.paletteGroupShown) {
        m_paletteGroup->setTitle(PaletteGroupCaption(s.m_nFileTypeIndex));
        // Offered when the document's composite shows transparency. This only enables or greys the
        // box; its tick is kept.
        GetDlgItem(this, IDC_OPTIMIZE_TRANSPARENCY)
            ->setEnabled(CompositeShowsTransparency(s.GetDocument()));
        GetDlgItem(this, IDC_OPTIMIZE_INTERLACE)
            ->setEnabled(s.m_nFileTypeIndex != OPTIMIZE_TYPE_TIFF);
    }
    // Types without options end the window under where the JPEG group starts.
    adjustSize();
    // Sizing to the content alone would make the window jump as groups come and go. If the content
    // needs 430 pixels and the full height is 500, it stays at 500; only the types without options
    // get a shorter window.
    if (layout.shrunk)
        resize(width(), m_jpegGroup->geometry().top() + 10);
    else if (m_fullHeight)
        resize(width(), std::max(height(), m_fullHeight));
    UpdateControls();
}

// Brings a window up to date with settings that may have changed while it was hidden. Optimize
// depends on the disabled flag alone, whereas Save also needs a document.
void OptimizeDlgView::Refresh()
{
    m_optimize->setEnabled(!m_settings->m_bSaveDisabled);
    m_save->setEnabled(!m_settings->m_bSaveDisabled && m_settings->GetDocument());
    UpdateFormatControls();
    m_settings->DeriveTargetDepth();
    UpdateControls();
}

// The common path for an edit. The rule runs between reading and writing back, so it sees the new
// values and its own changes reach the controls. If the read fails, neither the rule nor the
// modified mark is applied.
void OptimizeDlgView::Changed(const std::function<void()>& rule)
{
    if (!ReadControls())
        return;
    if (rule)
        rule();
    m_settings->SetModified();
    UpdateControls();
}

// Stores the settings and leaves the window open. The undo step depends on the modified flag,
// which is then cleared, so a second click without a new edit stores again but records nothing.
void OptimizeDlgView::OnOK()
{
    if (!ReadControls())
        return;
    m_settings->SaveToProfile();
    if (m_settings->m_bModified) {
        m_settings->RecordSettingsUndo(IDS_OPTIMIZE);
        m_settings->m_bModified = FALSE;
    }
}

// Edits since the last store are dropped by reloading the profile, provided there is a document
// and something was modified. The window is hidden, not destroyed, so `Show` can find it again.
void OptimizeDlgView::OnCancel()
{
    if (m_settings && m_settings->GetDocument() && m_settings->m_bModified) {
        m_settings->LoadFromProfile();
        UpdateControls();
    }
    hide();
}

void OptimizeDlgView::OnDocChanged()
{
    CImageDoc* doc = m_settings ? m_settings->GetDocument() : nullptr;
    if (!doc)
        return;
    COptimizeDlg& s = *m_settings;
    // Zero means there was no picture to count, and the earlier number is kept.
    if (const int colours = ColoursOfSavedPicture(*doc))
        s.m_nColorsUsed = colours;
    // Set through the property, so the label needs no cast from the plain widget that `GetDlgItem`
    // returns.
    GetDlgItem(this, IDC_OPTIMIZE_COLORS_USED)->setProperty("text", QString::number(s.m_nColorsUsed));
    // With Auto the count follows the picture: 12 colours give 12, 40000 give 256. A fixed choice
    // is left alone.
    if (s.m_nColorChoice == 0)
        s.m_nColorCount = std::min(s.m_nColorsUsed, 256);
    GetDlgItem(this, IDC_OPTIMIZE_DEPTH_TEXT)
        ->setProperty("text", QString::fromStdString(LoadResStringWith(
                                  IDS_BITS_FORMAT, std::to_string(doc->GetBitDepth()))));
    GetDlgItem(this, IDC_OPTIMIZE_FILE_TEXT)->setProperty("text", FileTypeText(doc->GetFileType()));
    m_original->setTitle(QString::fromStdString(SizeText(IDS_STATUS_ORIGINAL_SIZE, doc->GetFileSize())));
    // No result size is known at this point, so 0 makes the title read "Unknown" after its
    // caption.
    m_result->setTitle(QString::fromStdString(SizeText(IDS_OPTIMIZED_SIZE, 0)));
    UpdateControls();
}

void OptimizeDlgView::OnMatteColor()
{
    if (!ReadControls())
        return;
    // The dialog works on a local copy, so backing out leaves the matte as it was. Without a matte
    // it starts from white, as -1 is no colour to show.
    COLORREF colour = m_settings->m_crTransparent == COLORREF(-1) ? 0xFFFFFF
                                                                  : m_settings->m_crTransparent;
    if (SelectColorDialog(&colour, this) != 1)
        return;
    m_settings->m_crTransparent = colour;
    UpdateControls();
    update();
    m_settings->SetModified();
}

void OptimizeDlgView::OnSaveScript()
{
    if (!ReadControls())
        return;
    // Kept in a local variable because the dialog receives a pointer into it and needs it until
    // `DoModal` has returned.
    const std::string filter = LoadResString(IDS_OPTIMIZE_SCRIPT_FILTER);
    MyFileDialog dlg(FALSE, std::string(), 0, "opt", "*.opt", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     0, filter.c_str(), this);
    dlg.m_ofn.lpstrInitialDir = GetOptimizeScriptsFolder();
    if (dlg.DoModal() != IDOK || dlg.GetPathName().empty())
        return;
    // Saving a script counts as applying the edits: as in `OnOK`, a pending change becomes an undo
    // step, here before the file is written. Backing out of the file dialog returns earlier and
    // records nothing.
    if (m_settings->m_bModified) {
        m_settings->RecordSettingsUndo(IDS_OPTIMIZE);
        m_settings->m_bModified = FALSE;
    }
    m_settings->WriteScript(dlg.GetPathName());
}

void OptimizeDlgView::OnLoadScript()
{
    const std::string filter = LoadResString(IDS_OPTIMIZE_SCRIPT_FILTER);
    MyFileDialog dlg(TRUE, std::string(), 0, "opt", "*.opt",
                     OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, 0, filter.c_str(), this);
    dlg.m_ofn.lpstrInitialDir = GetOptimizeScriptsFolder();
    if (dlg.DoModal() != IDOK || dlg.GetPathName().empty())
        return;
    // Pending edits are recorded before `ReadScript` runs, and the flag is cleared so that the
    // mark set at the end belongs to the loaded settings.
    if (m_settings->m_bModified) {
        m_settings->RecordSettingsUndo(IDS_OPTIMIZE);
        m_settings->m_bModified = FALSE;
    }
    m_settings->ReadScript(dlg.GetPathName());
    // The file type in the script may force or clear other settings, so its rules come before the
    // depth. Marking the result as modified leaves it pending: OK stores it and Cancel goes back
    // to the profile.
    UpdateFormatControls();
    m_settings->DeriveTargetDepth();
    UpdateControls();
    m_settings->SetModified();
}

LRESULT OptimizeDlgView::WindowProc(UINT message, WPARAM, LPARAM)
{
    // Returns 1 for this message to say it was handled; other messages, `WM_CLOSE` included,
    // return 0.
    if (message == WM_DOC_CHANGED) {
        OnDocChanged();
        return 1;
    }
    if (message == WM_CLOSE) {
        // The settings are going: the window must not touch them again.
        m_settings = nullptr;
        hide();
        // Deletion waits for the event loop, so code of this window that is still running can
        // finish first.
        deleteLater();
    }
    return 0;
}
