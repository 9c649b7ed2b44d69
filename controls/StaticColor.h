#pragma once
// A label whose text is always red on whatever lies behind it; a click on it tells the
// owner.

#include <QLabel>

class CStaticColor : public QLabel {
    Q_OBJECT
public:
    explicit CStaticColor(const QString& text = QString(), QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
