/*
 * Holds the whole roster in m_all and the rows a view sees in m_shown. setStudents() and each
 * restriction rebuild m_shown through show(). rowCount, data and at() all index m_shown, so a row
 * number from the view maps to the filtered list.
 */
#include "selection/recipientlistmodel.h"

using namespace Qt::StringLiterals;

void RecipientListModel::setStudents(QList<NoticeRecipient> students)
{
    m_all = std::move(students);
    showAll();
}

void RecipientListModel::show(const std::function<bool(const NoticeRecipient&)>& keep)
{
    // The reset brackets the rebuild so attached views drop their old rows before m_shown changes
    // size.
    beginResetModel();
    m_shown.clear();
    for (const NoticeRecipient& r : std::as_const(m_all))
        if (keep(r))
            m_shown << r;
    endResetModel();
}

void RecipientListModel::showAll()
{
    show([](const NoticeRecipient&) { return true; });
}

void RecipientListModel::restrictToGrade(const QString& grade)
{
    // Both sides are trimmed, so a grade padded with blanks still matches.
    show([&](const NoticeRecipient& r) { return r.grade.trimmed() == grade.trimmed(); });
}

void RecipientListModel::restrictToClass(const QString& className)
{
    show([&](const NoticeRecipient& r) { return r.inClass(className); });
}

int RecipientListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

int RecipientListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant RecipientListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const NoticeRecipient& r = m_shown.at(index.row());
    switch (index.column()) {
    case 0: return r.grade;
    case 1: return r.classText;
    case 2: return r.name;
    default: return r.phone;
    }
}

QVariant RecipientListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList titles{u"年级"_s, u"行政班号"_s, u"姓名"_s, u"手机号"_s};
    if (role != Qt::DisplayRole)
        return {};
    // Vertical headers number rows from 1; a horizontal section past the four titles shows an
    // empty string.
    return orientation == Qt::Horizontal ? QVariant(titles.value(section)) : QVariant(section + 1);
}
