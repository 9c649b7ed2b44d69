#pragma once
// A group of image windows in the main frame. The group keeps its windows' order of use:
// closing the active window brings forward the one used before it, and the program coming
// back from the background brings back the one in use, while Ctrl+Tab and Ctrl+Shift+Tab go
// to the next and the previous window as the tabs stand, wrapping at the ends, so that the
// keys reach every image.

#include <QList>
#include <QMdiArea>

class CDocumentTabGroup : public QMdiArea {
public:
    explicit CDocumentTabGroup(QWidget* parent);

protected:
    // Qt hands the area the keys typed in its windows and the program's coming back from the
    // background: Ctrl+Tab and the window brought back are chosen here.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A window leaving the group, closed or moved to another group: when it was the one in
    // use, the window used before it comes forward.
    bool viewportEvent(QEvent* event) override;

private:
    // Keeps the order of use and fills the tabbed group with the window activated.
    void FollowActivation(QMdiSubWindow* window);
    // Whether the image in use is this group's, or there is none.
    bool HoldsImageInUse() const;
    // Activates the window `step` places along the tabs from the current one, passing
    // hidden windows; negative steps go back.
    void ActivateAlongTabs(int step);
    // The window used last of those not hidden, or null.
    QMdiSubWindow* UsedLast() const;
    // The program comes back from the background: the group, not Qt, brings back the window
    // used last, the keyboard staying where it was. Returns whether a window came back.
    bool BringBackUsedLast();

    // The group's windows that have been active, the one used last first. Qt keeps a record
    // of its own, but a dragged tab leaves it naming the wrong windows.
    QList<QMdiSubWindow*> m_used;
};
