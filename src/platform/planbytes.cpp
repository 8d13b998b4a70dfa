#include "platform/planbytes.h"

#include "platform/failuredetail.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFileHeader = 100;
constexpr int kJournalHeader = 32;
constexpr int kFrameHeader = 24;
constexpr quint32 kJournalMagic = 0x377f0682;
constexpr quint32 kJournalVersion = 3007000;

quint32 bigEndian(const char* at)
{
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

quint32 littleEndian(const char* at)
{
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return (quint32(b[3]) << 24) | (quint32(b[2]) << 16) | (quint32(b[1]) << 8) | quint32(b[0]);
}

bool validPageSize(quint32 size)
{
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

// The journal's running checksum, as SQLite sums it: pairs of 32-bit words in the byte order the
// journal's magic number names, each sum carried into the next.
struct Checksum {
    bool bigEndianWords = false;
    quint32 first = 0;
    quint32 second = 0;
    void add(const char* data, qsizetype size)
    {
        for (qsizetype i = 0; i + 8 <= size; i += 8) {
            const quint32 a = bigEndianWords ? bigEndian(data + i) : littleEndian(data + i);
            const quint32 b = bigEndianWords ? bigEndian(data + i + 4) : littleEndian(data + i + 4);
            first += a + second;
            second += b + first;
        }
    }
    bool matches(const char* stored) const { return first == bigEndian(stored) && second == bigEndian(stored + 4); }
};

// The system's words of a read that failed.
QString readFailure(const QFile& file)
{
    const int error = errno;
    return FailureDetail::withSystemReason(u"读取“"_s + QDir::toNativeSeparators(file.fileName()) + u"”时出错"_s,
                                           error != 0 ? error : EIO);
}

// `size` bytes at `offset`, fewer where the file ends first; a failure is the system's words.
Result<QByteArray> readAt(QFile& file, qint64 offset, qint64 size)
{
    errno = 0;
    if (!file.seek(offset))
        return Result<QByteArray>::failure(readFailure(file));
    QByteArray bytes(size, Qt::Uninitialized);
    const qint64 got = file.read(bytes.data(), size);
    if (got < 0)
        return Result<QByteArray>::failure(readFailure(file));
    bytes.truncate(got);
    return bytes;
}

Result<QFile*> opened(QFile& file)
{
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        return Result<QFile*>::failure(readFailure(file));
    return &file;
}

} // namespace

namespace PlanBytes {

Result<Header> header(const QString& path)
{
    QFile file(path);
    if (const Result<QFile*> open = opened(file); !open)
        return Result<Header>::failure(open.error());
    Header h;
    h.length = file.size();
    const Result<QByteArray> read = readAt(file, 0, kFileHeader);
    if (!read)
        return Result<Header>::failure(read.error());
    const QByteArray& b = *read;
    if (b.size() < kFileHeader || std::memcmp(b.constData(), "SQLite format 3", 16) != 0)
        return h;
    const quint32 size = (quint32(quint8(b[16])) << 8) | quint8(b[17]);
    h.pageSize = size == 1 ? 65536 : validPageSize(size) ? int(size) : 0;
    // SQLite takes the count only while the change counter matches the one it was written with.
    if (std::memcmp(b.constData() + 24, b.constData() + 92, 4) == 0)
        h.pages = bigEndian(b.constData() + 28);
    return h;
}

bool cutShort(const Header& file)
{
    if (file.pageSize <= 0)
        return false;
    return file.length % file.pageSize != 0 || file.length < file.pages * file.pageSize;
}

Result<Journal> journal(const QString& path)
{
    QFile file(path + u"-wal"_s);
    Journal j;
    if (!file.exists())
        return j;
    j.present = true;
    if (const Result<QFile*> open = opened(file); !open)
        return Result<Journal>::failure(open.error());
    const Result<QByteArray> head = readAt(file, 0, kJournalHeader);
    if (!head)
        return Result<Journal>::failure(head.error());
    const char* h = head->constData();
    if (head->size() < kJournalHeader || (bigEndian(h) & ~1u) != kJournalMagic || bigEndian(h + 4) != kJournalVersion
        || !validPageSize(bigEndian(h + 8)))
        return j;
    Checksum sum;
    sum.bigEndianWords = (bigEndian(h) & 1u) != 0;
    sum.add(h, 24);
    if (!sum.matches(h + 24))
        return j;
    j.pageSize = int(bigEndian(h + 8));
    const QByteArray salts = head->mid(16, 8);
    QHash<quint32, qint64> pending;   // the frames of a commit still open
    for (qint64 at = kJournalHeader;; at += kFrameHeader + j.pageSize) {
        const Result<QByteArray> frame = readAt(file, at, kFrameHeader + j.pageSize);
        if (!frame)
            return Result<Journal>::failure(frame.error());
        const char* f = frame->constData();
        if (frame->size() < kFrameHeader + j.pageSize || frame->mid(8, 8) != salts || bigEndian(f) == 0)
            break;
        sum.add(f, 8);
        sum.add(f + kFrameHeader, j.pageSize);
        if (!sum.matches(f + 16))
            break;
        pending.insert(bigEndian(f), at + kFrameHeader);
        if (const quint32 commitPages = bigEndian(f + 4); commitPages != 0) {
            j.pages.insert(pending);
            j.commits.push_back(std::move(pending));
            pending = {};
            j.databasePages = commitPages;
        }
    }
    return j;
}

Header readThrough(const Header& file, const Journal& wal)
{
    Header read = file;
    if (file.pageSize == 0 && wal.holdsCommits() && wal.pages.contains(1))
        read.pageSize = wal.pageSize;
    return read;
}

bool indexTellsFolded(const QString& path, const Header& file)
{
    // The index's header as SQLite lays it out, in the machine's byte order: two copies of 48
    // bytes (version, a spare word, the change count, initialised, checksum order, page size,
    // the last frame, the file's pages, the last frame's checksum, the salts, the header's own
    // checksum), then the fold's count of frames written back.
    constexpr int kCopy = 48;
    constexpr int kBackfill = 96;
    constexpr quint32 kIndexVersion = 3007000;
    if (file.pageSize <= 0 || cutShort(file))
        return false;
    QFile index(path + u"-shm"_s);
    QFile wal(path + u"-wal"_s);
    if (!index.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !wal.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray head = index.read(kBackfill + 4);
    const QByteArray walHead = wal.read(kJournalHeader);
    if (head.size() < kBackfill + 4 || walHead.size() < kJournalHeader
        || std::memcmp(head.constData(), head.constData() + kCopy, kCopy) != 0)
        return false;
    const auto word = [&head](int at) {
        quint32 w;
        std::memcpy(&w, head.constData() + at, sizeof w);
        return w;
    };
    quint16 pageSize;
    std::memcpy(&pageSize, head.constData() + 14, sizeof pageSize);
    if (word(0) != kIndexVersion || head[12] != 1 || (pageSize == 1 ? 65536 : int(pageSize)) != file.pageSize)
        return false;
    quint32 first = 0, second = 0;
    for (int at = 0; at < 40; at += 8) {
        first += word(at) + second;
        second += word(at + 4) + first;
    }
    if (first != word(40) || second != word(44))
        return false;
    const quint32 lastFrame = word(16);
    const quint32 pages = word(20);
    return std::memcmp(head.constData() + 32, walHead.constData() + 16, 8) == 0 && word(kBackfill) == lastFrame
        && file.length == qint64(pages) * file.pageSize;
}

Result<bool> journalHoldsMore(const QString& path, const Header& file, const Journal& wal)
{
    if (!wal.holdsCommits())
        return false;
    if (wal.pageSize != file.pageSize || file.length != qint64(wal.databasePages) * wal.pageSize)
        return true;
    QFile database(path);
    QFile journal(path + u"-wal"_s);
    for (QFile* f : {&database, &journal})
        if (const Result<QFile*> open = opened(*f); !open)
            return Result<bool>::failure(open.error());
    for (auto it = wal.pages.cbegin(); it != wal.pages.cend(); ++it) {
        // A page past the last commit's length is cut off by it, never read.
        if (it.key() > wal.databasePages)
            continue;
        const Result<QByteArray> folded = readAt(database, qint64(it.key() - 1) * wal.pageSize, wal.pageSize);
        const Result<QByteArray> logged = readAt(journal, it.value(), wal.pageSize);
        if (!folded)
            return Result<bool>::failure(folded.error());
        if (!logged)
            return Result<bool>::failure(logged.error());
        if (*folded != *logged)
            return true;
    }
    return false;
}

bool coversShortfall(const Header& file, const Journal& wal)
{
    if (!wal.holdsCommits() || wal.pageSize <= 0 || (file.pageSize != 0 && file.pageSize != wal.pageSize))
        return false;
    for (qint64 page = file.length / wal.pageSize + 1; page <= qint64(wal.databasePages); ++page)
        if (!wal.pages.contains(quint32(page)))
            return false;
    return true;
}

Result<bool> standsBeforeFold(const QString& path, const Journal& wal)
{
    const qsizetype commits = qsizetype(wal.commits.size());
    if (commits == 0 || wal.pageSize <= 0)
        return true;
    // Each page's copies in the order of the commits that wrote them.
    struct Copy {
        qsizetype commit;
        qint64 at;
    };
    QHash<quint32, std::vector<Copy>> copies;
    for (qsizetype c = 0; c < commits; ++c)
        for (auto it = wal.commits[size_t(c)].cbegin(); it != wal.commits[size_t(c)].cend(); ++it)
            copies[it.key()].push_back({c, it.value()});
    QFile database(path);
    QFile journal(path + u"-wal"_s);
    for (QFile* f : {&database, &journal})
        if (const Result<QFile*> open = opened(*f); !open)
            return Result<bool>::failure(open.error());
    // The file stands after `s` commits (0: before the first) only where every page agrees: a page
    // holding the copy of its j-th commit agrees with the states from that commit up to its next;
    // one holding none of its copies (its bytes from before the journal), with the states before
    // its first. Counted per state over the pages.
    std::vector<qsizetype> agreeing(size_t(commits) + 2, 0);
    const auto agree = [&](qsizetype from, qsizetype to) {   // the states from..to-1
        agreeing[size_t(from)] += 1;
        agreeing[size_t(to)] -= 1;
    };
    for (auto page = copies.cbegin(); page != copies.cend(); ++page) {
        const Result<QByteArray> held = readAt(database, qint64(page.key() - 1) * wal.pageSize, wal.pageSize);
        if (!held)
            return Result<bool>::failure(held.error());
        const std::vector<Copy>& written = page.value();
        bool anyHeld = false;
        for (size_t j = 0; j < written.size(); ++j) {
            const Result<QByteArray> copy = readAt(journal, written[j].at, wal.pageSize);
            if (!copy)
                return Result<bool>::failure(copy.error());
            if (*copy != *held)
                continue;
            anyHeld = true;
            agree(written[j].commit + 1, j + 1 < written.size() ? written[j + 1].commit + 1 : commits + 1);
        }
        if (!anyHeld)
            agree(0, written.front().commit + 1);
    }
    // Short of the last commit: a file that holds it whole has had its fold.
    qsizetype running = 0;
    for (qsizetype state = 0; state < commits; ++state) {
        running += agreeing[size_t(state)];
        if (running == copies.size())
            return true;
    }
    return false;
}

Result<bool> sameBytes(const QString& first, const QString& second)
{
    QFile one(first);
    QFile other(second);
    for (QFile* f : {&one, &other})
        if (const Result<QFile*> open = opened(*f); !open)
            return Result<bool>::failure(open.error());
    if (one.size() != other.size())
        return false;
    constexpr qint64 kChunk = 1 << 20;
    for (qint64 at = 0; at < one.size(); at += kChunk) {
        const Result<QByteArray> a = readAt(one, at, kChunk);
        if (!a)
            return Result<bool>::failure(a.error());
        const Result<QByteArray> b = readAt(other, at, kChunk);
        if (!b)
            return Result<bool>::failure(b.error());
        if (*a != *b)
            return false;
    }
    return true;
}

Result<bool> hotRollbackJournal(const QString& path)
{
    QFile file(path + u"-journal"_s);
    if (file.size() <= 0)
        return false;
    if (const Result<QFile*> open = opened(file); !open)
        return Result<bool>::failure(open.error());
    const Result<QByteArray> first = readAt(file, 0, 1);
    if (!first)
        return Result<bool>::failure(first.error());
    return !first->isEmpty() && first->at(0) != 0;
}

} // namespace PlanBytes
