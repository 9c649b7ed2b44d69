#include "dialogs/EffectDlg.h"

#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "controls/ProgressLayout.h"
#include "dialogs/DialogPosition.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "res/effect_dialogs.h"
#include "res/trackbar_codes.h"

CEffectDlg::CEffectDlg(HWND /*parent*/, CImageDoc* doc, std::string section,
                       std::vector<EffectParam> params, EffectRoutine routine)
    : m_pDoc(doc), m_section(std::move(section)), m_params(std::move(params)),
      m_routine(std::move(routine))
{
    m_values.reserve(m_params.size());
    for (const EffectParam& p : m_params)
        m_values.push_back(GetProfileInt(m_section.c_str(), p.key, p.defaultValue));
    SetCommandLock(TRUE);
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
        if (p.control == EffectControl::BlendMode) {
            m_pWindow->FillBlendModes(p.id);
            m_blendListIndex = m_pWindow->SelectBlendMode(p.id, Value(p.key));
        }
    }
    m_pWindow->SetProgressStyle(PROGRESS_SOLID | PROGRESS_OWNER_TEXT);
    UpdateData(FALSE);
    for (const EffectParam& p : m_params) {
        if (p.control == EffectControl::Slider)
            m_pWindow->SetSliderRange(p.sliderId, p.minValue, p.maxValue);
    }
    SetSliders();
    const SavedDialogPoint saved = SavedDialogPosition();
    m_savedPosition = saved.point;
    if (saved.onScreen)
        m_pWindow->MoveTo(m_savedPosition.x, m_savedPosition.y);
    m_bInitialised = TRUE;
    g_openEffectDialog = this;
    return TRUE;
}

void CEffectDlg::OnDestroy()
{
    if (m_bDestroyed)
        return;
    m_bDestroyed = TRUE;
    m_pWindow = nullptr;
    SetCommandLock(FALSE);
    if (g_openEffectDialog == this)
        g_openEffectDialog = nullptr;
}

LRESULT CEffectDlg::WindowProc(UINT message, WPARAM wParam, LPARAM /*lParam*/)
{
    switch (message) {
    case WM_EFFECT_STATUS:
        if (const auto* text = reinterpret_cast<const std::string*>(wParam); text && m_pWindow)
            m_pWindow->ShowStatus(*text);
        return 1;
    case WM_CLOSE:
        OnCancel();
        return 0;
    default:
        return 0;
    }
}

void CEffectDlg::DoDataExchange(CDataExchange& dx)
{
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        const EffectParam& p = m_params[i];
        switch (p.control) {
        case EffectControl::Slider:
        case EffectControl::Number:
            dx.Int(p.id, m_values[i], p.minValue, p.maxValue);
            break;
        case EffectControl::BlendMode:
            dx.ListIndex(p.id, m_blendListIndex);
            break;
        case EffectControl::Radio:
            dx.Radio(p.id, m_values[i]);
            break;
        case EffectControl::Color:
            break;
        }
    }
    dx.Check(IDC_EFFECT_PREVIEW, m_bPreview);
}

BOOL CEffectDlg::UpdateData(BOOL save)
{
    if (!m_pWindow)
        return FALSE;
    CDataExchange dx(*m_pWindow, save);
    DoDataExchange(dx);
    return dx.Succeeded();
}

void CEffectDlg::WriteSettings()
{
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        const EffectParam& p = m_params[i];
        if (p.control == EffectControl::BlendMode && m_pWindow)
            m_values[i] = m_pWindow->BlendModeAt(p.id, m_blendListIndex);
        WriteProfileInt(m_section.c_str(), p.key, m_values[i]);
    }
}

void CEffectDlg::EnableControls(BOOL enable)
{
    m_bBusy = !enable;
    if (m_pWindow)
        m_pWindow->EnableAll(enable);
}

void CEffectDlg::UpdatePreview(BOOL force)
{
    if (!m_bInitialised && !force)
        return;
    m_bStale = TRUE;
    WriteSettings();
    if (!m_bPreview && !force)
        return;
    EnableControls(FALSE);
    if (m_bApplied) {
        if (m_pWindow)
            m_pWindow->ShowStatus("Undo");
        UndoOwnRun();
    }
    if (m_pWindow)
        m_pWindow->ShowStatus("Processing");
    if (m_routine(*m_pDoc, this, m_pWindow ? m_pWindow->Progress() : nullptr)) {
        const auto& steps = m_pDoc->GetUndoArray();
        m_bApplied = TRUE;
        m_pAppliedStep = steps.empty() ? nullptr : steps.back().get();
        m_appliedDepth = steps.size();
    }
    EnableControls(TRUE);
    m_bStale = FALSE;
}

void CEffectDlg::UndoOwnRun()
{
    const auto& steps = m_pDoc->GetUndoArray();
    // Something else recorded a step since the run (or took it away): that work stays.
    if (!steps.empty() && steps.size() == m_appliedDepth && steps.back().get() == m_pAppliedStep)
        m_pDoc->UndoLast(TRUE, TRUE, nullptr);
    m_bApplied = FALSE;
    m_pAppliedStep = nullptr;
}

void CEffectDlg::OnHScroll(int code, int position, int sliderId)
{
    if (m_bBusy)
        return;
    int index = -1;
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        if (m_params[i].control == EffectControl::Slider && m_params[i].sliderId == sliderId)
            index = static_cast<int>(i);
    }
    if (index < 0)
        return;
    switch (code) {
    case TB_PAGEUP:
    case TB_PAGEDOWN:
        m_values[index] = m_pWindow->GetSliderPos(sliderId);
        UpdateData(FALSE);
        UpdatePreview(FALSE);
        break;
    case TB_THUMBPOSITION:
        UpdatePreview(FALSE);
        break;
    case TB_THUMBTRACK:
        m_values[index] = position;
        UpdateData(FALSE);
        break;
    default:
        break;
    }
}

void CEffectDlg::OnEditChange(int editId)
{
    if (!m_bAttached || !UpdateData(TRUE))
        return;
    const int index = IndexOfId(editId);
    if (index >= 0 && m_params[index].control == EffectControl::Slider)
        m_pWindow->SetSliderPos(m_params[index].sliderId, m_values[index]);
}

void CEffectDlg::OnBlendModeChange()
{
    if (!m_bAttached || !UpdateData(TRUE))
        return;
    UpdatePreview(FALSE);
}

void CEffectDlg::OnRadioChange()
{
    if (!m_bAttached || !UpdateData(TRUE))
        return;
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
    for (std::size_t i = 0; i < m_params.size(); ++i)
        m_values[i] = m_params[i].defaultValue;
    const int blend = BlendIndex();
    if (blend >= 0 && m_pWindow)
        m_blendListIndex = m_pWindow->SelectBlendMode(m_params[blend].id, m_values[blend]);
    UpdateData(FALSE);
    SetSliders();
    if (m_pWindow)
        m_pWindow->Repaint();
    UpdatePreview(FALSE);
}

void CEffectDlg::OnColorButton(int swatchId)
{
    const int index = IndexOfId(swatchId);
    if (index < 0 || !m_pWindow)
        return;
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
    if (m_bDestroyed || !UpdateData(TRUE))
        return;
    // Enter in a number edit previews with the typed values and keeps the dialog open.
    if (m_pWindow && m_pWindow->FocusInNumberEdit()) {
        UpdatePreview(FALSE);
        return;
    }
    if (m_bStale || !m_bApplied)
        UpdatePreview(TRUE);
    Close();
}

void CEffectDlg::OnCancel()
{
    if (m_bDestroyed)
        return;
    if (m_bApplied)
        UndoOwnRun();
    Close();
}

void CEffectDlg::Close()
{
    if (m_pWindow)
        m_pWindow->DestroyWindow();
}

int CEffectDlg::Value(const char* key) const
{
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        if (std::string(m_params[i].key) == key) {
            if (m_params[i].control == EffectControl::BlendMode && m_pWindow)
                return m_pWindow->BlendModeAt(m_params[i].id, m_blendListIndex);
            return m_values[i];
        }
    }
    return 0;
}

int CEffectDlg::IndexOfId(int id) const
{
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        if (m_params[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

int CEffectDlg::BlendIndex() const
{
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        if (m_params[i].control == EffectControl::BlendMode)
            return static_cast<int>(i);
    }
    return -1;
}

void CEffectDlg::SetSliders()
{
    if (!m_pWindow)
        return;
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        if (m_params[i].control == EffectControl::Slider)
            m_pWindow->SetSliderPos(m_params[i].sliderId, m_values[i]);
    }
}
