// Another program on the plan's database, with nothing but SQLite: it reports whether the
// database's shared range and the shared-memory file's "in use" byte are locked by someone else
// (asked with F_GETLK before it opens anything), then opens the database as the sqlite3 shell
// would, runs one query, prints its first value and closes.
//   lockprobe <database> [query]
#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

const char* lockState(const std::string& path, long long start, long long length)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return "missing";
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    const int rc = ::fcntl(fd, F_GETLK, &lock);
    ::close(fd);
    if (rc != 0)
        return "unknown";
    return lock.l_type == F_UNLCK ? "free" : "held";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string db = argv[1];
    const char* query = argc > 2 ? argv[2] : "SELECT count(*) FROM sqlite_master";
    std::printf("database %s\n", lockState(db, 0x40000000LL + 2, 510));
    std::printf("shared-memory %s\n", lockState(db + "-shm", 128, 1));
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 3;
    sqlite3_busy_timeout(handle, 200);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, query, -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* value = sqlite3_column_text(statement, 0);
        std::printf("value %s\n", value ? reinterpret_cast<const char*>(value) : "null");
    } else {
        std::printf("error %s\n", sqlite3_errmsg(handle));
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    std::fflush(stdout);
    return 0;
}
