/*
 * Creation runs in one order: parent and control id first, then the controls through the virtual
 * CreateControls, then OnInitDialogBar, whose UpdateData(FALSE) needs those controls.
 */
#include "controls/InitDialogBarF.h"

#include "controls/dialog_items.h"

BOOL CInitDialogBarF::Create(QWidget* parent, UINT templateId, UINT barStyle, UINT controlId)
{
    return Create(parent, "#" + std::to_string(templateId), barStyle, controlId) != FALSE;
}

BOOL CInitDialogBarF::Create(QWidget* parent, const std::string& templateName, UINT barStyle,
                             UINT controlId)
{
    m_templateName = templateName;
    m_barStyle = barStyle;
    setParent(parent);
    SetDlgCtrlID(this, static_cast<int>(controlId));
    // A failure here leaves the widget already attached to `parent`, with OnInitDialogBar not run.
    if (!CreateControls())
        return FALSE;
    return OnInitDialogBar() != FALSE;
}

BOOL CInitDialogBarF::OnInitDialogBar()
{
    UpdateData(FALSE);
    return TRUE;
}

BOOL CInitDialogBarF::UpdateData(BOOL saveAndValidate)
{
    DoDataExchange(saveAndValidate);
    return TRUE;
}
