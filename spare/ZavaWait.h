#pragma once
// A modeless wait box with a message, made and shown at once over its parent. Its owner
// closes it by deleting it.

#include <QDialog>
#include <QString>

class QLabel;

class CZavaWait : public QDialog {
public:
    // An empty title keeps the box's own caption.
    CZavaWait(const QString& message, const QString& title, QWidget* parent = nullptr);

    QLabel* Message() const { return m_message; }

private:
    QLabel* m_message = nullptr;
};
