#include "platform/planfile.h"

#include "platform/connectionstate.h"
#include "platform/database.h"
#include "platform/failuredetail.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {
const QString kNotWhole = u"新数据库文件未能写成一个完整的文件。"_s;
}

namespace PlanFile {

Status foldJournal(const QString& path)
{
    const QString name = u"lumo-fold-journal"_s;
    Status folded;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(path);
        if (!db.open()) {
            folded = Status::failure(FailureDetail::attach(kNotWhole, db.lastError().text()));
        } else {
            // Not through the plan's kept statements: the connection closes at once.
            QSqlQuery mode(db);
            if (!mode.exec(u"PRAGMA journal_mode = DELETE"_s))
                folded = Status::failure(FailureDetail::attach(kNotWhole, mode.lastError().text()));
            else if (!mode.next() || mode.value(0).toString() != u"delete"_s)
                folded = Status::failure(FailureDetail::attach(kNotWhole, u"disk I/O error"_s));
            mode = QSqlQuery();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (folded && QFileInfo::exists(path + u"-wal"_s))
        folded = Status::failure(FailureDetail::attach(kNotWhole, u"disk I/O error"_s));
    return folded;
}

Status foldOpenJournal(const Database& db)
{
    const Result<RowSet> folded = selectRows(db.connection(), u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    if (!folded)
        return Status::failure(folded.error());
    if (folded->rows.value(0).value(0).toInt() != 0)
        return Status::failure(FailureDetail::attach(QString(), u"database is locked"_s));
    return {};
}

Status wholeFile(const Database& db)
{
    const Result<RowSet> ok = selectRows(db.connection(), u"PRAGMA integrity_check"_s);
    if (!ok)
        return Status::failure(ok.error());
    if (ok->rows.size() != 1 || ok->rows.first().value(0).toString() != u"ok"_s)
        return Status::failure(FailureDetail::attach(u"数据库文件读回时不完整。"_s, u"disk I/O error"_s));
    return {};
}

QString journalNote(const QSqlDatabase& db)
{
    const QString driverText = ConnectionState::unfoldedCause(db);
    if (driverText.isEmpty())
        return {};
    QString why = FailureDetail::cause(driverText);
    why = why.isEmpty() ? driverText : why.chopped(1);
    const QString file = QFileInfo(db.databaseName()).fileName();
    return u"已保存的内容未能并入数据库文件 "_s + file + u"（"_s + why + u"）：排课方案完整地保存在 "_s + file + u" 与其日志文件 "_s
        + file + u"-wal 两个文件中，复制、移动或备份时这两个文件必须放在一起，不可分开。"_s;
}

QString noted(const QString& message, const QSqlDatabase& db)
{
    const QString note = journalNote(db);
    if (note.isEmpty())
        return message;
    const auto [sentence, detail] = FailureDetail::parts(message);
    return FailureDetail::attach(sentence.isEmpty() ? note : sentence + u'\n' + note, detail);
}

} // namespace PlanFile
