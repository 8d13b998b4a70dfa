/*
 * Builds the three printed sheets of the layered lessons from the students' levels and the level
 * roster rows, and writes them into one workbook. build fills a per-student notice and, through
 * classSheet, a statistics sheet from each roster's 班名姓名串 and an attendance sheet from its 上课名单.
 * missingStep and disagreeing are the checks to run before build: the first finds levels whose
 * lists are not yet dealt, the second finds students whose levels no longer match the rosters.
 * write then saves the three row sets, attendance first and active.
 */
#include "layering/levelnotices.h"

#include "core/helpers.h"
#include "layering/leveltext.h"
#include "platform/workbook.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace LevelNotices {

namespace {

// Index 0, 1 and 2 follow the order of NoticeStudent::levels; a level letter is appended to form
// the roster's 层名, e.g. "语文层" + "A".
const QStringList kLevelFields{u"语文层"_s, u"数学层"_s, u"英语层"_s};

// Sets a cell, growing the rows as needed (row and column from 1).
void put(Rows& rows, int row, int col, const QString& text)
{
    // Missing rows and cells are padded with empties, so rows may have different lengths and an
    // unset cell reads as empty.
    while (rows.size() < row)
        rows << QStringList();
    QStringList& cells = rows[row - 1];
    while (cells.size() < col)
        cells << QString();
    cells[col - 1] = text;
}

// The statistics and attendance sheets share one shape: a class piece opens a sheet row, the
// level's name and head count standing on the first row of each level only.
Rows classSheet(const QVector<LevelRosterRow>& rosters, const QStringList& header, bool byTeachingClass)
{
    Rows out;
    for (int c = 0; c < header.size(); ++c)
        put(out, 1, c + 1, header[c]);
    // r is the last sheet row written; each class piece increments it before writing, so data
    // starts on row 2.
    int r = 1;
    QString lastLevel;
    for (const LevelRosterRow& roster : rosters) {
        // After splitting on "/", the first piece is skipped; odd-indexed pieces are tested as
        // class pieces and the even-indexed piece after an accepted one as its list.
        const QStringList pieces = (byTeachingClass ? roster.classLists : roster.homeClasses).split(u'/');
        bool classOpen = false;
        for (qsizetype i = 1; i < pieces.size(); ++i) {
            const QString& piece = pieces[i];
            if (i % 2 == 1) {
                // A piece without "班" closes the class, so a list piece following it is not
                // written either.
                classOpen = piece.contains(u'班');
                if (!classOpen)
                    continue;
                ++r;
                // Only the first sheet row of a level carries its name and 总人数; rosters of the
                // same name in a row share that heading.
                if (roster.levelName != lastLevel) {
                    put(out, r, 1, roster.levelName);
                    put(out, r, 2, roster.total);
                    lastLevel = roster.levelName;
                }
                put(out, r, 3, piece);
            } else if (classOpen && piece.contains(byTeachingClass ? u"-"_s : u"人-"_s)) {
                put(out, r, 4, piece);
            }
        }
    }
    return out;
}

void writeSheet(WorkbookWriter& book, const QString& name, const Rows& rows, bool totalsAsNumbers)
{
    book.addSheet(name);
    CellFormat centred;
    centred.vAlign = CellFormat::VAlign::Center;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString& text = rows[r][c];
            if (text.isEmpty())
                continue;
            const std::optional<double> number = Helpers::typedNumber(text);
            // Only column 2 (总人数) below the header becomes a number, and only when its text parses
            // as one; everything else stays text.
            if (totalsAsNumbers && r > 0 && c == 1 && number)
                book.writeNumber(r, c, *number, centred);
            else
                book.writeText(r, c, text, centred);
        }
}

} // namespace

const QString& noticeSheetName()
{
    // A function-local static gives every caller the same string object, so the returned reference
    // stays valid.
    static const QString name = u"语数英分层上课通知单"_s;
    return name;
}

const QString& statisticsSheetName()
{
    static const QString name = u"语数英分层学生统计表"_s;
    return name;
}

const QString& attendanceSheetName()
{
    static const QString name = u"语数英分层学生上课考勤表"_s;
    return name;
}

QString emptyMessage()
{
    return u"表为空！"_s;
}

QString missingStep(const QVector<LevelRosterRow>& rosters)
{
    // An empty roster table means step 1 has not run; otherwise any level with a blank 上课名单 is
    // named, and an empty result means nothing is missing.
    if (rosters.isEmpty())
        return u"分层名单及班级分布表尚为空，须进行分层结果的统计。"_s;
    QStringList unlisted;
    for (const LevelRosterRow& r : rosters)
        if (r.classLists.trimmed().isEmpty())
            unlisted << r.levelName.trimmed();
    if (unlisted.isEmpty())
        return {};
    return u"分层名单及班级分布表内 "_s + unlisted.join(u'、') + u" 尚未落实上课名单，请先进行“2、落实上课名单”"
           u"（若被拒绝，按提示修改开课班及人数后重做），再打印分层课表及考勤表。"_s;
}

namespace {

// With an empty classPiece every group is searched; otherwise only the groups whose trimmed class
// piece equals it.
bool listsName(const QVector<LevelText::Group>& groups, const QString& name, const QString& classPiece = {})
{
    for (const LevelText::Group& g : groups)
        if (classPiece.isEmpty() || g.classPiece.trimmed() == classPiece)
            for (const QString& n : g.names)
                if (n.trimmed() == name)
                    return true;
    return false;
}

} // namespace

QStringList disagreeing(const QVector<NoticeStudent>& students, const QVector<LevelRosterRow>& rosters)
{
    QStringList out;
    for (const NoticeStudent& s : students) {
        // A student missing any of the three levels is skipped here, just as build skips them.
        if (!s.levels[0] || !s.levels[1] || !s.levels[2])
            continue;
        const QString name = s.name.trimmed();
        const QString who = s.homeClass.trimmed() + u' ' + name + u"："_s;
        for (int subject = 0; subject < 3; ++subject) {
            const QString levelName = kLevelFields[subject] + s.levels[subject]->trimmed();
            const auto own = std::find_if(rosters.cbegin(), rosters.cend(),
                                          [&](const LevelRosterRow& r) { return r.levelName == levelName; });
            // A level with no roster row is not reported.
            if (own == rosters.cend())
                continue;
            if (!listsName(LevelText::groups(own->classLists), name)) {
                out << who + levelName + u" 的上课名单内没有该生"_s;
                continue;
            }
            // The stale entry is looked for under the student's home class with "班" appended, so a
            // namesake in another home class is not reported; at most one stale level is reported
            // per subject.
            for (const LevelRosterRow& other : rosters)
                if (other.levelName != levelName && other.levelName.startsWith(kLevelFields[subject])
                    && listsName(LevelText::groups(other.homeClasses), name, s.homeClass.trimmed() + u'班')) {
                    out << who + u"现为"_s + levelName + u"，仍列在 "_s + other.levelName + u" 的名单内"_s;
                    break;
                }
        }
    }
    return out;
}

QString disagreeingMessage()
{
    return u"以下学生的语数英分层在“1、统计”和“2、落实上课名单”之后已改动，分层名单及班级分布表与之不符，"
           u"分层课表及考勤表没有打印。请重做“1、统计”和“2、落实上课名单”后再打印："_s;
}

QString classLabel(const QString& level, const QString& classLists, const QString& name)
{
    const QString wanted = name.trimmed();
    for (const LevelText::Group& g : LevelText::groups(classLists))
        for (const QString& n : g.names)
            if (n.trimmed() == wanted)
                return level + g.classPiece.left(g.classPiece.indexOf(u'班'));
    return level;
}

Sheets build(const QVector<NoticeStudent>& students, const QVector<LevelRosterRow>& rosters)
{
    Sheets out;
    const QStringList header{u"导师班"_s, u"姓名"_s, u"学号"_s, u"语文上课"_s, u"数学上课"_s, u"英语上课"_s};
    int r = 1;
    for (const NoticeStudent& s : students) {
        if (!s.levels[0] || !s.levels[1] || !s.levels[2])
            continue;
        // Every student repeats the header above its own data row; r += 3 then leaves two empty
        // rows, so each student takes four rows (1–4, 5–8, …).
        for (int c = 0; c < header.size(); ++c)
            put(out.notice, r, c + 1, header[c]);
        ++r;
        put(out.notice, r, 1, s.homeClass);
        put(out.notice, r, 2, s.name);
        put(out.notice, r, 3, s.number);
        for (int subject = 0; subject < 3; ++subject) {
            const QString level = s.levels[subject]->trimmed();
            const QString levelName = kLevelFields[subject] + level;
            for (const LevelRosterRow& roster : rosters)
                if (roster.levelName == levelName) {
                    // When no roster matches the level, the subject's cell is left unset.
                    put(out.notice, r, 4 + subject, classLabel(level, roster.classLists, s.name));
                    break;
                }
        }
        r += 3;
    }
    out.statistics = classSheet(rosters, {u"分层"_s, u"总人数"_s, u"来自班级"_s, u"名单"_s}, false);
    out.attendance = classSheet(rosters, {u"分层"_s, u"总人数"_s, u"上课班级及人数"_s, u"名单"_s}, true);
    return out;
}

Status write(const Sheets& sheets, const QString& path)
{
    WorkbookWriter book;
    // The attendance sheet is written first and made active; the notice sheet keeps every cell as
    // text.
    writeSheet(book, attendanceSheetName(), sheets.attendance, true);
    book.setColumnWidth(2, 2, 1.5 * WorkbookStandard::ColumnWidth);
    writeSheet(book, statisticsSheetName(), sheets.statistics, true);
    writeSheet(book, noticeSheetName(), sheets.notice, false);
    book.setActiveSheet(0);
    return book.save(path);
}

} // namespace LevelNotices
