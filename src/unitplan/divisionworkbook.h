#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <array>
#include <optional>

struct SheetData;

// A class division prepared outside the program: a workbook with 学号 … 班号 in columns A to K of
// row 1 and one student per row below. The sheet is judged whole, in memory, before anything is
// written, so a faulty row never leaves the choice table or the plan half replaced.
namespace DivisionWorkbook {

constexpr int SubjectCount = 7;   // 物理 … 信息, columns D to J

// "学号", "姓名", "班级", the seven subjects, "班号": the headers of columns A to K.
const QStringList& headers();
// "k 列 应为 X，请修改后重新导入。" for the first of columns A to K whose row-1 cell is not exactly
// its header (no trimming); empty when all are. Column L is never looked at.
QString headerRefusal(const SheetData& sheet);

// One student row of the sheet, its cells trimmed.
struct Student {
    int row = 0;             // the sheet's row number, row 1 being the headers
    QString number;          // A 学号
    QString name;            // B 姓名
    QString formerClass;     // C 班级, the former administrative class
    QString newClass;        // K 班号, as written (07 stays 07)
    std::array<bool, SubjectCount> chosen{};   // D to J: any non-blank cell chooses
    // "/" and each chosen subject followed by "/", in subject order.
    QString choice() const;
};

// The students of rows 2 down to the row before the first blank column A. Refused with every
// faulty cell named: that blank 学号 when its row or any row below it holds anything in columns
// A to K (only empty rows may follow the students), a 学号 breaking the number rule or given by
// an earlier row (TextRules), a 班号 empty, with a leading number outside 0 to 80 or breaking
// the class-label rule (NameRules), a name the roster would refuse (RosterRules::nameProblem), a
// former class the choice table would refuse (TextRules::classRefusal), a row without exactly
// three subjects, or a sheet with no student at all.
Result<QVector<Student>> students(const SheetData& sheet);

// What the import writes, both tables whole.
struct Division {
    QVector<QVariantMap> replies;   // rows of 选课回信, sheet order
    QVector<QVariantMap> units;     // rows of 分层计划
    QStringList skippedClasses;     // classes without exactly two subjects common to all
    int classCount = 0;
};
// The new classes in the order of their 班号 text; within a class one unit per third subject, in
// subject order. Each student's 导师班 is his class name, `grade` followed by his 班号, as every
// other step names the class. With `academicCounts` each unit carries its head count in the 业X人数 of every
// subject it does not study.
Division division(const QVector<Student>& students, const QString& grade, bool academicCounts);

// The grade name typed for the units, trimmed and held to the grade-name rule; refused when the
// question was cancelled or the name is empty or not a grade name, with the message to show.
Result<QString> gradeName(const std::optional<QString>& typed);

// The import's questions and messages.
QString firstWarning();
QString secondWarning();
QString chooseFileQuestion();
QString layoutQuestion();
QString notImportedMessage();
QString gradePrompt();
QString academicCountsQuestion();
// The import replaces 选课回信 and 分层计划 only: the closing message says that the old plan's
// 走班互斥, 开课要求 and 走班过程 still stand.
QString keptTablesNote();
// "已完成指定的强制分班表导入。" and the note above, followed by the classes that got no unit when
// there are any.
QString doneMessage(const QStringList& skippedClasses);
// The fixed-pair refusal of one or more classes, the classes joined after its arrow.
QString skippedClassesMessage(const QStringList& classes);

} // namespace DivisionWorkbook
