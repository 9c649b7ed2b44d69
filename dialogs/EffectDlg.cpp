/*
 * Runs an effect dialog from a table of parameters, each naming its control, range, default and
 * settings key. The values lie in arrays parallel to that table: whole numbers, reals, texts and
 * positions in blend lists. The constructor loads them from the profile, OnInitDialog attaches the
 * window and fills its controls, and the notification handlers take changed values and ask for a
 * preview. UpdatePreview stores the settings, takes back the dialog's earlier run and runs the
 * routine on the document. OK keeps the last run or makes one, and Cancel undoes it.
 */
#include "dialogs/EffectDlg.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/helpers/screen_position.h"
#include "base/settings/profile.h"
#include "controls/ProgressLayout.h"
#include "dialogs/DialogPosition.h"
#include "dialogs/ProgressMessages.h"
#include "document/ImageDoc.h"
#include "platform/help_topic.h"
#include "res/effect_dialogs.h"
#include "res/trackbar_codes.h"
#include "tools/gradients.h"
#include "tools/patterns.h"

namespace {
// A picker works on the program's shared current index instead of a value of the dialog's own,
// which is why loading, storing, reading and Reset treat it apart.
bool IsPicker(EffectControl control)
{
    return control == EffectControl::GradientPicker || control == EffectControl::PatternPicker;
}

bool IsDial(EffectControl control)
{
    return control == EffectControl::Dial || control == EffectControl::RealDial;
}

// Numbers kept as text.
bool IsReal(EffectControl control)
{
    // An entry of these kinds must have `real` set: it is read without a check when loading,
    // storing and resetting.
    return control == EffectControl::TextSpin || control == EffectControl::RealDial;
}

// A controller moved by its own slider or dial.
bool HasSlider(EffectControl control)
{
    return control == EffectControl::Slider || control == EffectControl::Knob || IsDial(control);
}

// An angle in degrees on the dial's circle, -179 (past -180) up to 180.
double WrapAngle(double degrees)
{
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 190
    // becomes -170, -190 becomes 170, and -180 becomes 180, so each direction has a single number.
    double a = std::fmod(degrees, 360.0);
    if (a > 180.0)
        a -= 360.0;
    else if (a <= -180.0)
        a += 360.0;
    return a;
}

// The number of entries the picker's list has.
int SharedListSize(EffectControl control)
{
    // A list that does not exist counts as empty, so no stored index is accepted for it.
    if (control == EffectControl::GradientPicker)
        return gradients_list ? gradients_list->GetCount() : 0;
    return patterns_list ? patterns_list->GetCount() : 0;
}
} // namespace

CEffectDlg::CEffectDlg(HWND /*parent*/, CImageDoc* doc, std::string section,
                       std::vector<EffectParam> params, EffectRoutine routine,
                       EffectDlgBehaviour behaviour)
    : m_pDoc(doc), m_section(std::move(section)), m_params(std::move(params)),
      m_listIndex(m_params.size(), 0), m_routine(std::move(routine)), m_behaviour(behaviour)
{
    m_values.reserve(m_params.size());
    m_texts.resize(m_params.size());
    m_reals.assign(m_params.size(), 0.0);
    // m_values grows by one entry per parameter, and its size is the index of the parameter being
    // loaded. Every path through the loop must therefore push exactly once; the 0 pushed for a
    // real number only keeps the arrays in step.
    for (const EffectParam& p : m_params) {
        if (p.control == EffectControl::Text && p.key)
            m_texts[m_values.size()] = GetProfileString(m_section.c_str(), p.key, p.defaultText);
        if (IsReal(p.control)) {
            const std::string text =
                p.key ? GetProfileString(m_section.c_str(), p.key, p.real->defaultText)
                      : std::string(p.real->defaultText);
            m_reals[m_values.size()] = std::atof(text.c_str());
            m_values.push_back(0);
            continue;
        }
        m_values.push_back(p.key ? GetProfileInt(m_section.c_str(), p.key, p.defaultValue)
                                 : p.defaultValue);
        if (!IsPicker(p.control))
            continue;
        // This is a reference to the program's own index, so assigning to `shared` changes the
        // current gradient or pattern everywhere.
        int& shared = SharedIndex(p.control);
        // A picker without a key picks the program's own current entry for good.
        if (!p.key) {
            m_values.back() = shared;
            continue;
        }
        // The picker opens on the dialog's own choice; the program's comes back at the end.
        // A stored entry the list does not have gives way to the dialog's default.
        m_savedShared.emplace_back(p.control, shared);
        const int size = SharedListSize(p.control);
        // With 4 entries, a stored 7 is refused and a default of 0 taken. If neither is on the
        // list, as with an empty one, the program's index stays and m_values takes it over.
        const auto onList = [size](int index) { return index >= 0 && index < size; };
        if (onList(m_values.back()))
            shared = m_values.back();
        else if (onList(p.defaultValue))
            shared = p.defaultValue;
        m_values.back() = shared;
    }
    m_bStale = m_behaviour.startsStale;
}

// Any control other than the gradient picker gets the pattern index, so callers check IsPicker
// first.
int& CEffectDlg::SharedIndex(EffectControl control)
{
    return control == EffectControl::GradientPicker ? current_gradient_index
                                                    : current_pattern_index;
}

CEffectDlg::~CEffectDlg()
{
    OnDestroy();
}

BOOL CEffectDlg::OnInitDialog(EffectDlgWindow& window)
{
    m_pWindow = &window;
    m_bAttached = TRUE;
    UpdateData(FALSE);
    for (const EffectParam& p : m_params) {
        if (p.control == EffectControl::BlendMode)
            m_pWindow->FillBlendModes(p.id);
    }
    // The lists have entries only from here on. SelectBlendModes turns each stored mode into its
    // list position, and the second UpdateData puts that position into the control, which the
    // first one could not do.
    SelectBlendModes();
    m_pWindow->SetProgressStyle(PROGRESS_SOLID | PROGRESS_OWNER_TEXT);
    UpdateData(FALSE);
    for (const EffectParam& p : m_params) {
        // Ranges come before the positions that SetSliders gives, since a slider commonly holds
        // its position to the range it has at that moment.
        if (HasSlider(p.control))
            m_pWindow->SetSliderRange(p.sliderId, p.minValue, p.maxValue);
    }
    SetSliders();
    SetSpins();
    const SavedDialogPoint saved = SavedDialogPosition(m_behaviour.defaultX);
    m_savedPosition = saved.point;
    if (saved.onScreen) {
        m_pWindow->MoveTo(m_savedPosition.x, m_savedPosition.y);
    } else if (m_behaviour.centreOverMainWindow && saved.point.x == -1) {
        // With a defaultX of -1, a place never saved reads as (-1, 0): the zero y keeps onScreen
        // false, and the -1 leads here.
        const POINT centred = m_pWindow->CentredOverMainWindow();
        if (IsPointOnScreen(centred.x, centred.y)) {
            // The place is noted before the move, so that a move notification arriving during
            // MoveTo is not saved as the user's choice.
            NoteDialogPlaced(centred.x, centred.y);
            m_pWindow->MoveTo(centred.x, centred.y);
        }
    }
    // Until this is set, UpdatePreview does nothing unless forced, so filling the controls cannot
    // start the effect.
    m_bInitialised = TRUE;
    m_hold.Open(this);
    return TRUE;
}

void CEffectDlg::OnDestroy()
{
    // The rest runs only when Release answers true, as the destructor calls this method as well.
    // m_savedShared holds only pickers with a key; one without a key leaves its pick in the
    // program.
    if (!m_hold.Release())
        return;
    m_pWindow = nullptr;
    for (const auto& [control, index] : m_savedShared)
        SharedIndex(control) = index;
}

LRESULT CEffectDlg::WindowProc(UINT message, WPARAM wParam, LPARAM /*lParam*/)
{
    LRESULT result = 0;
    if (HandleEffectDialogMessage(*this, m_pWindow, message, wParam, &result))
        return result;
    if (message != WM_PICKER_CHANGED)
        return 0;
    OnPickerChanged();
    return 1;
}

// Moves the values between controls and arrays, in table order. With rangesAfterTaking, saving
// first takes every number without limits and checks the ranges in a second pass. A typed 25 for a
// range of 0 to 20 is then already in m_values when it is refused, whereas the usual way keeps the
// old value.
void CEffectDlg::DoDataExchange(CDataExchange& dx)
{
    const bool rangesAfter = m_behaviour.rangesAfterTaking && dx.SavingToMembers();
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        const EffectParam& p = m_params[i];
        switch (p.control) {
        case EffectControl::Slider:
        case EffectControl::Number:
        case EffectControl::Knob:
            if (rangesAfter)
                dx.Int(p.id, m_values[i], INT_MIN, INT_MAX);
            else if (p.unsignedNumber)
                dx.UInt(p.id, m_values[i], p.minValue, p.maxValue);
            else
                dx.Int(p.id, m_values[i], p.minValue, p.maxValue);
            break;
        case EffectControl::Dial:
            // Any whole number is accepted and then wrapped, so 370 is stored as 10. After a
            // failure the member was not taken and is left alone.
            dx.Int(p.id, m_values[i], INT_MIN, INT_MAX);
            if (dx.SavingToMembers() && dx.Succeeded())
                m_values[i] = static_cast<int>(WrapAngle(m_values[i]));
            break;
        case EffectControl::RealDial:
            dx.Number(p.id, m_reals[i]);
            if (dx.SavingToMembers() && dx.Succeeded())
                m_reals[i] = WrapAngle(m_reals[i]);
            break;
        case EffectControl::Text:
            dx.Text(p.id, m_texts[i]);
            break;
        case EffectControl::BlendMode:
            dx.ListIndex(p.id, m_listIndex[i]);
            break;
        case EffectControl::Choice:
            dx.ListIndex(p.id, m_values[i]);
            break;
        case EffectControl::Check:
        case EffectControl::LatentCheck:
        case EffectControl::HeldCheck:
            dx.Check(p.id, m_values[i]);
            break;
        case EffectControl::Radio:
            dx.Radio(p.id, m_values[i]);
            break;
        // These kinds do not travel through the exchange. Spins and pickers are read in
        // WriteSettings, and colours change in OnColorButton.
        case EffectControl::Color:
        case EffectControl::GradientPicker:
        case EffectControl::PatternPicker:
        case EffectControl::Spin:
        case EffectControl::FontList:
        case EffectControl::Heading:
        case EffectControl::Button:
        case EffectControl::TextSpin:
            break;
        }
    }
    for (std::size_t i = 0; rangesAfter && i < m_params.size(); ++i) {
        const EffectParam& p = m_params[i];
        if (p.control == EffectControl::Slider || p.control == EffectControl::Number ||
            p.control == EffectControl::Knob)
            dx.IntRange(p.id, m_values[i], p.minValue, p.maxValue);
    }
    // As the last item, the preview box is skipped once a control has failed, and m_bPreview keeps
    // its value.
    dx.Check(IDC_EFFECT_PREVIEW, m_bPreview);
}

BOOL CEffectDlg::UpdateData(BOOL save)
{
    // Without a window the answer is FALSE, the same as for refused text, so the handlers that
    // test it stop.
    if (!m_pWindow)
        return FALSE;
    CDataExchange dx(*m_pWindow, save);
    DoDataExchange(dx);
    return dx.Succeeded();
}

// Besides storing, this fetches the values that the exchange leaves out: blend modes, picked
// entries and spins. It must therefore run before the routine reads them, and UpdatePreview calls
// it even when no preview follows.
void CEffectDlg::WriteSettings()
{
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        const EffectParam& p = m_params[i];
        if (p.control == EffectControl::BlendMode && m_pWindow)
            m_values[i] = m_pWindow->BlendModeAt(p.id, m_listIndex[i]);
        if (IsPicker(p.control))
            m_values[i] = SharedIndex(p.control);
        if (p.control == EffectControl::Spin && m_pWindow)
            m_values[i] = static_cast<int>(m_pWindow->GetSpinPos(p.sliderId));
        if (IsReal(p.control)) {
            if (p.control == EffectControl::TextSpin && m_pWindow)
                TakeTextSpin(i);
            char text[64];
            // storedFormat must be a printf format for one double; text beyond 63 characters is
            // cut.
            std::snprintf(text, sizeof text, p.real->storedFormat, m_reals[i]);
            WriteProfileString(m_section.c_str(), p.key, text);
            continue;
        }
        if (p.key && p.control == EffectControl::Text)
            WriteProfileString(m_section.c_str(), p.key, m_texts[i].c_str());
        else if (p.key)
            WriteProfileInt(m_section.c_str(), p.key, m_values[i]);
    }
}

// Needs an attached window, which WriteSettings checks before calling.
void CEffectDlg::TakeTextSpin(std::size_t index)
{
    const EffectParam& p = m_params[index];
    const double typed = m_pWindow->GetSpinPos(p.sliderId);
    if (!p.real->heldToRange) {
        m_reals[index] = typed;
        return;
    }
    // The routine expects values inside the range: a typed one outside it is held to it.
    const double value =
        std::isfinite(typed) ? std::clamp(typed, p.real->minimum, p.real->maximum) : p.real->minimum;
    m_reals[index] = value;
    // The control is corrected to show what the routine gets. Infinity and NaN both become the
    // minimum, and since NaN differs from every number it is replaced here too.
    if (value != typed)
        m_pWindow->SetSpinPos(p.sliderId, value);
}

void CEffectDlg::EnableControls(BOOL enable)
{
    if (!m_behaviour.disableWhileRunning)
        return;
    // OnHScroll ignores slider messages while this is set, so a drag cannot start a second run
    // inside the first.
    m_bBusy = !enable;
    if (m_pWindow)
        m_pWindow->EnableAll(enable);
}

// Stores the settings and, when allowed, replaces the dialog's last run by a new one. `force` runs
// it even with the preview box off or before the dialog is initialised.
void CEffectDlg::UpdatePreview(BOOL force)
{
    if (!m_bInitialised && !force)
        return;
    BeforeWrite();
    // Marked before the early returns: with the preview off or CanRun refusing, the mark stays and
    // tells OnOK that the image does not show the current values.
    m_bStale = TRUE;
    WriteSettings();
    if (!m_bPreview && !force)
        return;
    if (!CanRun())
        return;
    EnableControls(FALSE);
    // The earlier run is taken back first, so the routine starts from the image without it and
    // repeated previews do not pile up.
    if (m_bApplied) {
        if (m_pWindow)
            m_pWindow->ShowStatus("Undo");
        UndoOwnRun();
    }
    if (m_pWindow)
        m_pWindow->ShowStatus(m_behaviour.processingText);
    if (m_routine(*m_pDoc, this, m_pWindow ? m_pWindow->Progress() : nullptr)) {
        const auto& steps = m_pDoc->GetUndoArray();
        m_bApplied = TRUE;
        // The step's address and the depth of the undo list identify this run later; the pointer
        // is only compared, never followed.
        m_pAppliedStep = steps.empty() ? nullptr : steps.back().get();
        m_appliedDepth = steps.size();
    }
    EnableControls(TRUE);
    // Cleared after a failed run too, which lets a dialog with startsStale close on OK without
    // trying again.
    m_bStale = FALSE;
    if (m_bApplied && m_pWindow)
        m_pWindow->PreviewShown();
}

void CEffectDlg::UndoOwnRun()
{
    // Both marks are needed: after a run at depth 3, a further step makes 4 and the size differs,
    // while an undo followed by another step gives 3 again with a different last step.
    const auto& steps = m_pDoc->GetUndoArray();
    // Something else recorded a step since the run (or took it away): that work stays.
    if (!steps.empty() && steps.size() == m_appliedDepth && steps.back().get() == m_pAppliedStep)
        m_pDoc->UndoLast(TRUE, TRUE, nullptr);
    // Forgotten even when the step was left in place, so the dialog never tries to undo it again.
    m_bApplied = FALSE;
    m_pAppliedStep = nullptr;
}

void CEffectDlg::OnHScroll(int code, int position, int sliderId)
{
    if (m_bBusy)
        return;
    int index = -1;
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        if (HasSlider(m_params[i].control) && m_params[i].sliderId == sliderId)
            index = static_cast<int>(i);
    }
    if (index < 0)
        return;
    if (IsDial(m_params[index].control))
        return OnDial(index, code, position);
    const bool knob = m_params[index].control == EffectControl::Knob;
    switch (code) {
    case TB_PAGEUP:
    case TB_PAGEDOWN:
        // The knob's page steps only move it.
        if (knob)
            break;
        // The position is read from the slider itself, because only the thumb messages use the
        // `position` argument here.
        m_values[index] = m_pWindow->GetSliderPos(sliderId);
        UpdateData(FALSE);
        UpdatePreview(FALSE);
        break;
    // The end of a drag: the value was taken by the tracking messages before it, so only the
    // preview is left to run.
    case TB_THUMBPOSITION:
        UpdatePreview(FALSE);
        break;
    // While dragging, only the number in the edit follows; running the effect at every step would
    // be slow.
    case TB_THUMBTRACK:
        m_values[index] = position;
        UpdateData(FALSE);
        break;
    default:
        break;
    }
}

void CEffectDlg::OnDial(int index, int code, int position)
{
    // Every notification takes the values and puts the dial's angle in its edit.
    UpdateData(TRUE);
    // The new angle is stored after the exchange, which would otherwise overwrite it with the old
    // text of the edit.
    const EffectParam& p = m_params[index];
    if (p.control == EffectControl::RealDial)
        m_reals[index] = position;
    else
        m_values[index] = position;
    // Only this edit is written, so text that was just refused in another control stays as typed.
    m_pWindow->SetItemText(p.id, std::to_string(position));
    if (code == TB_THUMBPOSITION)
        UpdatePreview(FALSE);
}

void CEffectDlg::OnEditChange(int editId)
{
    // Refused text ends the handling here, with slider and preview left as they were.
    if (!m_bAttached || !UpdateData(TRUE))
        return;
    const int index = IndexOfId(editId);
    if (index < 0)
        return;
    const EffectParam& p = m_params[index];
    // A dial stays where it was: only a drag or Reset moves it.
    if (p.control == EffectControl::Slider || p.control == EffectControl::Knob)
        m_pWindow->SetSliderPos(p.sliderId, m_values[index]);
    if (p.previewOnEdit)
        UpdatePreview(FALSE);
}

void CEffectDlg::OnBlendModeChange()
{
    if (!m_bAttached || !UpdateData(TRUE))
        return;
    UpdatePreview(FALSE);
}

// OnChoiceChange and OnOptionChange end here too, so all of them take the values and preview in
// the same way.
void CEffectDlg::OnRadioChange()
{
    if (!m_bAttached || !UpdateData(TRUE))
        return;
    UpdatePreview(FALSE);
}

void CEffectDlg::OnOptionChange()
{
    OnRadioChange();
}

void CEffectDlg::OnChoiceChange(int /*comboId*/)
{
    OnOptionChange();
}

void CEffectDlg::OnHelp()
{
    if (m_behaviour.helpTopic)
        ShowHelpTopic(m_behaviour.helpTopic);
}

// Takes the state of this one box, without an exchange or a preview.
void CEffectDlg::OnHeldCheck(int boxId)
{
    const int index = IndexOfId(boxId);
    if (index >= 0 && m_pWindow)
        m_values[index] = m_pWindow->GetCheck(boxId);
}

void CEffectDlg::OnPickerChanged()
{
    // Nothing is taken here: WriteSettings, called by UpdatePreview, reads the pick from the
    // shared index.
    UpdatePreview(FALSE);
}

void CEffectDlg::OnPreviewCheck()
{
    if (!UpdateData(TRUE))
        return;
    // Switching it off leaves the last preview on the image.
    if (m_bPreview)
        UpdatePreview(FALSE);
}

void CEffectDlg::OnReset()
{
    // The picked gradient or pattern, a latent or held check box and the texts stay.
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        const EffectControl control = m_params[i].control;
        if (IsReal(control))
            m_reals[i] = std::atof(m_params[i].real->defaultText);
        else if (!IsPicker(control) && control != EffectControl::LatentCheck &&
                 control != EffectControl::HeldCheck && control != EffectControl::Text)
            m_values[i] = m_params[i].defaultValue;
    }
    // The list positions must be found before UpdateData writes them to the controls. Sliders and
    // spins follow separately, because the exchange does not set them.
    SelectBlendModes();
    UpdateData(FALSE);
    SetSliders();
    SetSpins();
    if (m_pWindow)
        m_pWindow->Repaint();
    UpdatePreview(FALSE);
}

void CEffectDlg::OnColorButton(int swatchId)
{
    const int index = IndexOfId(swatchId);
    if (index < 0 || !m_pWindow)
        return;
    // The colour is kept as an int in m_values and cast back here; a cancelled choice leaves it
    // unchanged.
    COLORREF colour = static_cast<COLORREF>(m_values[index]);
    if (!m_pWindow->ChooseColor(colour))
        return;
    m_values[index] = static_cast<int>(colour);
    m_pWindow->Repaint();
    UpdatePreview(FALSE);
}

void CEffectDlg::OnMoved(int x, int y)
{
    SaveDialogPosition(x, y);
}

void CEffectDlg::OnOK()
{
    // A value that fails its check keeps the dialog open, with the focus on the control concerned.
    if (m_hold.IsReleased() || !UpdateData(TRUE))
        return;
    // Enter in a number edit previews with the typed values and keeps the dialog open.
    const bool enterPreviews =
        m_pWindow && ((m_behaviour.enterInEditPreviews && m_pWindow->FocusInNumberEdit()) ||
                      (m_behaviour.enterOnRadioPreviews && m_pWindow->FocusOnRadio()));
    if (enterPreviews) {
        UpdatePreview(FALSE);
        return;
    }
    if (!CanFinish())
        return;
    // A dialog that starts stale runs only while stale: after a failed run it closes.
    const bool run = m_behaviour.startsStale ? m_bStale != FALSE : (m_bStale || !m_bApplied);
    // When the preview is current, the image already holds the result and no second run is made.
    // The run is forced because the preview box may be off.
    if (run)
        UpdatePreview(TRUE);
    Close();
}

void CEffectDlg::OnCancel()
{
    if (m_hold.IsReleased())
        return;
    // Only the image goes back; settings stored by earlier previews stay in the profile.
    if (m_bApplied)
        UndoOwnRun();
    Close();
}

void CEffectDlg::Close()
{
    if (m_pWindow)
        m_pWindow->DestroyWindow();
}

std::string CEffectDlg::TextValue(const char* key) const
{
    const int index = IndexOfKey(key);
    return index < 0 ? std::string() : m_texts[index];
}

// Changes the array only: the control shows it after UpdateData(FALSE) or SetSliders, and for a
// picker Value keeps reading the shared index.
void CEffectDlg::SetValue(const char* key, int value)
{
    if (const int index = IndexOfKey(key); index >= 0)
        m_values[index] = value;
}

void CEffectDlg::SetValueOfControl(int id, int value)
{
    if (const int index = IndexOfId(id); index >= 0)
        m_values[index] = value;
}

int CEffectDlg::IndexOfKey(const char* key) const
{
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        // Parameters without a key are passed over, as a std::string cannot be built from null.
        if (m_params[i].key && std::string(m_params[i].key) == key)
            return static_cast<int>(i);
    }
    return -1;
}

// Blend modes and pickers are read live, the rest from m_values. An unknown key gives 0, which
// looks the same as a stored 0, and real numbers have to be read with RealValue.
int CEffectDlg::Value(const char* key) const
{
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        if (m_params[i].key && std::string(m_params[i].key) == key) {
            if (m_params[i].control == EffectControl::BlendMode && m_pWindow)
                return m_pWindow->BlendModeAt(m_params[i].id, m_listIndex[i]);
            if (IsPicker(m_params[i].control))
                return SharedIndex(m_params[i].control);
            return m_values[i];
        }
    }
    return 0;
}

double CEffectDlg::RealValue(const char* key) const
{
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        if (IsReal(m_params[i].control) && std::string(m_params[i].key) == key)
            return m_reals[i];
    }
    return 0.0;
}

// Searches the ids of the controls, not those of their sliders, and returns the first match or -1.
int CEffectDlg::IndexOfId(int id) const
{
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        if (m_params[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

// The reverse of BlendModeAt: m_values holds the mode that is stored, m_listIndex its position in
// this window's list.
void CEffectDlg::SelectBlendModes()
{
    if (!m_pWindow)
        return;
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        if (m_params[i].control == EffectControl::BlendMode)
            m_listIndex[i] = m_pWindow->SelectBlendMode(m_params[i].id, m_values[i]);
    }
}

// An angle of -12.7 stands at -12 on the dial, while m_reals keeps the exact value.
void CEffectDlg::SetSliders()
{
    if (!m_pWindow)
        return;
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        const EffectControl control = m_params[i].control;
        // A real angle stands on the dial cut to whole degrees.
        if (control == EffectControl::RealDial)
            m_pWindow->SetSliderPos(m_params[i].sliderId, static_cast<int>(m_reals[i]));
        else if (HasSlider(control))
            m_pWindow->SetSliderPos(m_params[i].sliderId, m_values[i]);
    }
}

// Spins are addressed by sliderId, as in WriteSettings, which reads them back.
void CEffectDlg::SetSpins()
{
    if (!m_pWindow)
        return;
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        if (m_params[i].control == EffectControl::Spin)
            m_pWindow->SetSpinPos(m_params[i].sliderId, m_values[i]);
        if (m_params[i].control == EffectControl::TextSpin)
            m_pWindow->SetSpinPos(m_params[i].sliderId, m_reals[i]);
    }
}
