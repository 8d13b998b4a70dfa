#include "division/backupreader.h"

#include "basicdata/belltimemodel.h"
#include "division/backupnames.h"
#include "conditions/conditiontextfile.h"
#include "core/namerules.h"
#include "division/coursecolumns.h"
#include "division/divisionimportcheck.h"
#include "division/divisiontable.h"
#include "platform/schema.h"
#include "timetable/lessontext.h"
#include "timetable/teacherbookings.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kUnlisted = u"不在教师名单中，分工表中也没有他任课"_s;

// A piece of the joined text and where it starts in it, so a refusal can name its line.
struct Piece {
    QString text;
    qsizetype at = 0;
};

QVector<Piece> split(const Piece& whole, QChar separator)
{
    QVector<Piece> out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype i = whole.text.indexOf(separator, from);
        out << Piece{whole.text.mid(from, i < 0 ? -1 : i - from), whole.at + from};
        if (i < 0)
            return out;
        from = i + 1;
    }
}

// The records of a block are the pieces before its last ">".
QVector<Piece> recordsOf(const Piece& block)
{
    QVector<Piece> records = split(block, u'>');
    records.removeLast();
    return records;
}

// The values of a record; the empty piece after a final comma is no value.
QVector<Piece> valuesOf(const Piece& record)
{
    if (record.text.isEmpty())
        return {};
    QVector<Piece> values = split(record, u',');
    if (record.text.endsWith(u','))
        values.removeLast();
    return values;
}

QVariant textOf(const Piece& value)
{
    return value.text.isEmpty() ? QVariant() : QVariant(value.text);
}

// A name as every door stores it: blanks around it trimmed away; nothing stays nothing.
QVariant nameOf(const Piece& value)
{
    return value.text.isEmpty() ? QVariant() : QVariant(value.text.trimmed());
}

std::optional<double> numberIn(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

class Reader {
public:
    explicit Reader(BackupReader::Wording wording) : m_wording(wording) {}

    // Reading rules 1 to 5: false when the file ends before its end line or a blank line.
    bool join(const QStringList& lines)
    {
        for (const QString& asRead : lines) {
            // Names are taken in their ordinary form, as every door takes them.
            QString line = NameRules::ordinary(asRead);
            line.remove(u'\r');
            line.remove(u'\n');
            if (line.contains(BackupTags::End))
                return true;
            m_starts << m_text.size();
            m_text += line;
            if (std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c == u' '; }))
                return true;
        }
        return false;
    }

    std::optional<Piece> block(const QString& tag) const
    {
        const qsizetype first = m_text.indexOf(tag);
        if (first < 0)
            return std::nullopt;
        const qsizetype from = first + tag.size();
        const qsizetype second = m_text.indexOf(tag, from);
        return Piece{m_text.mid(from, second < 0 ? -1 : second - from), from};
    }

    // Sets the refusal, naming the line the offset lies on where the file is the clerk's;
    // always false.
    bool fail(qsizetype at, const QString& why)
    {
        m_refusal = (m_wording == BackupReader::Wording::FileLine
                         ? u"备份文件第 "_s + QString::number(lineOf(at)) + u" 行有误："_s
                         : QString())
                    + why + (why.endsWith(u'。') ? QString() : u"。"_s);
        return false;
    }
    const QString& refusal() const { return m_refusal; }

    // A name given a second time, at `at`: the refusal names the line it was first given on too.
    bool repeated(qsizetype at, qsizetype firstAt, const QString& what, const QString& rule)
    {
        const QString first = m_wording == BackupReader::Wording::FileLine
                                  ? u"在第 "_s + QString::number(lineOf(firstAt)) + u" 行已列出"_s
                                  : u"列出了两次"_s;
        return fail(at, what + first + u"，"_s + rule);
    }

    bool number(const Piece& value, const QString& what, QVariant& into)
    {
        if (value.text.trimmed().isEmpty()) {
            into = QVariant();
            return true;
        }
        const std::optional<double> v = numberIn(value.text);
        if (!v)
            return fail(value.at, what + u"“"_s + NameRules::shown(value.text) + u"”不是数"_s);
        into = *v;
        return true;
    }

private:
    // The file's line (from 1) the offset of the joined text lies on.
    qsizetype lineOf(qsizetype at) const
    {
        return std::max<qsizetype>(std::upper_bound(m_starts.cbegin(), m_starts.cend(), at) - m_starts.cbegin(), 1);
    }

    BackupReader::Wording m_wording;
    QString m_text;
    QVector<qsizetype> m_starts;
    QString m_refusal;
};

// Each block's reading, in file order; each sets the reader's refusal when it fails.
class PlanReading {
public:
    PlanReading(Reader& r, const BackupNames& names) : m_r(r), m_names(names) {}
    BackupReader::Reading reading;
    BackupPlan& plan = reading.plan;

    bool week(const Piece& block)
    {
        const QVector<Piece> values = split(block, u',');
        if (values.size() < 5)
            return m_r.fail(block.at, u"“[参数]”应有班级数、教师数、每天节数、每周天数、上午节数共5个数"_s);
        static const QRegularExpression whole(u"^ *-?[0-9]{1,6} *$"_s);
        int n[5];
        for (int i = 0; i < 5; ++i) {
            if (!whole.match(values[i].text).hasMatch())
                return m_r.fail(values[i].at, u"“[参数]”中的“"_s + NameRules::shown(values[i].text) + u"”不是整数"_s);
            n[i] = values[i].text.trimmed().toInt();
        }
        plan.classCount = n[0];
        plan.teacherCount = n[1];
        plan.week = Week{n[3], n[2], n[4]};
        m_bookings = TeacherBookings(plan.week);
        // A plan whose week was never set (a new folder, a copy that set none) writes zeros: it
        // has no slots, so no record may hold a cell.
        if (n[2] == 0 && n[3] == 0 && n[4] == 0)
            return true;
        if (n[3] < 1 || n[3] > 7)
            return m_r.fail(values[3].at, u"每周上课天数应是1到7之间的整数"_s);
        if (n[2] < 1 || n[2] > 12)
            return m_r.fail(values[2].at, u"每天上课节数应是1到12之间的整数"_s);
        if (n[4] < 1 || n[4] > 7 || n[4] > n[2])
            return m_r.fail(values[4].at, u"上午上课节数应是1到7之间的整数，且不多于每天上课节数"_s);
        return true;
    }

    bool bellTimes(const Piece& block)
    {
        const QVector<Piece> records = recordsOf(block);
        if (records.size() < plan.week.periods)
            return m_r.fail(block.at, u"作息表只有"_s + QString::number(records.size()) + u"节的上下课时间，少于每天上课节数"_s
                                          + QString::number(plan.week.periods));
        for (int p = 0; p < plan.week.periods; ++p) {
            const QVector<Piece> v = split(records[p], u',');
            if (v.size() < 4)
                return m_r.fail(records[p].at, u"每节的作息时间应有上课时、上课分、下课时、下课分4项"_s);
            // Each time under the bell grid's rule, stored as the grid stores it: trimmed.
            for (int i = 0; i < 4; ++i) {
                const QString& field = BellTimeModel::TimeFields[i];
                if (const QString rule = BellTimeModel::ruleBroken(field, v[i].text); !rule.isEmpty())
                    return m_r.fail(v[i].at, u"作息表第"_s + QString::number(p + 1) + u"节的"_s + field + u"“"_s
                                                 + NameRules::shown(v[i].text) + u"”不合法："_s + rule);
            }
            QString t[4];
            for (int i = 0; i < 4; ++i)
                t[i] = v[i].text.trimmed();
            // Older backups wrote "00" for every time the plan lacked: an end at 00:00 ends no
            // period, so it is no end set, and 00:00 to 00:00 is a period without times.
            const auto midnight = [&](int i) {
                return !t[i].isEmpty() && !t[i + 1].isEmpty() && t[i].toInt() == 0 && t[i + 1].toInt() == 0;
            };
            if (midnight(2)) {
                if (midnight(0))
                    t[0].clear(), t[1].clear();
                t[2].clear(), t[3].clear();
            }
            const auto minutes = [&](int i) { return t[i].toInt() * 60 + t[i + 1].toInt(); };
            const bool allTimes = std::none_of(t, t + 4, [](const QString& x) { return x.isEmpty(); });
            if (allTimes && minutes(2) <= minutes(0))
                return m_r.fail(v[2].at, u"作息表第"_s + QString::number(p + 1) + u"节的下课时间不晚于上课时间"_s);
            plan.bellTimes << BackupPlan::BellTime{t[0], t[1], t[2], t[3]};
        }
        return true;
    }

    bool courses(const Piece& block)
    {
        QVector<Piece> names = split(block, u',');
        const Piece last = names.takeLast();
        // An empty piece at a line's end is that line's.
        if (last.text != u">"_s)
            return m_r.fail(last.text.isEmpty() ? last.at - 1 : last.at, u"课程行应以“,>”结束"_s);
        if (names.size() > DivisionTable::MaxCourses)
            return m_r.fail(names[DivisionTable::MaxCourses].at,
                            u"课程多于分工表的上限"_s + QString::number(DivisionTable::MaxCourses) + u"门"_s);
        QStringList columns{u"编号"_s, u"年级"_s, u"班别"_s};
        QHash<QString, qsizetype> firstAt;   // per course, as the columns compare names
        for (Piece& name : names) {
            if (!mended(BackupNames::Kind::Course, name))
                return false;
            const QString key = name.text.toCaseFolded();
            if (const auto first = firstAt.constFind(key); first != firstAt.cend())
                return m_r.repeated(name.at, *first, u"课程“"_s + NameRules::shown(name.text) + u"”"_s,
                                    u"同一门课程只能列一次"_s);
            firstAt.insert(key, name.at);
            if (const QString refusal = CourseColumns::nameRefusal(name.text, columns); !refusal.isEmpty())
                return m_r.fail(name.at, u"课程名“"_s + NameRules::shown(name.text) + u"”不能作为分工表的列："_s + refusal);
            columns << name.text << name.text + u'数';
            plan.courses << name.text;
        }
        return true;
    }

    bool teachers(const Piece& block)
    {
        for (const Piece& record : recordsOf(block)) {
            QVector<Piece> v = valuesOf(record);
            if (v.size() < 3 || v.size() > 4)
                return m_r.fail(record.at, u"教师记录应为教师名、年级、手机号、监考限数，这里有"_s
                                               + QString::number(v.size()) + u"项"_s);
            if (!mended(BackupNames::Kind::Teacher, v[0]) || !teacherNames(v[0], v[1]))
                return false;
            const QString name = v[0].text.trimmed();
            if (const auto first = m_teacherAt.constFind(name); first != m_teacherAt.cend())
                return m_r.repeated(v[0].at, *first, u"教师“"_s + NameRules::shown(name) + u"”"_s,
                                    u"同一位教师只能列一次"_s);
            m_teacherAt.insert(name, v[0].at);
            // The phone as the teacher list and grid take it: digits, or nothing. What an older
            // plan stored there otherwise stays out of the restored plan, named, and the teacher
            // comes back without it.
            QVariant phone = textOf(v[2]);
            if (const QString problem = NameRules::storedPhoneProblem(name, v[2].text); !problem.isEmpty()) {
                reading.phonesLeftOut << problem;
                phone = QVariant();
            }
            QVariantList row{nameOf(v[0]), nameOf(v[1]), phone};
            if (v.size() > 3 && !m_r.number(v[3], u"监考限数"_s, row.emplaceBack()))
                return false;
            m_listed.insert(v[0].text.trimmed());
            plan.teachers << row;
        }
        return true;
    }

    bool division(const Piece& block)
    {
        const QVector<Piece> records = recordsOf(block);
        if (records.size() > DivisionTable::MaxClasses)
            return m_r.fail(records[DivisionTable::MaxClasses].at,
                            u"分工表的班级多于"_s + QString::number(DivisionTable::MaxClasses) + u"个"_s);
        const qsizetype wanted = 2 + 2 * plan.courses.size();
        // The rows as a division file, held to the rules of the division imports before any is kept.
        DivisionFile file;
        file.courseCount = int(plan.courses.size());
        file.title = QStringList{u"序"_s, u"年级"_s, u"班别"_s};
        for (const QString& course : plan.courses)
            file.title << course << course + u'数';
        QVector<QVector<Piece>> values;
        QHash<QString, qsizetype> classAt;
        for (const Piece& record : records) {
            QVector<Piece> v = valuesOf(record);
            if (v.size() != wanted)
                return m_r.fail(record.at, u"分工表每班应有年级、班别及"_s + QString::number(plan.courses.size())
                                               + u"门课程的教师和节数共"_s + QString::number(wanted)
                                               + u"项，这里有"_s + QString::number(v.size()) + u"项"_s);
            const QString given = v[0].text.trimmed() + v[1].text.trimmed();
            if (!mended(BackupNames::Kind::ClassLabel, v[1], v[0].text.trimmed()))
                return false;
            for (qsizetype k = 2; k < v.size(); k += 2)
                if (!mended(BackupNames::Kind::Teacher, v[k]))
                    return false;
            const QString className = v[0].text.trimmed() + v[1].text.trimmed();
            if (className != given)
                m_renamedClasses.insert(given, className);
            if (const auto first = classAt.constFind(className); first != classAt.cend())
                return m_r.repeated(record.at, *first, u"班级“"_s + NameRules::shown(className) + u"”"_s,
                                    u"同一个班级只能列一次"_s);
            classAt.insert(className, record.at);
            QStringList cells{QString()};
            for (const Piece& value : v)
                cells << value.text;
            file.classRows << cells;
            values << v;
        }
        if (const auto fault = DivisionImportCheck::restoreFault(file))
            return m_r.fail(records[fault->classIndex].at, fault->text);
        for (const QVector<Piece>& v : values) {
            QVariantList row{nameOf(v[0]), nameOf(v[1])};
            noteShortGrade(v[0].text);
            m_divisionRow.insert(v[0].text.trimmed() + v[1].text.trimmed(), int(plan.divisionRows.size()) + 1);
            QHash<QString, QString>& taught = m_classCourses[v[0].text.trimmed() + v[1].text.trimmed()];
            for (qsizetype k = 0; k < plan.courses.size(); ++k) {
                const QString teacher = v[2 + 2 * k].text.trimmed();
                row << nameOf(v[2 + 2 * k]);
                if (!m_r.number(v[3 + 2 * k], plan.courses[k] + u"节数"_s, row.emplaceBack()))
                    return false;
                // A course the class has a teacher or periods of; its lessons may outnumber the
                // periods (lowered after they were placed).
                if (!teacher.isEmpty() || row.last().toDouble() > 0)
                    taught.insert(plan.courses[k], teacher);
                if (!teacher.isEmpty())
                    m_listed.insert(teacher);
            }
            plan.divisionRows << row;
        }
        return true;
    }

    // A record's class: one of the division's, and no other record's.
    bool classRecord(Piece& name)
    {
        name.text = m_renamedClasses.value(name.text.trimmed(), name.text);
        const QString shown = u"班级“"_s + NameRules::shown(name.text.trimmed()) + u"”"_s;
        if (!m_classCourses.contains(name.text.trimmed()))
            return m_r.fail(name.at, shown + u"不是分工表中的班级，它的课表不能恢复"_s);
        if (!firstRecord(u"班级"_s + name.text.trimmed()))
            return m_r.fail(name.at, shown + u"的课表在前面已出现过，一个班级只能有一份课表"_s);
        return true;
    }

    // A record's teacher: a name under the teacher rule, in no other record. A teacher neither
    // listed nor named by the division (taken off the list, his rows left) may keep notes, but
    // no lesson: no class has it (see teacherCell).
    bool teacherRecord(Piece& name)
    {
        if (name.text.trimmed().isEmpty())
            return m_r.fail(name.at, u"教师名不能为空"_s);
        if (!mended(BackupNames::Kind::Teacher, name))
            return false;
        const QString shown = u"教师“"_s + NameRules::shown(name.text.trimmed()) + u"”"_s;
        if (const QString refused = NameRules::trimmedRefusal(ValueKind::Teacher, name.text); !refused.isEmpty())
            return m_r.fail(name.at, refused);
        if (!firstRecord(u"教师"_s + name.text.trimmed()))
            return m_r.fail(name.at, shown + u"的课表在前面已出现过，一位教师只能有一份课表"_s);
        return true;
    }

    // recordOf(name) checks whose week a record is; cellOf(cell, week name, slot index, into)
    // reads one cell of it.
    template <typename Weeks, typename RecordOf, typename CellOf>
    bool weeks(const Piece& block, Weeks& into, RecordOf recordOf, CellOf cellOf)
    {
        const int slotCount = plan.week.slotCount();
        for (const Piece& record : recordsOf(block)) {
            const QVector<Piece> v = valuesOf(record);
            Piece name = v.isEmpty() ? Piece{QString(), record.at} : v[0];
            if (!recordOf(name))
                return false;
            typename Weeks::value_type week;
            week.name = name.text.trimmed();
            // A week without rows is its name alone; any other holds every cell of the file's week
            // (the backup writes a period without a row as empty cells), so a record of another
            // week's shape is never laid out on this one.
            const qsizetype cells = v.size() - 1;
            if (cells > slotCount)
                return m_r.fail(record.at, u"课表记录有"_s + QString::number(cells) + u"格，多于每周"_s
                                               + QString::number(slotCount) + u"节"_s);
            if (cells > 0 && cells < slotCount)
                return m_r.fail(record.at, u"课表记录有"_s + QString::number(cells) + u"格，少于每周"_s
                                               + QString::number(slotCount) + u"节（每周"_s
                                               + QString::number(plan.week.days) + u"天，每天"_s
                                               + QString::number(plan.week.periods) + u"节）"_s);
            if (cells > 0)
                week.cells.resize(slotCount);
            for (qsizetype i = 1; i < v.size(); ++i)
                if (!cellOf(v[i], week.name, int(i - 1), week.cells[i - 1]))
                    return false;
            into << week;
        }
        return true;
    }

    // A lesson is a course of the class in the division, taught by the teacher the division gives
    // the class for it (a joint teacher holds his copy in his own week, never in the class's
    // cell); it is booked for him as the boards book it. A teacher taken by another class then
    // (a plan an older build saved) keeps that class's lesson: this one is left out and named, so
    // the clerk places it by hand, where storing both would book him twice.
    bool classCell(const Piece& cell, const QString& className, int slot, std::optional<BackupPlan::ClassLesson>& into)
    {
        if (cell.text.isEmpty())
            return true;
        const QStringList parts = cell.text.split(u'.');
        if (parts.size() != 2)
            return m_r.fail(cell.at, u"班级课表的格子“"_s + NameRules::shown(cell.text, 20) + u"”应为“课程.教师”"_s);
        const QString course = m_names.renamed(BackupNames::Kind::Course, parts[0]).trimmed();
        const QString teacherGiven = m_names.renamed(BackupNames::Kind::Teacher, parts[1]);
        const QString teacher = teacherGiven.trimmed();
        into = BackupPlan::ClassLesson{course, teacher};
        if (course.isEmpty() && teacher.isEmpty())
            return true;   // a slot the board saved empty
        const QString where = className + u" "_s + LessonText::slotName(plan.week.slotAt(slot)) + u"的“"_s
                              + NameRules::shown(cell.text, 20) + u"”："_s;
        if (course.isEmpty())
            return m_r.fail(cell.at, where + u"有教师而没有课程"_s);
        if (!m_classCourses.value(className).contains(course))
            return m_r.fail(cell.at, where + u"“"_s + NameRules::shown(course) + u"”不是该班在分工表中所开的课程"_s);
        if (teacher.isEmpty()) {
            noteWithoutTeacher(className, course, slot);   // a course without a teacher books nobody
            return true;
        }
        if (const QString refused = NameRules::trimmedRefusal(ValueKind::Teacher, teacherGiven); !refused.isEmpty())
            return m_r.fail(cell.at, where + refused);
        if (!m_listed.contains(teacher))
            return m_r.fail(cell.at, where + u"教师“"_s + teacher + u"”"_s + kUnlisted);
        if (const QString assigned = m_classCourses.value(className).value(course); teacher != assigned)
            return m_r.fail(cell.at, where + u"分工表中该班的“"_s + NameRules::shown(course) + u"”"_s
                                         + (assigned.isEmpty() ? u"没有任课教师"_s : u"由 "_s + assigned + u" 任教"_s)
                                         + u"，不是 "_s + teacher);
        if (const QString refused = m_bookings.book(className, slot, Lesson{course, teacher}); !refused.isEmpty()) {
            into.reset();
            reading.leftOut << refused;
            m_leftOut.insert(bookingKey(teacher, slot, LessonText::teacherEntry(className, course)));
        }
        return true;
    }

    // A teacher's own cell shows the lesson the class timetables give him then, or is free for
    // the restore to write it in; anything else would leave the two sides disagreeing.
    bool teacherCell(const Piece& cell, const QString& teacher, int slot, QString& into)
    {
        into = cell.text;
        const QString held = m_bookings.held(teacher, slot);
        const auto booked = LessonText::parseTeacherEntry(held);
        QString text = cell.text.trimmed();
        if (const auto entry = LessonText::parseTeacherEntry(text)) {
            const QString renamed = LessonText::teacherEntry(m_renamedClasses.value(entry->className, entry->className),
                                                             m_names.renamed(BackupNames::Kind::Course, entry->course));
            if (renamed != text)
                into = text = renamed;
        }
        if (!m_listed.contains(teacher) && LessonText::isLesson(text))
            return m_r.fail(cell.at, u"教师“"_s + teacher + u"”"_s + kUnlisted + u"，他课表中的“"_s
                                         + NameRules::shown(text, 20) + u"”没有班级与之对应，不能恢复"_s);
        // His week may name a lesson left out of its class for the clash: the restore puts the
        // lesson kept there.
        if (!booked || text.isEmpty() || text == held || m_leftOut.contains(bookingKey(teacher, slot, text)))
            return true;
        return m_r.fail(cell.at, TeacherBookings::takenText(teacher, plan.week.slotAt(slot), text, booked->className,
                                                            booked->course));
    }

    bool conditions(const Piece& block)
    {
        const TableDef* table = Schema::table(u"条件"_s);
        const qsizetype fields = table ? static_cast<qsizetype>(table->columns.size()) : 0;
        for (const Piece& record : recordsOf(block)) {
            const QVector<Piece> v = valuesOf(record);
            if (v.size() > fields)
                return m_r.fail(record.at, u"排课条件记录有"_s + QString::number(v.size()) + u"项，多于"_s
                                               + QString::number(fields) + u"项"_s);
            // A short record is no condition, as in the conditions text file: no limit is made up.
            if (const QString refused = ConditionTextFile::limitCountRefusal(std::max<qsizetype>(v.size() - 4, 0));
                !refused.isEmpty())
                return m_r.fail(record.at, u"排课条件记录"_s + refused);
            QVariantList row;
            for (qsizetype k = 0; k < v.size(); ++k) {
                if (k == 2)
                    row << textOf(Piece{m_names.renamed(BackupNames::Kind::Course, v[k].text), v[k].at});
                else if (k == 3)
                    row << textOf(Piece{renamedRange(v[1].text.trimmed() == u"教师"_s, v[k].text), v[k].at});
                else if (k < 4)
                    row << textOf(v[k]);
                else if (!conditionLimit(v[k], row.emplaceBack()))
                    return false;
            }
            plan.conditions << row;
        }
        return true;
    }

private:
    // The name a value gives, as the names settled it: its mended form, or the refusal naming
    // its line of a name that cannot be mended.
    bool mended(BackupNames::Kind kind, Piece& value, const QString& scope = {})
    {
        const BackupNames::Reading read = m_names.read(kind, value.text, scope);
        if (!read.refusal.isEmpty())
            return m_r.fail(value.at, read.refusal);
        value.text = read.name;
        return true;
    }

    // A condition's range ("/高一1/高一2/") with each class or teacher a mended name gave renamed.
    QString renamedRange(bool teachers, const QString& range) const
    {
        QStringList members = range.split(u'/');
        for (QString& member : members) {
            const QString name = member.trimmed();
            const QString renamed = teachers ? m_names.renamed(BackupNames::Kind::Teacher, name)
                                             : m_renamedClasses.value(name, name);
            if (renamed != name)
                member = renamed;
        }
        return members.join(u'/');
    }

    // A limit as the conditions grid holds it (-1, 0 or a positive whole number); an empty one
    // stays empty, as the backup writes an unset limit.
    bool conditionLimit(const Piece& value, QVariant& into)
    {
        if (!m_r.number(value, u"排课条件的限数"_s, into))
            return false;
        if (into.isNull())
            return true;
        const Result<double> limit = ConditionTextFile::limitValue(value.text);
        if (!limit)
            return m_r.fail(value.at, u"排课条件的限数“"_s + NameRules::shown(value.text) + u"”"_s + limit.error());
        into = *limit;
        return true;
    }

    bool firstRecord(const QString& key)
    {
        if (m_weeksSeen.contains(key))
            return false;
        m_weeksSeen.insert(key);
        return true;
    }

    // The teacher block's names under the teacher rule, the grade under the grades' rule.
    bool teacherNames(const Piece& name, const Piece& grade)
    {
        if (name.text.trimmed().isEmpty())
            return m_r.fail(name.at, u"教师名不能为空"_s);
        if (const QString refused = NameRules::trimmedRefusal(ValueKind::Teacher, name.text); !refused.isEmpty())
            return m_r.fail(name.at, refused);
        if (grade.text.trimmed().isEmpty() || noteShortGrade(grade.text))
            return true;
        const QString refused = NameRules::trimmedRefusal(ValueKind::Grade, grade.text);
        return refused.isEmpty() || m_r.fail(grade.at, refused);
    }

    // A grade of one character, or with an ASCII letter or digit (高1), is the plan's own (an
    // older build stored such, and the program opens it): it comes back as it was, named once
    // with the rule it breaks, for the clerk to rename it. False for any other grade, a grade
    // the rule takes included.
    bool noteShortGrade(const QString& text)
    {
        const QString grade = NameRules::trimmed(text);
        if (!NameRules::storedGradeRefusal(grade).isEmpty() || NameRules::refusal(ValueKind::Grade, grade).isEmpty())
            return false;
        if (!m_shortGrades.contains(grade)) {
            m_shortGrades.insert(grade);
            reading.shortGrades << NameRules::refusal(ValueKind::Grade, grade);
        }
        return true;
    }

    // A lesson without a teacher, named by class and course as the boards name such a course:
    // its slots, and what the division gives the class for it.
    void noteWithoutTeacher(const QString& className, const QString& course, int slot)
    {
        const QString key = className + u'.' + course;
        if (!m_withoutTeacher.contains(key)) {
            m_withoutTeacher.insert(key, int(reading.withoutTeacher.size()));
            reading.withoutTeacher << QString();
            m_withoutTeacherSlots << QStringList();
        }
        const int at = m_withoutTeacher.value(key);
        m_withoutTeacherSlots[at] << LessonText::slotName(plan.week.slotAt(slot));
        const QString assigned = m_classCourses.value(className).value(course);
        const QString lesson = course.endsWith(u'课') ? course : course + u'课';
        const QString mend = assigned.isEmpty()
            ? QString(u"分工表第 "_s + QString::number(m_divisionRow.value(className)) + u" 行 "_s + className + u" 的"_s
                      + lesson + u"没有任课教师，请在开班设课窗口补上任课教师并【核计保存】。"_s)
            : QString(u"分工表中由 "_s + assigned + u" 任教，请在排课窗口重新排入。"_s);
        reading.withoutTeacher[at] = className + u" 的"_s + lesson + u"（"_s + m_withoutTeacherSlots[at].join(u"、"_s)
                                     + u"）没有任课教师："_s + mend;
    }

    static QString bookingKey(const QString& teacher, int slot, const QString& entry)
    {
        return teacher + u'\n' + QString::number(slot) + u'\n' + entry;
    }

    Reader& m_r;
    const BackupNames& m_names;
    QHash<QString, QString> m_renamedClasses;         // per class whose label was mended, its new name
    TeacherBookings m_bookings{Week{}};   // of the file's week once it is read
    QSet<QString> m_listed;                           // the teacher block's and the division's teachers
    QHash<QString, qsizetype> m_teacherAt;            // per teacher of the teacher block, where it was given
    // Per class of the division, the courses it has with their trimmed teacher (empty for none).
    QHash<QString, QHash<QString, QString>> m_classCourses;
    QSet<QString> m_weeksSeen;                        // "班级"/"教师" and the name of each record read
    QHash<QString, int> m_divisionRow;                // per class, its row of the division from 1
    QSet<QString> m_leftOut;                          // bookingKey of each lesson a clash left out
    QSet<QString> m_shortGrades;
    QHash<QString, int> m_withoutTeacher;             // "班级.课程" to its line in reading.withoutTeacher
    QVector<QStringList> m_withoutTeacherSlots;
};

// Every teacher, course and class label the blocks give, settled before any block is read: a name
// an older build took is mended alike wherever the file gives it, and told apart from every
// name the file lists, wherever that stands.
BackupNames namesOf(const QVector<Piece>& blocks)
{
    using Kind = BackupNames::Kind;
    BackupNames names;
    QVector<Piece> courses = split(blocks[2], u',');
    courses.removeLast();
    for (const Piece& course : courses)
        names.add(Kind::Course, course.text);
    for (const Piece& record : recordsOf(blocks[3]))
        if (const QVector<Piece> v = valuesOf(record); !v.isEmpty())
            names.add(Kind::Teacher, v[0].text);
    for (const Piece& record : recordsOf(blocks[4])) {
        const QVector<Piece> v = valuesOf(record);
        if (v.size() > 1)
            names.add(Kind::ClassLabel, v[1].text, v[0].text.trimmed());
        for (qsizetype k = 2; k < v.size(); k += 2)
            names.add(Kind::Teacher, v[k].text);
    }
    for (const Piece& record : recordsOf(blocks[6]))
        if (const QVector<Piece> v = valuesOf(record); !v.isEmpty())
            names.add(Kind::Teacher, v[0].text);
    names.settle();
    return names;
}

} // namespace

namespace BackupReader {

Result<Reading> read(const QStringList& lines, Wording wording)
{
    Reader r(wording);
    if (!r.join(lines))
        return Result<Reading>::failure(u"备份文件不完整：找不到结束行“[结束]”。"_s);
    QVector<Piece> blocks;
    for (const QString& tag : BackupTags::Blocks) {
        const std::optional<Piece> block = r.block(tag);
        if (!block)
            return Result<Reading>::failure(u"备份文件缺少“"_s + tag + u"”部分。"_s);
        blocks << *block;
    }
    const BackupNames names = namesOf(blocks);
    PlanReading reading(r, names);
    reading.reading.renamed = names.changes();
    BackupPlan& plan = reading.plan;
    const bool read = reading.week(blocks[0]) && reading.bellTimes(blocks[1]) && reading.courses(blocks[2])
                      && reading.teachers(blocks[3]) && reading.division(blocks[4])
                      && reading.weeks(blocks[5], plan.classWeeks,
                                       [&](Piece& name) { return reading.classRecord(name); },
                                       [&](const Piece& cell, const QString& name, int slot,
                                           std::optional<BackupPlan::ClassLesson>& into) {
                                           return reading.classCell(cell, name, slot, into);
                                       })
                      && reading.weeks(blocks[6], plan.teacherWeeks,
                                       [&](Piece& name) { return reading.teacherRecord(name); },
                                       [&](const Piece& cell, const QString& name, int slot, QString& into) {
                                           return reading.teacherCell(cell, name, slot, into);
                                       })
                      && reading.conditions(blocks[7]);
    if (!read)
        return Result<Reading>::failure(r.refusal());
    return reading.reading;
}

} // namespace BackupReader
