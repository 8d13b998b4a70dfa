#pragma once

#include "platform/database.h"
#include "platform/result.h"
#include "timetable/timetables.h"
#include "timetable/week.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// One line of the teacher lists: a teacher's name, or the "---高一" line heading a grade,
// which is never a teacher.
struct TeacherLine {
    QString text;
    bool separator = false;
    bool operator==(const TeacherLine&) const = default;
};

// The teachers by grade (a grade's line before its first teacher), in 教师表 order within a grade.
Result<QVector<TeacherLine>> readTeacherLines(const Database& db);
// The teacher's stored week; an empty week when he has no rows.
Result<TeacherTimetable> readTeacherWeek(const Database& db, const Week& week, const QString& teacher);
// The stored weeks of the teachers, by name; a teacher without rows is left out.
Result<QHash<QString, TeacherTimetable>> readTeacherWeeks(const Database& db, const Week& week, const QStringList& teachers);

// One lesson handed over, as 代课信息 keeps it.
struct SubstitutionRecord {
    QString date;        // "yyyy年MM月dd日"
    QString substitute;  // 代课人
    QString absent;      // 被代人
    QString lesson;      // 代课信息: "周二第3节 高一5.语文"
    bool operator==(const SubstitutionRecord&) const = default;
};

// The state of the 代课 frame: the absent teacher and his week, up to ten substitutes each with
// a week that holds his own lessons and the lessons handed to him ("高一1.语文/张三"), and the
// substitute tab chosen. Nothing here is stored; the records are built from it on request.
class SubstitutionFrame {
public:
    static constexpr int MaxSubstitutes = 10;

    struct Substitute {
        QString name;
        QVector<QString> cells;   // by Week::index
    };

    explicit SubstitutionFrame(const Week& week = {});

    const Week& week() const { return m_week; }
    const QString& absentTeacher() const { return m_absent; }
    const QVector<QString>& absentCells() const { return m_absentCells; }
    const QVector<Substitute>& substitutes() const { return m_substitutes; }
    // The tab chosen, from 1; 0 when no substitute is chosen.
    int selectedTab() const { return m_selectedTab; }
    const Substitute* selectedSubstitute() const;

    static bool isSeparator(const QString& line);

    // Opening the frame and its reset both start with no substitute; the absent teacher stays.
    void clearSubstitutes();
    // The absent teacher's week replaces whatever was shown, also by an empty week. A separator
    // line chooses nobody: false, and nothing changes.
    bool chooseAbsent(const QString& line, const TeacherTimetable& week);
    // Adds the substitute with his own week and chooses his tab. The refusal to show, or an empty
    // text (also when the name already has a tab, which changes nothing).
    QString addSubstitute(const QString& line, const TeacherTimetable& week);
    void selectTab(int number);

    // Hands every lesson of the absent teacher to the chosen substitute where he is free; the
    // message to show.
    QString assignAll();
    // Hands the lesson of one slot; `cellsSelected` is how many cells the clerk marked. The
    // message to show, or an empty text.
    QString assignOne(Slot slot, int cellsSelected);

    // One record per handed-over lesson: substitutes in tab order, then period by period and
    // day by day. The absent teacher is the one the lesson was handed over for.
    QVector<SubstitutionRecord> records(const QString& date) const;


    // Every teacher whose stored week the frame shows or hands over from: the absent teacher,
    // the substitutes and whoever an earlier hand-over was made for.
    QStringList teachersShown() const;
    // The weeks as stored now replace those read when each teacher was chosen; a hand-over
    // whose lesson the absent teacher no longer has in that slot, or whose slot the substitute
    // now teaches in, is taken back. Each taken back is named as staleHandOvers names it.
    QStringList follow(const QHash<QString, TeacherTimetable>& stored);
    // The hand-overs the stored weeks no longer allow: "王五 代 李霞 周三第1节 高二8.信课".
    QStringList staleHandOvers(const QHash<QString, TeacherTimetable>& stored) const;

private:
    QString refusalBeforeAssigning() const;
    // Whether the substitute's hand-over in the cell still stands on the stored weeks.
    bool handOverStands(const QString& substitute, int cell, const QString& entry,
                        const QHash<QString, TeacherTimetable>& stored) const;
    QString handOverText(const QString& substitute, int cell, const QString& entry) const;
    QString entryFor(int cell, bool trimmed) const;

    Week m_week;
    QString m_absent;
    QVector<QString> m_absentCells;
    QVector<Substitute> m_substitutes;
    int m_selectedTab = 0;
};
