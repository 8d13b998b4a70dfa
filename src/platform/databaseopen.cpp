// The steps of opening a plan's file (Database::openWith): looked at without changing a byte of
// it, its journal or the journal's index; then one connection for reading, or for writing
// refused while it cannot write, the journal beside it left as it was until the plan is accepted.
#include "platform/database.h"

#include "platform/connectionstate.h"
#include "platform/failuredetail.h"
#include "platform/openchecks.h"
#include "platform/planbytes.h"
#include "platform/planfile.h"
#include "platform/planinspection.h"
#include "platform/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

std::function<QString(const QSqlDatabase&)> Database::catalogueReader(const QString& path, Catalogue& known,
                                                                       bool& newer, bool forWriting)
{
    return [path, &known, &newer, forWriting](const QSqlDatabase& db) {
        // A catalogue that cannot be read is no reason of its own to refuse: the upgrade then
        // reads what it needs itself.
        const Result<Catalogue> read = readCatalogue(db);
        known = read ? *read : Catalogue{};
        // Another program's database is left as it was: none of its tables is one of this
        // program's, and the upgrade would add all of these to it.
        if (isForeign(known))
            return OpenChecks::foreignText(path);
        // Read only, a newer program's file is read as it is: only its schema is newer.
        newer = forWriting && known.version > static_cast<int>(Schema::upgradeSteps().size());
        return newer ? OpenChecks::newerVersionText() : QString();
    };
}

Status Database::openForReading(const QString& path, PlanInspection& inspection)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connectionName);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"_s);
        db.setDatabaseName(inspection.readingName());
        if (!db.open()) {
            const QString said = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            return Status::failure(OpenChecks::refusal(path, FailureDetail::attach(QString(), said)));
        }
        QSqlQuery(db).exec(u"PRAGMA temp_store = MEMORY"_s);
    }
    m_privateCopy = inspection.takeCopy();
    m_connection = QSqlDatabase::database(m_connectionName, false);
    m_path = path;
    m_fileState->opened(path);
    return {};
}

// The connection for writing, taken only once it is known to write: SQLite opens a file the
// system refuses for writing read-only without a word, and a lock or a journal the disk refuses
// shows only at the first write. Where the inspection left the plan to be read whole here, it is
// read here, before the plan is accepted. Until then the connection's close folds no journal into
// the file; a journal or index this open made beside the file is removed again on a refusal.
Status Database::openForWriting(const QString& path, const PlanInspection& inspection)
{
    const bool journalBefore = QFileInfo::exists(path + u"-wal"_s);
    const bool indexBefore = QFileInfo::exists(path + u"-shm"_s);
    // Kept byte for byte on a refusal: what lay beside the file, and, where the plan is read
    // whole on this connection before it is accepted, the file itself, which a fold would write.
    const bool keepBeside = journalBefore || indexBefore || inspection.checksOnOpening();
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connectionName);
    db.setDatabaseName(path);
    const auto refuse = [&](const QString& reason) {
        ConnectionState::forgetStatements(m_connectionName);
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        // Without either file before, and nothing read here, SQLite's own close removed what it
        // made (a journal with nothing in it and its index); kept, the one that was not there goes.
        if (keepBeside && !indexBefore)
            QFile::remove(path + u"-shm"_s);
        if (keepBeside && !journalBefore && QFileInfo(path + u"-wal"_s).size() == 0)
            QFile::remove(path + u"-wal"_s);
        return Status::failure(reason);
    };
    if (!db.open())
        return refuse(FailureDetail::attach(QString(), db.lastError().text()));
    sqlite3* handle = ConnectionState::handleOf(db);
    if (handle && sqlite3_db_readonly(handle, "main") == 1)
        return refuse(OpenChecks::openedReadOnlyText(
            path, ConnectionState::writeOpenError(handle, ConnectionState::PlanPart::Database)));
    if (handle && keepBeside)
        sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // An action's savepoints (one per placement of an import or a pass) keep the pages they
    // change in a journal of their own; in a temporary file that is a system call for every
    // page of every placement, while memory holds a whole school's plan with ease. Set before
    // the first statement: set later, it drops the schema SQLite has read.
    QSqlQuery(db).exec(u"PRAGMA temp_store = MEMORY"_s);
    if (inspection.checksOnOpening())
        if (const Status whole = inspection.checkOpened(db); !whole)
            return refuse(whole.error());
    if (const QString refusal = OpenChecks::writeRefusal(db, path); !refusal.isEmpty())
        return refuse(refusal);
    // Accepted: the last close folds the journal and removes it, as SQLite does.
    if (handle && keepBeside)
        sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {};
}

// A journal holding work the file lacked was read whole through (the plan accepted); a
// write-ahead one is folded in now, a rollback one SQLite played back at the first read; the copy
// of both taken first is named to the clerk, so a journal that did not belong is undone by taking
// the copied file back. The fold leaves no journal behind that a later start would fold again,
// however the program ends: the way back told holds after a kill too.
void Database::foldKeptJournal(const QString& path, const PlanInspection& inspection)
{
    const QString& keptCopy = inspection.keptCopy();
    if (keptCopy.isEmpty())
        return;
    const bool rollback = inspection.keptJournal() == QStringView(OpenChecks::Rollback);
    bool folded = false;
    if (rollback) {
        const Result<bool> hot = PlanBytes::hotRollbackJournal(path);
        folded = hot && !*hot;
    } else {
        PlanFile::foldAfterCommit(connection());
        // A fold cut short (a reader of the file, a full disk) is said by the plan's note as well.
        folded = m_fileState->note().isEmpty();
        if (folded)
            PlanFile::emptyFoldedJournal(connection());
    }
    const QString file = QFileInfo(path).fileName();
    const QString journal = file + inspection.keptJournal();
    // A rollback journal is an unfinished save, undone by playing it back; a write-ahead one holds
    // saved work, folded in.
    // A file that alone reads as the plan through its journal holds all the journal's work: it is
    // whole, and only a fold's last steps were left.
    const bool holdsAll = !rollback && !inspection.journalLive() && !inspection.fileAloneAWayBack()
        && inspection.fileAloneHoldsJournal();
    const QString why = inspection.journalLive()
        ? (rollback ? u"它属于此刻正在使用这个排课方案的另一个程序（或本系统的另一个窗口），那边的保存还没有完成"_s
                    : u"它属于此刻正在使用这个排课方案的另一个程序（或本系统的另一个窗口），那边还没有把它并入数据库文件"_s)
        : !inspection.fileAloneAWayBack()
        ? (rollback ? u"数据库文件中已写入了这次保存的一部分，多半是保存时断电或程序被强行结束"_s
                    : u"数据库文件单独不是一份完整的排课方案，多半是上次并入日志时磁盘已满、断电或程序被强行结束"_s)
        : u"上次可能没有正常退出，也可能这个日志文件是从别处复制来的"_s;
    QString notice = holdsAll
        ? QString(u"数据库文件 "_s + file + u" 旁边留有上次没有并完的日志文件 "_s + journal
                  + u"：数据库文件单独已是一份完整的排课方案，日志中的内容它都已有（多半是上次并入日志快完成时断电或程序被强行结束），"_s)
        : QString(u"数据库文件 "_s + file + u" 旁边的日志文件 "_s + journal
                  + (rollback ? u" 中记着一次没有完成的保存（"_s : u" 中有数据库文件里还没有的内容（"_s) + why
                  + (rollback ? u"），按它恢复时排课方案是完整的，"_s : u"），连同它一起读时排课方案是完整的，"_s));
    if (rollback)
        notice += folded ? u"已按它把数据库文件恢复到那次保存之前的样子。"_s
                         : u"已开始按它恢复数据库文件，但没有恢复完。"_s;
    else
        notice += folded ? u"已把它并入数据库文件。"_s : u"已开始把它并入数据库文件，但没有并完（原因见说明）。"_s;
    notice += (rollback ? u"恢复之前"_s : u"并入之前"_s) + u"，这两个文件已一起复制到文件夹“"_s
        + QDir::toNativeSeparators(keptCopy) + u"”。"_s;
    // Only a file that alone is a state the plan had is a way back; one that is not (a fold or a
    // save stopped part way) is kept all the same, with the journal it is whole with.
    if (inspection.fileAloneAWayBack())
        notice += u"如果发现排课方案不对（例如这个日志文件其实属于另一份排课方案），请"_s
            + (inspection.journalLive() ? u"先关闭另一个程序，再"_s : QString()) + u"退出本系统，用该文件夹中的 "_s + file
            + u" 替换数据文件夹中的 "_s + file + u"，数据文件夹中还有 "_s + journal + u" 时把它移到数据文件夹以外，就回到"_s
            + (rollback ? u"恢复"_s : u"并入"_s) + u"之前的样子。"_s;
    else if (holdsAll)
        notice += u"该文件夹中的 "_s + file + u" 单独也是一份完整的排课方案，内容与现在的排课方案相同。"_s;
    else
        notice += u"该文件夹中的 "_s + file + u" 单独不是一份完整的排课方案，只有连同旁边的 "_s + journal
            + u" 一起才完整：这两个文件要一起保留，不要只拿其中的 "_s + file + u" 替换数据文件夹中的 "_s + file + u"。"_s;
    m_openingNotice = notice;
}
