#pragma once
// Control ids of the widgets on a page or bar: the number by which dialogs name their
// controls and by which the string table gives each control its tooltip.

#include "platform/win_types.h"

class QWidget;

// Marks the widget with control id `id`.
void SetDlgCtrlID(QWidget* widget, int id);
// The widget's control id; -1 (the id of static labels) when it was never given one.
int GetDlgCtrlID(const QWidget* widget);
// The first widget inside `dialog` (at any depth, in creation order) with control id `id`;
// null when there is none.
QWidget* GetDlgItem(const QWidget* dialog, int id);
