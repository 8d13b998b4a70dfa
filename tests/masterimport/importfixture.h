#pragma once

#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "masterimport/importquestions.h"
#include "masterimport/masterworkbookimport.h"
#include "platform/workbook.h"

#include "support/scripteddialogs.h"
#include "support/testdata.h"
#include "support/testdb.h"

#include <QFile>
#include <QSignalSpy>

// The import's questions answered by scripted dialogs, so a test reads every text asked.
class ScriptedQuestions : public ImportQuestions {
public:
    explicit ScriptedQuestions(ScriptedDialogs& dialogs) : m_dialogs(dialogs) {}
    bool confirm(const QString& text) override { return m_dialogs.askYesNo(text, {}); }
    std::optional<QString> ask(const QString& prompt) override { return m_dialogs.input(prompt, {}, {}); }
    void tell(const QString& text) override { m_dialogs.message(text); }

private:
    ScriptedDialogs& m_dialogs;
};

// Sheets of both layouts built in memory, an empty plan to import into, and the answers a
// clerk gives when everything read is right.
struct ImportFixture {
    TestDb t;
    SharedState state;
    ChangeNotifier notifier;
    ScriptedDialogs dialogs;
    ScriptedQuestions questions{dialogs};

    ImportFixture() { state.startUp(t.folder()); }

    // Our own layout: row 1 the day names, row 2 "班级" and the periods 1..P per day, then one
    // row per class: its name and its lesson cells (day-major).
    static SheetData ownSheet(int days, int periods, const QVector<QStringList>& classes,
                              const QString& name = QStringLiteral("总任课表"))
    {
        SheetData sheet{name, {}, {}, {}};
        QStringList top{QStringLiteral("时间")};
        QStringList second{QStringLiteral("班级")};
        for (int d = 1; d <= days; ++d)
            for (int p = 1; p <= periods; ++p) {
                top << (p == 1 ? QStringLiteral("星期") + QString::number(d) : QString());
                second << QString::number(p);
            }
        sheet.rows << top << second;
        for (const QStringList& c : classes)
            sheet.rows << c;
        return sheet;
    }

    // The two-row layout: rows 1 and 2 unused, row 3 the period codes per day, then per class a
    // row of courses (its name first) and a row of teachers.
    static SheetData twoRowSheet(const QStringList& dayCodes, int days,
                                 const QVector<std::pair<QStringList, QStringList>>& classes)
    {
        SheetData sheet{QStringLiteral("课表"), {}, {}, {}};
        QStringList codes{QString()};
        for (int d = 1; d <= days; ++d)
            codes << dayCodes;
        sheet.rows << QStringList{QStringLiteral("某校总课表")} << QStringList{} << codes;
        for (const auto& [courses, teachers] : classes)
            sheet.rows << courses << (QStringList{QString()} + teachers);
        return sheet;
    }

    static WorkbookData book(const SheetData& sheet) { return WorkbookData{{sheet}, 0}; }

    // A crafted sheet of tests/data/masterimport/crafted: a row a line, cells apart by tabs; "\t"
    // and "\a" inside a cell stand for a tab and a bell.
    static SheetData craftedSheet(const QString& file)
    {
        SheetData sheet{QStringLiteral("总任课表"), {}, {}, {}};
        QFile in(testDataDir() + QStringLiteral("/masterimport/crafted/") + file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
        for (const QString& line : QString::fromUtf8(in.readAll()).split(u'\n')) {
            QStringList cells = line.split(u'\t');
            for (QString& cell : cells)
                cell.replace(QStringLiteral("\\t"), QStringLiteral("\t")).replace(QStringLiteral("\\a"), QStringLiteral("\a"));
            sheet.rows << cells;
        }
        return sheet;
    }

    // Continue, sheet 1, that sheet, the classes, the days and the morning periods; a run refused
    // half-way is answered only up to its last question, `asked`.
    void answerAll(const QString& morning = QStringLiteral("2"), int asked = 7)
    {
        for (int i = 0; i < asked; ++i) {
            if (i == 1)
                dialogs.answerInput(QStringLiteral("1"));
            else if (i == 5)
                dialogs.answerInput(morning);
            else
                dialogs.answerYes();
        }
    }
    // The same for the two-row layout: continue, sheet, first class, classes, days, periods, morning.
    void answerAllTwoRow(int asked = 8)
    {
        for (int i = 0; i < asked; ++i)
            i == 1 ? dialogs.answerInput(QStringLiteral("1")) : dialogs.answerYes();
    }

    Result<QString> importOwn(const SheetData& sheet)
    {
        return MasterWorkbookImport(t.db, state, &notifier).run(book(sheet), MasterWorkbookImport::Layout::Own, questions);
    }
    Result<QString> importTwoRow(const SheetData& sheet)
    {
        return MasterWorkbookImport(t.db, state, &notifier)
            .run(book(sheet), MasterWorkbookImport::Layout::TwoRow, questions);
    }

    // Rows of a query as texts joined by "|", nulls written "~".
    QStringList rows(const QString& sql) { return rowsOf(t, sql); }
    static QStringList rowsOf(const TestDb& db, const QString& sql)
    {
        QStringList out;
        const auto set = selectRows(db.sql(), sql);
        EXPECT_TRUE(set.ok()) << set.error().toStdString();
        if (!set)
            return out;
        for (const QVariantList& r : set->rows) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (v.isNull() ? QStringLiteral("~") : v.toString());
            out << cells.join(u'|');
        }
        return out;
    }

    // Every table an import writes, whole, and the columns of 设课表: what "unchanged" compares.
    QStringList snapshot()
    {
        QStringList all;
        for (const char* table : {"参数", "设课表", "任课表", "教师表", "课程表", "班级表", "年级表", "班级课表", "教师课表"})
            all << QString::fromUtf8(table) + QStringLiteral(":") + rows(QStringLiteral("SELECT * FROM ") + QString::fromUtf8(table)).join(u';');
        const auto cols = selectRows(t.sql(), QStringLiteral("SELECT name FROM pragma_table_info('设课表')"));
        for (const QVariantList& r : cols->rows)
            all << r.first().toString();
        return all;
    }
};
