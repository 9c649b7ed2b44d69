/*
 * Gives a dock pane one size for docking and one for floating, both held in m_sizes, and lets
 * sizeHint choose by the pane's state. CreateBar has to run first: it fills both sizes and sets
 * the id that names the settings section. Resizing the floating pane updates m_sizes, from which
 * SaveFloatSize later writes.
 */
#include "spare/ResizableDlgBar.h"

#include <QMainWindow>
#include <QResizeEvent>

#include <string>

#include "base/settings/profile.h"
#include "controls/dialog_items.h"

namespace {

// A profile name of "Bars" and id 120 give "Bars-120", so each id has its own entries.
std::string SectionOf(const char* profileName, UINT id)
{
    return std::string(profileName) + "-" + std::to_string(static_cast<int>(id));
}

}  // namespace

BOOL CResizableDlgBar::CreateBar(QMainWindow* parent, QWidget* content, UINT, UINT id, BOOL sharedSize)
{
    // A call without content leaves m_created unset, so a later call can still succeed.
    if (m_created || !content)
        return FALSE;
    m_created = true;
    setParent(parent);
    setFeatures(DockWidgetClosable | DockWidgetMovable | DockWidgetFloatable);
    setWidget(content);
    m_id = id;
    ::SetDlgCtrlID(this, static_cast<int>(id));
    m_sizes.shared = sharedSize;
    m_sizes.docked = m_sizes.floating = content->sizeHint();
    // Going afloat applies the stored size; on docking, the size is left to the main window's
    // layout.
    connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        if (floating)
            resize(m_sizes.floating);
    });
    return TRUE;
}

void CResizableDlgBar::LoadFloatSize(const char* profileName)
{
    const std::string section = SectionOf(profileName, m_id);
    // The current size serves as the default, so a missing entry changes nothing. A pane already
    // afloat is not resized here.
    m_sizes.floating.setWidth(GetProfileInt(section.c_str(), "szFloatCX", m_sizes.floating.width()));
    m_sizes.floating.setHeight(GetProfileInt(section.c_str(), "szFloatCY", m_sizes.floating.height()));
}

void CResizableDlgBar::SaveFloatSize(const char* profileName)
{
    const std::string section = SectionOf(profileName, m_id);
    WriteProfileInt(section.c_str(), "szFloatCX", m_sizes.floating.width());
    WriteProfileInt(section.c_str(), "szFloatCY", m_sizes.floating.height());
}

QSize CResizableDlgBar::CalcDynamicLayout(int length, DWORD mode)
{
    return m_sizes.CalcDynamicLayout(length, mode);
}

QSize CResizableDlgBar::sizeHint() const
{
    if (!m_created)
        return QDockWidget::sizeHint();
    return isFloating() ? m_sizes.floating : m_sizes.docked;
}

void CResizableDlgBar::resizeEvent(QResizeEvent* event)
{
    QDockWidget::resizeEvent(event);
    // The user sizing the floating pane sets its floating size.
    if (m_created && isFloating()) {
        // CalcDynamicLayout takes one length at a time: mode 0 passes the width, LM_LENGTHY the
        // height.
        CalcDynamicLayout(event->size().width(), 0);
        CalcDynamicLayout(event->size().height(), LM_LENGTHY);
    }
}

// Call it after CreateBar, which makes each pane a child of the frame and gives it its id.
void LoadResizableBarSizes(QMainWindow* frame, const char* profileName)
{
    for (CResizableDlgBar* bar : frame->findChildren<CResizableDlgBar*>())
        bar->LoadFloatSize(profileName);
}

void SaveResizableBarSizes(QMainWindow* frame, const char* profileName)
{
    for (CResizableDlgBar* bar : frame->findChildren<CResizableDlgBar*>())
        bar->SaveFloatSize(profileName);
}
