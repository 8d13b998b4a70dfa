/*
 * Backs the layering window's student grid with the rows ReplyLevels::gridRows reads, shows the
 * ten fields, and turns the rows into the LevelStudent list the checks and the roster build read,
 * or into plain values for export. Typed cells pass through the cellRefusal and repeatRefusal
 * overrides of RowTableModel.
 */
#include "layering/levelstudentmodel.h"

#include "choicetables/homeclasses.h"
#include "selection/replyimport.h"

using namespace Qt::StringLiterals;

LevelStudentModel::LevelStudentModel(const Database& db, ChangeNotifier* notifier, QObject* parent)
    : RowTableModel(ReplyLevels::gridRows(db, notifier), parent), m_db(db)
{
    setShownFields(shownFields());
}

const QStringList& LevelStudentModel::shownFields()
{
    static const QStringList fields{u"班级"_s,   u"姓名"_s,   u"学号"_s,   u"导师班"_s, u"语文分"_s,
                                    u"数学分"_s, u"英语分"_s, u"语文层"_s, u"数学层"_s, u"英语层"_s};
    return fields;
}

// Matched exactly: " 1" or "5" gives nothing, as Cancel does, and the caller then does nothing.
std::optional<QString> LevelStudentModel::sortOrder(const std::optional<QString>& answer)
{
    if (!answer)
        return std::nullopt;
    if (*answer == u"1"_s)
        return u"语文层,导师班"_s;
    if (*answer == u"2"_s)
        return u"数学层,导师班"_s;
    if (*answer == u"3"_s)
        return u"英语层,导师班"_s;
    if (*answer == u"4"_s)
        return u"导师班"_s;
    return std::nullopt;
}

// The order field is set before the reload, so the reloaded rows already come in the new order.
Status LevelStudentModel::sortBy(const QString& fields)
{
    setOrderField(fields);
    return reload();
}

Result<QVector<LevelStudent>> LevelStudentModel::students() const
{
    // Home classes are read first; when that fails no row is read and its error is returned.
    const Result<HomeClasses> classes = HomeClasses::read(m_db);
    if (!classes)
        return Result<QVector<LevelStudent>>::failure(classes.error());
    QVector<LevelStudent> out;
    out.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r)
        out << LevelStudent{rowId(r), text(r, u"姓名"_s), text(r, u"学号"_s), text(r, u"导师班"_s),
                            {text(r, u"语文层"_s), text(r, u"数学层"_s), text(r, u"英语层"_s)}, text(r, u"班级"_s)};
    // apply runs over the finished list, after every row's own 导师班 text has been copied in.
    classes->apply(out);
    return out;
}

QVector<QVariantList> LevelStudentModel::rowValues() const
{
    QVector<QVariantList> out;
    out.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r) {
        QVariantList values;
        // Values follow fields(), the model's own field list, not shownFields().
        for (const QString& field : fields())
            values << value(r, field);
        out << values;
    }
    return out;
}

QString LevelStudentModel::cellRefusal(const QString& field, const QString& text) const
{
    const Result<QVariant> value = ReplyImport::replyValue(field, text);
    // An empty text means the cell is accepted; otherwise replyValue's error is the refusal.
    return value ? QString() : value.error();
}

QString LevelStudentModel::repeatRefusal(int row, const QString& field, const QString& text) const
{
    // Only key fields are checked. The other rows' texts are trimmed before the comparison, the
    // typed text is compared as given, and the first other row holding it is named.
    if (!ReplyImport::isKeyField(field))
        return {};
    for (int r = 0; r < rowCount(); ++r)
        if (r != row && this->text(r, field).trimmed() == text)
            return ReplyImport::repeatRefusal(field, text, row, r);
    return {};
}
