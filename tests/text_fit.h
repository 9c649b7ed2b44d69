#pragma once
// Whether the texts of a window's labels, check boxes, radio buttons and push buttons fit the
// widths the window gives them.

#include <string>
#include <vector>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

// The text controls of `window` whose text does not fit their width, each as "text (needed >
// width)"; empty when every text fits. A push button needs its text and a small margin (its
// size hint is a style's least button width, not its text's); a label that wraps its text
// fits whatever its width.
inline std::vector<std::string> ClippedTexts(const QWidget* window)
{
    std::vector<std::string> clipped;
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        if (!control->isVisibleTo(window))
            continue;
        QString text;
        int needed = 0;
        if (const auto* button = qobject_cast<const QPushButton*>(control)) {
            text = button->text();
            needed = button->fontMetrics().horizontalAdvance(QString(text).remove('&')) + 8;
        } else if (const auto* label = qobject_cast<const QLabel*>(control); label && !label->wordWrap()) {
            text = label->text();
            needed = label->sizeHint().width();
        } else if (const auto* box = qobject_cast<const QAbstractButton*>(control);
                   box && (qobject_cast<const QCheckBox*>(box) || qobject_cast<const QRadioButton*>(box))) {
            text = box->text();
            needed = box->sizeHint().width();
        }
        if (!text.isEmpty() && needed > control->width())
            clipped.push_back(text.toStdString() + " (" + std::to_string(needed) + " > " +
                              std::to_string(control->width()) + ")");
    }
    return clipped;
}

