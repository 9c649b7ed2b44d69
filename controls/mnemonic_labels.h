#pragma once
// Labels whose text marks an access key ("&Width:") show it underlined, never as a literal
// "&": each gets the control it names as its buddy, so that Alt with the key reaches that
// control. Dialog texts keep their marks as written.

class QLabel;
class QObject;
class QWidget;

// The control a marked label names: the next control in its layout row (or below it in a
// grid), else the next one that takes the keyboard after it; null when there is none.
QWidget* MnemonicBuddyOf(QLabel* label);
// Gives every marked label under `root` without a buddy the control it names; a label
// that names none loses the mark instead.
void BindMnemonicLabels(QWidget* root);
// Binds the labels of every window when it is first shown, program-wide.
void BindMnemonicLabelsOnShow(QObject* application);
