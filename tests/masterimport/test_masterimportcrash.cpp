#include "filledschool.h"
#include "importfixture.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Every value as read ("总任课表" is the third sheet, a morning of four periods); the process
// ends by SIGKILL at the killAt-th progress report (the plan tables report once per class,
// then the replay once per class), never when killAt is 0.
class KillingQuestions : public ImportQuestions {
public:
    explicit KillingQuestions(int killAt) : m_killAt(killAt) {}
    bool confirm(const QString&) override { return true; }
    std::optional<QString> ask(const QString& prompt) override
    {
        return prompt.startsWith(u"所指定文件"_s) ? u"3"_s : u"4"_s;
    }
    void tell(const QString&) override {}
    void progress(int, int) override
    {
        if (++m_reports == m_killAt)
            ::raise(SIGKILL);
    }

private:
    int m_killAt;
    int m_reports = 0;
};

} // namespace

TEST(MasterImportCrash, AKillAnywhereInTheImportLeavesTheOldPlanOrTheNewOneWhole)
{
    const FilledSchool school(129);
    TestDb source;
    school.write(source);
    const int classes = static_cast<int>(school.classes.size());
    struct Case {
        int killAt;
        bool finished;
    };
    // The last class of the plan tables, a class half-way through the replay, the replay's
    // last class just before the commit, and no kill at all.
    for (const Case& c : {Case{classes, false}, Case{classes + classes / 2, false}, Case{2 * classes, false}, Case{0, true}}) {
        ImportFixture f;
        const QString workbook = school.writeWorkbook(source, f.t.folder() + u"总课表.xlsx"_s);
        const QStringList before = f.snapshot();
        const QString path = f.t.db.path();
        // No connection may be open across the fork: the child opens its own, the test reopens after.
        f.t.db.close();
        const pid_t child = ::fork();
        if (child == 0) {
            Database db;
            if (!db.open(path))
                ::_exit(2);
            ChangeNotifier notifier;
            KillingQuestions questions(c.killAt);
            const Result<QString> done =
                MasterWorkbookImport(db, f.state, &notifier).run(workbook, MasterWorkbookImport::Layout::Own, questions);
            ::_exit(done.ok() ? 0 : 1);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (c.finished)
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with " << status;
        else
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended with " << status;
        ASSERT_TRUE(f.t.db.open(path).ok());

        if (c.finished) {
            EXPECT_EQ(timetableCells(f.t.sql()), timetableCells(source.sql()));
            continue;
        }
        EXPECT_EQ(f.snapshot(), before) << c.killAt;
        // Nothing of it is left to be taken for a finished import: the next one runs whole.
        KillingQuestions answers(0);
        const Result<QString> again =
            MasterWorkbookImport(f.t.db, f.state, &f.notifier).run(workbook, MasterWorkbookImport::Layout::Own, answers);
        ASSERT_TRUE(again.ok()) << again.error().toStdString();
        EXPECT_TRUE(again->endsWith(u"已全部排入。"_s)) << again->toStdString();
        EXPECT_EQ(timetableCells(f.t.sql()), timetableCells(source.sql())) << c.killAt;
    }
}
