#pragma once
// A bar of controls docked in the main window, with an initialisation step of its own that
// runs once its controls exist: the base of the palettes and of the stacked-page host.

#include <string>

#include <QWidget>

#include "platform/win_types.h"

class CInitDialogBarF : public QWidget {
public:
    explicit CInitDialogBarF(QWidget* parent = nullptr) : QWidget(parent) {}

    // Creates the bar from template `templateId`: the name overload with the id's resource
    // name "#<id>", so an override of that overload catches both.
    BOOL Create(QWidget* parent, UINT templateId, UINT barStyle, UINT controlId);
    // Makes the bar a child of `parent` with control id `controlId` and builds the
    // template's controls; FALSE when the template cannot be built or OnInitDialogBar
    // refuses.
    virtual BOOL Create(QWidget* parent, const std::string& templateName, UINT barStyle,
                        UINT controlId);

    // Runs once right after the controls exist; the base fills the controls from the data
    // (UpdateData(FALSE)). Overrides call it first.
    virtual BOOL OnInitDialogBar();

    // Moves data between the members and the controls: into the controls when
    // saveAndValidate is FALSE, back into the members otherwise.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    const std::string& TemplateName() const { return m_templateName; }
    UINT BarStyle() const { return m_barStyle; }

protected:
    // The exchange of UpdateData; the base has nothing to exchange.
    virtual void DoDataExchange(BOOL saveAndValidate) {}
    // The template: builds the bar's own controls as children. The base bar has none.
    virtual BOOL CreateControls() { return TRUE; }

private:
    std::string m_templateName;
    UINT m_barStyle = 0;
};
