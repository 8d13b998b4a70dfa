/*
 * Drives a whole-plan import from a master timetable workbook. run reads the file, asks the clerk
 * to go on, lets them pick a sheet by number, refuses the own layout while the division table
 * holds rows, puts names into their ordinary form and hands the sheet to the layout's reader.
 * importPlan then checks the plan, and writeAndReplay writes it and replays its lessons onto a
 * class-mode board inside one batch and one transaction. The notifier hears of the new plan only
 * after both commits succeed. Every question goes through ImportQuestions, and a No before the
 * writing returns a failure with nothing written.
 */
#include "masterimport/masterworkbookimport.h"

#include "core/namerules.h"
#include "division/divisionstorage.h"
#include "division/planclear.h"
#include "masterimport/masterlayouts.h"
#include "masterimport/masterplancheck.h"
#include "masterimport/masterplanwriter.h"
#include "masterimport/masterreplay.h"
#include "platform/database.h"
#include "platform/failuredetail.h"
#include "scheduling/classmodeboard.h"

#include <QRegularExpression>
#include <QSqlError>

using namespace Qt::StringLiterals;

namespace {

// Refusal texts, one per layout; importPlan receives the matching one and passes it on to the
// writer.
const QString kOwnRefusal = u"本系统已有设定任教分开工表，当前系统内的分工表为空时才能进行抄排。所以本次操作结束！"_s;
const QString kTwoRowRefusal = u"本系统已有设定任教分开工表，分工表为空时才能进行抄排。所以本次操作结束！"_s;
const QString kNotCommitted = u"抄排未能提交，已全部撤销，数据未作任何改动："_s;
const QString kNoSheet = u"没有限定表，操作结束。请关闭已打开的有关文件。"_s;

// Own maps to kOwnRefusal, and TwoRow, the other layout, maps to kTwoRowRefusal.
QString refusalText(MasterWorkbookImport::Layout layout)
{
    return layout == MasterWorkbookImport::Layout::Own ? kOwnRefusal : kTwoRowRefusal;
}

} // namespace

QString MasterWorkbookImport::refusal(Layout layout) const
{
    // A failed read returns its error as the refusal, so the import never starts on an unknown
    // table state.
    const Result<bool> rows = DivisionStorage(m_db).hasRows();
    if (!rows)
        return rows.error();
    // An empty string means the import may begin; callers test isEmpty rather than a Result.
    return *rows ? refusalText(layout) : QString();
}

Result<QString> MasterWorkbookImport::run(const QString& path, Layout layout, ImportQuestions& questions)
{
    // An unreadable file fails before the clerk is asked anything.
    const Result<WorkbookData> workbook = WorkbookReader::read(path);
    if (!workbook)
        return Result<QString>::failure(workbook.error());
    return run(*workbook, layout, questions);
}

Result<QString> MasterWorkbookImport::run(const WorkbookData& workbook, Layout layout, ImportQuestions& questions)
{
    using R = Result<QString>;
    if (!questions.confirm(u"接下来对此排课总课表的内容进行检查,并逐项抄排,请耐心配合!继续吗?"_s))
        return R::failure(u"按照您的选择将不进行总课表的抄排,请自行关闭总课表的EXCEL文件!"_s);
    const Result<const SheetData*> sheet = chooseSheet(workbook, questions);
    if (!sheet)
        return R::failure(sheet.error());
    // Only the own layout is refused here, after the sheet is chosen; for the two-row layout the
    // refusal text only travels on to importPlan.
    if (layout == Layout::Own)
        if (const QString refused = refusal(layout); !refused.isEmpty())
            return R::failure(refused);
    // Names are read in their ordinary form, as every door takes them.
    const SheetData ordinary = NameRules::ordinaryCells(**sheet);
    // Both readers take the ordinary-form copy, not the workbook's own sheet, and may ask
    // questions of their own.
    const Result<MasterPlan> plan =
        layout == Layout::Own ? MasterLayouts::readOwn(ordinary, questions) : MasterLayouts::readTwoRow(ordinary, questions);
    if (!plan)
        return R::failure(plan.error());
    return importPlan(*plan, refusalText(layout), questions);
}

Result<const SheetData*> MasterWorkbookImport::chooseSheet(const WorkbookData& workbook, ImportQuestions& q) const
{
    using R = Result<const SheetData*>;
    QString list;
    // Numbers the sheets from 1; for example, three sheets give the lines "1-name", "2-name" and
    // "3-name".
    for (int i = 0; i < workbook.sheets.size(); ++i)
        list += QString::number(i + 1) + u'-' + workbook.sheets[i].name + u'\n';
    // A cancelled input becomes an empty answer, which fails the digit test below.
    const QString answer =
        q.ask(u"所指定文件中含有下列 表：\n"_s + list + u"，请指定你所需要的表名（输入前面编码数字）！"_s).value_or(QString());
    // Exactly one digit is accepted, so choices run from 1 to 9; "3" picks the third sheet, while
    // "03" or "10" end the import.
    static const QRegularExpression oneDigit(u"^[0-9]$"_s);
    const int number = answer.toInt();
    // A digit that names no sheet ends the import here: there is nothing to read.
    if (!oneDigit.match(answer).hasMatch() || number < 1 || number > workbook.sheets.size())
        return R::failure(kNoSheet);
    // The result points into workbook.sheets, so it is valid only while the workbook lives.
    const SheetData& sheet = workbook.sheets[number - 1];
    if (!q.confirm(u"按照 "_s + answer + u'-' + sheet.name + u" 进行抄排吗？"_s))
        return R::failure(u"操作结束。请关闭已打开的有关文件。"_s);
    return &sheet;
}

Result<QString> MasterWorkbookImport::importPlan(const MasterPlan& plan, const QString& refusal, ImportQuestions& q)
{
    using R = Result<QString>;
    // The whole plan is checked first; a non-empty text stops the import before any database work.
    if (const QString refused = MasterPlanCheck::refusal(plan); !refused.isEmpty())
        return R::failure(refused);
    const Result<MasterReplay::Outcome> replayed = writeAndReplay(plan, refusal, q);
    if (!replayed)
        return R::failure(replayed.error());
    // Reached only after writeAndReplay has committed both the transaction and the batch.
    PlanClear::planReplaced(m_notifier);
    return MasterReplay::summary(*replayed);
}

// The plan tables and every placement are savepoints inside one outer savepoint of one batch:
// the batch's single commit at the end is the import's only commit, so an import cut off
// anywhere leaves the plan as it was. The replay's board announces nothing; one announcement
// of the new plan follows the commit, instead of one per placement for every open window.
Result<MasterReplay::Outcome> MasterWorkbookImport::writeAndReplay(const MasterPlan& plan, const QString& refusal,
                                                                    ImportQuestions& q)
{
    using R = Result<MasterReplay::Outcome>;
    const QSqlDatabase sql = m_db.connection();
    // Declared before the transaction, so it is destroyed after it.
    WriteBatch batch(sql);
    Transaction whole(sql, Transaction::Join::Batch);
    if (Status s = whole.started(u"抄排未能开始写入数据库。"_s); !s)
        return R::failure(s.error());
    if (Status s = MasterPlanWriter(m_db).write(plan, refusal, &q); !s)
        return R::failure(s.error());
    ClassModeBoard board(m_db, m_state, nullptr);
    R replayed = MasterReplay::run(board, plan, &q);
    if (!replayed)
        return replayed;
    // The transaction's commit comes before the batch's, and it takes kNotCommitted as its
    // message.
    if (Status s = whole.commit(kNotCommitted); !s)
        return R::failure(s.error());
    // A batch commit error gets kNotCommitted put in front of it here.
    if (Status s = batch.commit(); !s)
        return R::failure(kNotCommitted + s.error());
    return replayed;
}
