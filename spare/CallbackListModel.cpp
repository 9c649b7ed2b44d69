/*
 * Serves a flat table to Qt views, asking the owner's callback for a cell's text at the time of
 * display.
 */
#include "spare/CallbackListModel.h"

CallbackListModel::CallbackListModel(QStringList headers, TextOf textOf)
    : m_headers(std::move(headers)), m_textOf(std::move(textOf))
{
}

// The row may be 0 to Count(), where Count() appends. The begin and end calls must enclose the
// change so that attached views stay in step.
void CallbackListModel::InsertRow(int row, LPARAM data)
{
    beginInsertRows({}, row, row);
    m_rows.insert(m_rows.begin() + row, data);
    endInsertRows();
}

// The row must exist, since erasing at the end is undefined.
void CallbackListModel::RemoveRow(int row)
{
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

int CallbackListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

int CallbackListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
}

QVariant CallbackListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= Count() || !m_textOf)
        return {};
    return m_textOf(m_rows[index.row()], index.column());
}

QVariant CallbackListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section >= m_headers.size())
        return {};
    return m_headers[section];
}
