#pragma once
// What every page of the tool options bar shares: the tool icon button with its menu
// ("&Reset", "Reset &All"), the multi-line text of the icon button, the data exchange
// with its validation, the hiding of the shared paint options on the painting pages, and
// the page messages of the bar (WM_TOOLPAGE_RESET, WM_TOOLPAGE_ACTIVATED, WM_SLIDER_DONE).
// A page of a tool whose own controls are not built yet is a plain ToolOptionPage: its
// icon button and menu alone.

#include <QIcon>

#include "controls/StackedPage.h"
#include "platform/command_router.h"
#include "platform/window_messages.h"
#include "res/tool_pages.h"
#include "tooloptions/PageTemplate.h"

class PageDataExchange;
class QPushButton;

class ToolOptionPage : public TStackedPage, public MessageTarget, public CommandTarget {
public:
    explicit ToolOptionPage(const ToolPageInfo& info);

    const ToolPageInfo& Info() const { return m_info; }

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Members to the controls (FALSE) or back (TRUE); FALSE when a number field's text was
    // refused, the fields before it having been taken.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // Replaces the icon button's icon; a null icon leaves the button without an image.
    void SetToolIcon(const QIcon& icon);
    const QIcon& ToolIcon() const { return m_icon; }
    QPushButton* IconButton() const;

    // The icon button: its menu at the button's top-right corner.
    void OnToolIconButton();
    // "&Reset": WM_TOOLPAGE_RESET with wParam 0 to this page.
    void OnResetPage();
    // "Reset &All": the bar resets its pages.
    void OnResetAllPages();
    // The multi-line text of control `controlId`: the icon text for the icon button, else 0.
    virtual UINT OnToolTipText(int controlId) const;

protected:
    // The page's template, the icon button first; the base has the icon button alone.
    virtual const PageTemplate& Template() const { return m_plainTemplate; }
    BOOL CreateControls() override;

    // FALSE on the pages whose icon the view sets when it chooses the tool's kind.
    virtual bool LoadsToolIconAtInit() const { return true; }
    // The first control left of the page's own after the shared paint options are hidden;
    // 0 on pages without them.
    virtual int FirstControlAfterPaintOptions() const { return 0; }
    // The settings, read once at initialisation.
    virtual void LoadSettings() {}
    virtual void DoDataExchange(PageDataExchange& exchange) {}
    // Told after the first transfer, when the controls can be set.
    virtual void OnControlsAttached() {}

    // WM_TOOLPAGE_RESET on pages that answer it; wParam 1 from "Reset &All".
    virtual LRESULT OnToolPageReset(WPARAM fromResetAll) { return 1; }
    // WM_TOOLPAGE_ACTIVATED: the page was shown or the selection keys changed.
    virtual LRESULT OnToolPageActivated() { return 0; }
    // WM_SLIDER_DONE from a slider button: its value and control id.
    virtual LRESULT OnSliderDone(int value, int controlId) { return 0; }

    // Sets a slider button's range and value without its change handler writing anything.
    void SetSlider(int controlId, int minimum, int maximum, int value);

    // Shows the popup of menu resource `menuId` at the right and top edges of `button` and
    // runs the chosen command on this page.
    void TrackMenu(UINT menuId, const QWidget* button);

    // TRUE once the controls are attached (from the first transfer on) while the page is not
    // moving data into them itself: the change handlers write only then.
    bool TakesControlChanges() const { return m_attached && !m_filling; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void HideSharedPaintOptions();

    const ToolPageInfo& m_info;
    PageTemplate m_plainTemplate;
    QIcon m_icon;
    bool m_attached = false;
    bool m_filling = false;
};
