#pragma once
// The progress bar of the effect dialogs. Left to the system style it looks like any
// progress bar; with its own style it draws a solid bar or blocks with a centred text (the
// percentage or the owner's text) that stays readable over both the filled and the empty
// part. Long operations step it through CProgressCtrl.

#include <QString>
#include <QWidget>

#include "controls/ProgressLayout.h"
#include "platform/progress.h"

class CStatusProgressControl : public QWidget, public CProgressCtrl {
public:
    explicit CStatusProgressControl(QWidget* parent = nullptr);

    // Style flags (ProgressLayout.h); nothing is repainted.
    void SetStyle(int style) { m_style = style; }
    int GetStyle() const { return m_style; }
    // The owner's text; nothing is repainted.
    void SetText(const QString& text) { m_text = text; }
    const QString& Text() const { return m_text; }
    // Blocks across the bar in block style; 0 means height / 2.
    void SetBlockCount(int count) { m_blockCount = count; }

    // The position stays within the range, as a system progress bar keeps it.
    void SetRange(int lower, int upper) override;
    void SetPos(int pos) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintOwnStyle(QPainter& painter);

    int m_blockCount = 0;
    int m_style = PROGRESS_SYSTEM;
    QString m_text;
};
