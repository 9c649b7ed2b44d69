#pragma once
// A page whose controls show the values of its PageSettings: check boxes and radio
// buttons write their value when clicked, slider buttons when their text changes or their
// slider closes, and the page's reset writes every value in the page's order. The painting
// and retouch pages are such pages; their templates carry the shared paint options, which
// the page hides.

#include <vector>

#include "tooloptions/PageSettings.h"
#include "tooloptions/ToolOptionPage.h"

// A painting page's template: the icon button, the shared paint options ("Brush:", with
// withMode "Mode:" and its list, "&Opacity:" and its field) and then the page's own controls.
PageTemplate PaintingPageTemplate(int width, bool withMode, std::vector<TemplateControl> own);

class SettingsToolPage : public ToolOptionPage {
public:
    PageSettings& Settings() { return m_settings; }
    const PageSettings& Settings() const { return m_settings; }

    // Enter: the paint brush, pencil and eraser pages take the controls into the members.
    void OnOK() override;

protected:
    SettingsToolPage(UINT pageId, PageTemplate pageTemplate, int firstControlAfterPaintOptions,
                     PageSettings settings, bool transfersOnOk);

    const PageTemplate& Template() const override { return m_template; }
    int FirstControlAfterPaintOptions() const override { return m_firstControl; }
    void LoadSettings() override { m_settings.Load(); }
    // In template order, so that a refused field stops the fields after it.
    void DoDataExchange(PageDataExchange& exchange) override;
    void OnControlsAttached() override;
    LRESULT OnToolPageReset(WPARAM fromResetAll) override;
    LRESULT OnSliderDone(int value, int controlId) override;
    // The settings may have changed while the page was hidden (the options dialogs).
    LRESULT OnToolPageActivated() override;

    // The values to the controls and the slider buttons.
    void ShowSettings();
    // A reset's writes; the base writes every value in reset order.
    virtual void WriteResetValues() const { m_settings.WriteAll(); }

private:
    void OnButtonClicked(const PageSetting& setting);
    void OnSliderChanged(const PageSetting& setting);

    PageTemplate m_template;
    int m_firstControl;
    PageSettings m_settings;
    bool m_transfersOnOk;
};
