#pragma once
// The static frame a HistogramWidget draws into: 2 pixels of border around the widget's
// drawing rectangle, painted from the record on every paint. The record is not owned.

#include <QWidget>

struct HistogramWidget;

class HistogramWidgetView : public QWidget {
    Q_OBJECT
public:
    // Sized to the record's rectangle plus its 2-pixel border on the right and bottom.
    explicit HistogramWidgetView(HistogramWidget* widget, QWidget* parent = nullptr);

    HistogramWidget* Widget() const { return m_widget; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HistogramWidget* m_widget;
};
