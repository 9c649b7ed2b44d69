#pragma once
// The dockable pane of the main window that holds the tool options bar. Its close button
// only hides it; the bar lives as long as the pane.

#include <QDockWidget>

class CMyToolDockBar : public QDockWidget {
public:
    CMyToolDockBar(const QString& caption, QWidget* parent);
    // Destroys the bar and clears g_pToolDlg.
    ~CMyToolDockBar() override;

    // Makes the bar, stores it in g_pToolDlg and puts it in the pane, filling it; -1 when
    // the bar cannot be made (g_pToolDlg keeps the bar without its pages).
    int OnCreate();
};
