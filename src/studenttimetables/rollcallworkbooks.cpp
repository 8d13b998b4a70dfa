#include "studenttimetables/rollcallworkbooks.h"

#include "choicetables/planlayout.h"
#include "choicetables/replystorage.h"
#include "core/helpers.h"
#include "platform/workbook.h"

#include <QHash>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace RollCallWorkbooks {

namespace {

QStringList rowTexts(const RollCall::Row& r)
{
    return {r.homeClass, r.room, r.lesson, r.teacher, r.names};
}

// The names of a 学生名单 cell (" 2人:甲/乙/"), as whole elements, a clash's mark taken off.
QStringList namesOf(const QString& list)
{
    const qsizetype colon = list.indexOf(u"人:"_s);
    QStringList names = list.mid(colon < 0 ? 0 : colon + 2).split(u'/', Qt::SkipEmptyParts);
    for (QString& name : names)
        name = RollCall::calledName(name);
    return names;
}

// A unit of the plan as the statistics read it, every text as stored.
struct Unit {
    QString homeClass;   // trimmed 年级 + trimmed 班别
    QVariant moving;     // 走一
    QString place;       // 上课地点
    QStringList names;
    QVector<std::pair<QVariant, QString>> academic;   // 业X人数 and 业X地点, 物 to 信
};

QVector<Unit> unitsOf(const RowSet& plan)
{
    const auto field = [&plan](const QVariantList& row, const QString& name) {
        return row.value(plan.fieldIndex(name));
    };
    QVector<Unit> units;
    for (const QVariantList& row : plan.rows) {
        Unit u;
        u.homeClass = valueText(field(row, u"年级"_s)).trimmed() + valueText(field(row, u"班别"_s)).trimmed();
        u.moving = field(row, u"走一"_s);
        u.place = valueText(field(row, u"上课地点"_s));
        for (const QString& name : valueText(field(row, u"学生名单"_s)).split(u'/', Qt::SkipEmptyParts))
            u.names << name.trimmed();
        for (int s = 0; s < PlanLayout::AcademicSubjects; ++s)
            u.academic.append({field(row, PlanLayout::academicCountField(s)),
                               valueText(field(row, PlanLayout::academicPlaceField(s)))});
        units << u;
    }
    return units;
}

// A kind of moving lesson that takes the unit's students away from its class.
struct Kind {
    QString label;     // what the lesson text holds
    QString planned;   // the planned place as stored
    bool academic;
};

QVector<Kind> kindsOf(const Unit& u)
{
    QVector<Kind> kinds;
    const QString moving = valueText(u.moving).trimmed();
    if (!moving.isEmpty() && !moving.contains(u'无') && u.place.trimmed() != u.homeClass)
        kinds.append({moving, u.place, false});
    for (int s = 0; s < PlanLayout::AcademicSubjects; ++s) {
        const auto& [count, place] = u.academic[s];
        const QString where = place.trimmed();
        if (!where.isEmpty() && !count.isNull() && count.toDouble() > 0 && where != u.homeClass)
            kinds.append({u"业"_s + PlanLayout::initials().at(s), place, true});
    }
    return kinds;
}

// The week's rows that list each name, in week order.
QHash<QString, QVector<const WeekRow*>> rowsByName(const QVector<WeekRow>& week)
{
    QHash<QString, QVector<const WeekRow*>> out;
    for (const WeekRow& w : week)
        for (const QString& name : namesOf(w.row.names)) {
            QVector<const WeekRow*>& rows = out[name];
            if (rows.isEmpty() || rows.last() != &w)   // two students of one name count the row once
                rows << &w;
        }
    return out;
}

StatisticsRow statisticsRow(const ReplyRecord& student, const QString& name, const Kind& kind,
                            const QVector<const WeekRow*>& rowsOfName)
{
    StatisticsRow out{u"学号"_s + student.number, name, student.homeClass, kind.label, kind.planned, u"/"_s, 0, u"/"_s};
    for (const WeekRow* w : rowsOfName) {
        if (!w->row.lesson.contains(kind.label))
            continue;
        QString place;
        if (kind.academic)
            place = w->row.lesson.mid(3);
        else
            place = kind.label.contains(u'走') && !w->row.room.trimmed().isEmpty() ? w->row.room.trimmed()
                                                                                   : w->row.homeClass.trimmed();
        out.places += place + u'/';
        out.periods += w->day.trimmed() + w->period.trimmed() + u'/';
        ++out.count;
    }
    return out;
}

const QStringList& weekHeaders()
{
    static const QStringList headers{u"周次"_s, u"节次"_s, u"导师班"_s, u"教室"_s, u"课程"_s, u"教师"_s, u"学生名单"_s};
    return headers;
}

void writeWeekSheet(WorkbookWriter& writer, const QString& name, const QVector<WeekRow>& rows)
{
    writer.addSheet(name);
    for (int c = 0; c < weekHeaders().size(); ++c)
        writer.writeText(0, c, weekHeaders()[c]);
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList texts = QStringList{rows[r].day, rows[r].period} + rowTexts(rows[r].row);
        for (int c = 0; c < texts.size(); ++c)
            writer.writeText(r + 1, c, texts[c]);
    }
}

} // namespace

Status writeCurrentPeriod(const QVector<RollCall::Row>& rows, const QString& dayText, const QString& periodText,
                          const QString& path)
{
    WorkbookWriter writer;
    writer.addSheet(dayText + u'第' + periodText + u'节');
    CellFormat format;
    format.hAlign = CellFormat::HAlign::Left;
    format.vAlign = CellFormat::VAlign::Center;
    const auto writeRow = [&](int r, const QStringList& texts) {
        for (int c = 0; c < texts.size(); ++c)
            writer.writeText(r, c, texts[c], format);
    };
    writeRow(0, RollCall::headers());
    for (int r = 0; r < rows.size(); ++r)
        writeRow(r + 1, rowTexts(rows[r]));
    writer.setColumnWidth(2, 2, 1.5 * WorkbookStandard::ColumnWidth);
    writer.setColumnWidth(4, 4, 20 * WorkbookStandard::ColumnWidth);
    return writer.save(path);
}

bool complete(qsizetype timetableRows, const QVector<ReplyRecord>& replies, int periods)
{
    qsizetype named = 0;
    if (timetableRows > 0)
        for (const ReplyRecord& r : replies)
            named += r.name.trimmed().isEmpty() ? 0 : 1;
    return timetableRows == named * periods;
}

Week wholeWeek(const RollCall::Data& data, const QStringList& classes, int days, int periods)
{
    Week week;
    for (const QString& day : RollCall::dayNames(days)) {
        for (const QString& period : RollCall::periodNames(periods)) {
            const Result<QVector<RollCall::Row>> rows = RollCall::call(data, classes, day, period, periods);
            if (!rows) {
                week.refusal = rows.error();
                return week;
            }
            for (const RollCall::Row& row : *rows)
                week.rows.append({day, period, row});
        }
    }
    return week;
}

QVector<StatisticsRow> statistics(const QVector<ReplyRecord>& replies, const RowSet& planTable,
                                  const QVector<WeekRow>& week)
{
    const QVector<Unit> units = unitsOf(planTable);
    const QHash<QString, QVector<const WeekRow*>> byName = rowsByName(week);
    QVector<StatisticsRow> out;
    for (const ReplyRecord& student : replies) {
        const QString name = student.name.trimmed();
        if (name.isEmpty())
            continue;
        const Unit* unit = nullptr;
        int found = 0;
        for (const Unit& u : units) {
            if (u.names.contains(name)) {
                unit = &u;
                ++found;
            }
        }
        if (found != 1)
            continue;
        for (const Kind& kind : kindsOf(*unit))
            out << statisticsRow(student, name, kind, byName.value(name));
    }
    return out;
}

QVector<WeekRow> selfStudy(const QVector<WeekRow>& week)
{
    QVector<WeekRow> out;
    for (const WeekRow& w : week)
        if (w.row.lesson.contains(u"自习"_s))
            out << w;
    return out;
}

Status writeWholeWeek(const QVector<WeekRow>& week, const QVector<StatisticsRow>& statistics, const QString& path)
{
    // The tabs read as the sheets were added, each in front of the last: 自习统计表 first and in front.
    WorkbookWriter writer;
    writeWeekSheet(writer, u"自习统计表"_s, selfStudy(week));

    writer.addSheet(u"学生走班统计表"_s);
    const QStringList headers{u"学号"_s, u"姓名"_s, u"导师班"_s, u"课程"_s, u"走班规划"_s, QString(),
                              u"排课班级"_s, u"节数"_s, u"节次"_s};
    for (int c = 0; c < headers.size(); ++c)
        writer.writeText(0, c, headers[c]);
    for (int r = 0; r < statistics.size(); ++r) {
        const StatisticsRow& s = statistics[r];
        const QStringList texts{s.number, s.name, s.homeClass, s.kind, s.planned};
        for (int c = 0; c < texts.size(); ++c)
            writer.writeText(r + 1, c, texts[c]);
        writer.writeText(r + 1, 6, s.places);
        writer.writeNumber(r + 1, 7, s.count);
        writer.writeText(r + 1, 8, s.periods);
    }
    writer.setColumnWidth(6, 6, 3 * WorkbookStandard::ColumnWidth);
    writer.setColumnWidth(8, 8, 3 * WorkbookStandard::ColumnWidth);

    writeWeekSheet(writer, u"全周总考勤表"_s, week);
    writer.setActiveSheet(0);
    return writer.save(path);
}

QString completenessQuestion()
{
    return u"当前系统内学生数与学生课表数据行数不相符，须检查选课回信表内的学生数，或者检查学生课表[最后一个学生的最后一行记录行是否缺行]。忽略问题继续进行导出操作吗？"_s;
}

QString closingMessage()
{
    return u"祝贺您已完成全周学生考勤表以及汇总成单页的总考勤表和学生走班统计表导出!"_s;
}

QString closingOverFindingsMessage()
{
    return u"全周学生考勤表和学生走班统计表已导出，但导出前查出的问题尚未解决，学生无法照此上课。请调整班级课表、重新导出固二走一课表后再导出考勤表。"_s;
}

} // namespace RollCallWorkbooks
