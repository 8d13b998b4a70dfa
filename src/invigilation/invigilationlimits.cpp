/*
 * Parses, stores and shows 监考限数. parse turns an answer into a value from 0 to 100, and write hands
 * the chosen rowids to BasicDataStorage with the notifier and origin. TeacherLimitModel keeps each
 * row's rowid and its display texts as read by reload. An edit goes through setData, then parse,
 * then assign; the model's own text changes only after the store succeeds, and refused reports any
 * rejection.
 */
#include "invigilation/invigilationlimits.h"

#include "basicdata/basicdatastorage.h"
#include "core/helpers.h"
#include "core/plankinds.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace InvigilationLimits {

// An empty answer means 100. Otherwise the text must be one to three digits, then at most 100: "7"
// and "007" give 7, while "250", "0100", "-1" and "5.5" give nullopt.
std::optional<int> parse(const QString& answer)
{
    const QString text = answer.trimmed();
    if (text.isEmpty())
        return 100;
    static const QRegularExpression whole(u"^\\d{1,3}$"_s);
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    const int value = text.toInt();
    return value <= 100 ? std::optional<int>(value) : std::nullopt;
}

QString invalidMessage()
{
    return u"输入值不合法！"_s;
}

QString prompt(int rows)
{
    return u"确认所选的 "_s + QString::number(rows) + u" 行 教师监考数限制值为："_s;
}

Status write(const Database& db, const QVector<qint64>& rowIds, int value, ChangeNotifier* notifier, const void* origin)
{
    return BasicDataStorage(db, notifier, origin).setInvigilationLimit(rowIds, value);
}

} // namespace InvigilationLimits

TeacherLimitModel::TeacherLimitModel(const Database& db, ChangeNotifier* notifier, QObject* parent)
    : QAbstractTableModel(parent), m_db(db), m_notifier(notifier)
{
}

Status TeacherLimitModel::reload(const QString& onlyTeacher)
{
    // Reading uses storage built without the notifier; only write announces changes.
    const BasicDataStorage storage(m_db);
    const Result<QVector<StoredTeacher>> teachers =
        onlyTeacher.isEmpty() ? storage.teachers() : storage.teachersNamed(onlyTeacher);
    if (!teachers)
        return Status::failure(u"读取教师表出错。"_s + teachers.error());
    // The read finishes before beginResetModel, so a failed read leaves the rows and the view as
    // they were.
    beginResetModel();
    m_rows.clear();
    for (const StoredTeacher& t : *teachers)
        m_rows << Row{t.rowId, {Helpers::valueText(t.name), Helpers::valueText(t.grade), Helpers::valueText(t.phone),
                                Helpers::valueText(t.invigilationLimit)}};
    endResetModel();
    return {};
}

Status TeacherLimitModel::assign(const QVector<int>& rows, int value)
{
    QVector<qint64> ids;
    // Out-of-range rows are skipped both when collecting ids and when updating texts. The texts
    // change only after the write succeeds, so a failed write leaves the old values on screen.
    for (int r : rows)
        if (r >= 0 && r < m_rows.size())
            ids << m_rows[r].rowId;
    const Status written = InvigilationLimits::write(m_db, ids, value, m_notifier, this);
    if (!written)
        return written;
    for (int r : rows)
        if (r >= 0 && r < m_rows.size()) {
            m_rows[r].texts[LimitColumn] = QString::number(value);
            emit dataChanged(index(r, LimitColumn), index(r, LimitColumn));
        }
    return written;
}

int TeacherLimitModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TeacherLimitModel::columnCount(const QModelIndex& parent) const
{
    // Four columns, matching the four header titles and the four texts of each row.
    return parent.isValid() ? 0 : 4;
}

QVariant TeacherLimitModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // A column beyond a row's texts gives an empty string through value().
    return m_rows[index.row()].texts.value(index.column());
}

QVariant TeacherLimitModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList titles = {u"教师名"_s, u"年级"_s, u"手机号"_s, u"监考限数"_s};
    if (role != Qt::DisplayRole)
        return {};
    // Vertical headers number the rows from 1.
    return orientation == Qt::Horizontal ? QVariant(titles.value(section)) : QVariant(section + 1);
}

Qt::ItemFlags TeacherLimitModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == LimitColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TeacherLimitModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != LimitColumn || role != Qt::EditRole)
        return false;
    // The column title for the message is read from headerData, so it names 监考限数. Row numbers in
    // both messages count from 1. An invalid answer gets the atCell message; a failed store gets
    // the inCell message with the storage error.
    const std::optional<int> limit = InvigilationLimits::parse(value.toString());
    const QString column = headerData(LimitColumn, Qt::Horizontal, Qt::DisplayRole).toString();
    if (!limit) {
        emit refused(PlanKinds::atCell(index.row() + 1, column, InvigilationLimits::invalidMessage()));
        return false;
    }
    if (const Status s = assign({index.row()}, *limit); !s) {
        emit refused(PlanKinds::inCell(index.row() + 1, column, s.error()));
        return false;
    }
    return true;
}
