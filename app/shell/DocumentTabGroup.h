#pragma once
// A group of image windows in the main frame. Closing the active window brings forward the
// one used before it, while Ctrl+Tab and Ctrl+Shift+Tab go to the next and the previous
// window as the tabs stand, wrapping at the ends, so that the keys reach every image.

#include <QMdiArea>

class CDocumentTabGroup : public QMdiArea {
public:
    explicit CDocumentTabGroup(QWidget* parent);

protected:
    // Qt hands the area the keys typed in its windows: Ctrl+Tab is taken here.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Activates the window `step` places along the tabs from the current one, passing
    // hidden windows; negative steps go back.
    void ActivateAlongTabs(int step);
};
