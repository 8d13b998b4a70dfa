// Transactions and write batches: a batch holds one transaction open across many writes, and a
// transaction that joins it is a savepoint inside it.
#include "platform/database.h"

#include "platform/connectionstate.h"
#include "platform/failuredetail.h"
#include "platform/planfile.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <unordered_map>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;
using ConnectionState::runStatement;

namespace {

const QString kSavepoint = u"lumo_write"_s;
const QString kNotCommitted = u"数据库未能提交。"_s;
const QString kNotBegun = u"数据库未能开始写入。"_s;

// The open write batch of each connection (see WriteBatch).
struct OpenBatch {
    int owners = 0;
    bool begun = false;     // its transaction is open
    int savepoints = 0;     // joined writes under way
    bool lost = false;      // a commit failed: the writes it held are gone
    QString lostCause;      // the driver's words of why
    bool settledEarly = false;   // a write that did not join committed part of it
    // Work kept savepoints queued for the batch's commit, each with the number of savepoints
    // around it (0: only the batch's own transaction holds it).
    struct Queued {
        int depth = 0;
        std::function<void()> work;
    };
    std::vector<Queued> committed;
    // The work kept inside the savepoint at `depth`: the queue's tail, since an item's depth only
    // ever falls to that of the savepoint around it, and everything queued before that savepoint
    // began stands lower. Found from the end, so a pass of many savepoints stays linear.
    std::vector<Queued>::iterator insideFrom(int depth)
    {
        auto from = committed.end();
        while (from != committed.begin() && std::prev(from)->depth >= depth)
            --from;
        return from;
    }
};

std::unordered_map<QString, OpenBatch>& openBatches()
{
    static std::unordered_map<QString, OpenBatch> batches;
    return batches;
}

OpenBatch* batchOf(const QSqlDatabase& db)
{
    auto& all = openBatches();
    if (all.empty())
        return nullptr;
    const auto it = all.find(db.connectionName());
    return it == all.end() ? nullptr : &it->second;
}

// Why a commit failed: the statement that ended the transaction under it, else the commit's own words.
QString commitCause(const QSqlDatabase& db)
{
    const QString lost = ConnectionState::lostCause(db);
    return lost.isEmpty() ? ConnectionState::lastText(db) : lost;
}

// Begins the connection's outermost transaction.
bool beginOutermost(const QSqlDatabase& db)
{
    if (!runStatement(db, u"BEGIN"_s))
        return false;
    ConnectionState::outermostBegan(db);
    return true;
}

} // namespace

namespace ConnectionState {

void settleBatch(const QSqlDatabase& db)
{
    OpenBatch* batch = batchOf(db);
    if (!batch || !batch->begun)
        return;
    batch->begun = false;
    if (!runStatement(db, u"COMMIT"_s)) {
        batch->lostCause = commitCause(db);
        runStatement(db, u"ROLLBACK"_s, Kind::Undo);
        ConnectionState::outermostEnded(db);
        batch->lost = true;
        batch->committed.clear();
        return;
    }
    ConnectionState::outermostEnded(db);
    PlanFile::foldAfterCommit(db);
    // Moved out first: what runs here (an announcement) may write and so settle again.
    const std::vector<OpenBatch::Queued> committed = std::exchange(batch->committed, {});
    for (const OpenBatch::Queued& q : committed)
        q.work();
}

// A write that does not join the batch commits what the batch holds first.
void settleBefore(const QSqlDatabase& db)
{
    if (OpenBatch* batch = batchOf(db); batch && batch->begun && batch->savepoints == 0) {
        batch->settledEarly = true;
        settleBatch(db);
    }
}

} // namespace ConnectionState

Transaction::Transaction(QSqlDatabase db, Join join)
    : m_db(std::move(db))
{
    OpenBatch* batch = batchOf(m_db);
    const auto unstarted = [this] {
        m_unstartedCause = ConnectionState::lastText(m_db);
        ConnectionState::transactionUnstarted(m_db, true);
    };
    // Inside a joined write the batch's transaction is open, so whatever begins there nests in it.
    if (batch && (join == Join::Batch || batch->savepoints > 0)) {
        if (!batch->begun) {
            if (!beginOutermost(m_db)) {
                unstarted();
                return;
            }
            batch->begun = true;
        }
        if (!runStatement(m_db, u"SAVEPOINT "_s + kSavepoint)) {
            unstarted();
            return;
        }
        m_depth = ++batch->savepoints;
        m_savepoint = m_started = true;
        return;
    }
    ConnectionState::settleBefore(m_db);
    m_started = beginOutermost(m_db);
    // The writes that follow would each commit on their own while the caller, seeing the
    // transaction fail, says nothing was saved: they are refused until it ends.
    if (!m_started)
        unstarted();
}

Transaction::~Transaction()
{
    if (!m_started) {
        ConnectionState::transactionUnstarted(m_db, false);
        return;
    }
    if (!m_done)
        undo();
}

Status Transaction::started() const
{
    return started(kNotBegun);
}

Status Transaction::started(const QString& failure) const
{
    if (m_started)
        return {};
    return Status::failure(FailureDetail::attach(failure, m_unstartedCause));
}

void Transaction::undo()
{
    if (!m_savepoint) {
        runStatement(m_db, u"ROLLBACK"_s, ConnectionState::Kind::Undo);
        ConnectionState::outermostEnded(m_db);
        return;
    }
    runStatement(m_db, u"ROLLBACK TO "_s + kSavepoint, ConnectionState::Kind::Undo);
    runStatement(m_db, u"RELEASE "_s + kSavepoint, ConnectionState::Kind::Undo);
    OpenBatch* batch = batchOf(m_db);
    if (!batch)
        return;
    --batch->savepoints;
    // What savepoints inside this one kept is undone with it, and so is the work they queued:
    // the queue's tail, since that work came after everything queued before this one began.
    batch->committed.erase(batch->insideFrom(m_depth), batch->committed.end());
}

Status Transaction::commit()
{
    return commit(kNotCommitted);
}

Status Transaction::commit(const QString& failure)
{
    if (!m_started)
        return started(failure);
    if (m_done)
        return m_kept ? Status() : Status::failure(failure);
    m_done = true;
    if (m_savepoint) {
        // A savepoint of a transaction SQLite already ended keeps nothing, whatever RELEASE says.
        const QString lost = ConnectionState::lostCause(m_db);
        if (!lost.isEmpty() || !runStatement(m_db, u"RELEASE "_s + kSavepoint)) {
            const QString cause = commitCause(m_db);
            undo();
            return Status::failure(FailureDetail::attach(failure, cause));
        }
        m_kept = true;
        if (OpenBatch* batch = batchOf(m_db)) {
            --batch->savepoints;
            // What was kept inside this savepoint now stands or falls with the one around it.
            for (auto q = batch->insideFrom(m_depth); q != batch->committed.end(); ++q)
                q->depth = m_depth - 1;
        }
    } else if (const QString lost = ConnectionState::lostCause(m_db);
               lost.isEmpty() && runStatement(m_db, u"COMMIT"_s)) {
        m_kept = true;
        ConnectionState::outermostEnded(m_db);
        PlanFile::foldAfterCommit(m_db);
    } else {
        const QString cause = commitCause(m_db);
        runStatement(m_db, u"ROLLBACK"_s, ConnectionState::Kind::Undo);
        ConnectionState::outermostEnded(m_db);
        return Status::failure(FailureDetail::attach(failure, cause));
    }
    for (std::function<void()>& work : std::exchange(m_pending, {}))
        afterCommit(std::move(work));
    return {};
}

void Transaction::afterCommit(std::function<void()> committed)
{
    if (!committed || !m_started || (m_done && !m_kept))
        return;
    if (!m_done)
        m_pending.push_back(std::move(committed));
    else if (OpenBatch* batch = m_savepoint ? batchOf(m_db) : nullptr)
        batch->committed.push_back({m_depth - 1, std::move(committed)});
    else
        committed();
}

WriteBatch::WriteBatch(const QSqlDatabase& db)
    : m_connectionName(db.connectionName())
{
    m_outermost = ++openBatches()[m_connectionName].owners == 1;
}

WriteBatch::~WriteBatch()
{
    // A destructor has no one to tell: an owner that must know whether its writes were kept
    // calls commit() itself before the batch ends (the automatic pass and the master import do).
    static_cast<void>(commit());
    auto& all = openBatches();
    const auto it = all.find(m_connectionName);
    if (it != all.end() && --it->second.owners <= 0)
        all.erase(it);
}

Status WriteBatch::commit()
{
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    OpenBatch* batch = batchOf(db);
    if (!batch)
        return {};
    if (m_outermost)
        ConnectionState::settleBatch(db);
    if (!batch->lost)
        return {};
    const QString cause = batch->lostCause;
    if (m_outermost) {
        batch->lost = false;
        batch->lostCause.clear();
    }
    return Status::failure(FailureDetail::attach(u"保存失败：数据库未能提交。"_s, cause));
}

void WriteBatch::rollback()
{
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    OpenBatch* batch = batchOf(db);
    if (!m_outermost || !batch || !batch->begun)
        return;
    batch->begun = false;
    batch->committed.clear();
    runStatement(db, u"ROLLBACK"_s, ConnectionState::Kind::Undo);
    ConnectionState::outermostEnded(db);
}

bool WriteBatch::committedEarly() const
{
    const auto& all = openBatches();
    const auto it = all.find(m_connectionName);
    return it != all.end() && it->second.settledEarly;
}
