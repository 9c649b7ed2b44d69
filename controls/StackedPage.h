#pragma once
// One page among several in a stacked-page host (TStackedDialog): created once, hidden, and
// shown or hidden by the host. A page never closes itself: Enter and Escape do nothing
// unless the page overrides OnOK or OnCancel.

#include <QWidget>

#include "platform/win_types.h"

class TStackedPage : public QWidget {
public:
    // `templateId` names the page's template; it is also the page id in the host.
    explicit TStackedPage(UINT templateId, QWidget* parent = nullptr);

    UINT TemplateId() const { return m_templateId; }

    // Builds the page's controls as a hidden, disabled child of `parent`, then runs
    // OnInitDialog. FALSE when the page has no template (nothing is shown).
    BOOL Create(QWidget* parent);

    // Gives every direct child control the string-table text of its control id as tooltip;
    // controls with id -1 get none. Pages' own OnInitDialog calls it first.
    virtual BOOL OnInitDialog();
    // Enter and Escape.
    virtual void OnOK() {}
    virtual void OnCancel() {}

    // Told by the host: shown, hidden, created, about to be destroyed.
    virtual void OnPageShown() {}
    virtual void OnPageHidden() {}
    virtual void OnPageCreated() {}
    virtual void OnPageDestroying() {}

protected:
    // The template: builds the page's controls as children. A page without one cannot be
    // created.
    virtual BOOL CreateControls() { return FALSE; }

    void keyPressEvent(QKeyEvent* event) override;

private:
    UINT m_templateId;
};
