#pragma once
// Rows that carry only their owner's 32-bit value; the owner supplies every cell's text from
// that value when the list asks, so moving a row moves its texts with it.

#include <functional>
#include <vector>

#include <QAbstractTableModel>
#include <QStringList>

#include "platform/win_types.h"

class CallbackListModel : public QAbstractTableModel {
public:
    using TextOf = std::function<QString(LPARAM data, int column)>;

    CallbackListModel(QStringList headers, TextOf textOf);

    void InsertRow(int row, LPARAM data);
    void RemoveRow(int row);
    LPARAM RowData(int row) const { return m_rows[row]; }
    int Count() const { return static_cast<int>(m_rows.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_headers;
    TextOf m_textOf;
    std::vector<LPARAM> m_rows;
};
