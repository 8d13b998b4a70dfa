/*
 * Tests PairsStorage, which checks and stores class-and-course pairs in the 搭班 table, lists the
 * stored rows and deletes them. add checks a pair against the offered class and course names and
 * returns a Status whose error text is shown to the clerk. The tests call rows before remove,
 * because remove takes row ids. When a ChangeNotifier is passed, add and remove announce each
 * stored change.
 */
#include "scheduling/pairsstorage.h"

#include "boardfixture.h"

using namespace Qt::StringLiterals;

namespace {

// The first list holds the class names and the second the course names, so every field of a pair
// is checked against one of these two lists.
const PairsStorage::Offered kOffered{{u"高一1"_s, u"高一2"_s, u"高一3"_s, u"高一4"_s, u"高二1"_s},
                                     {u"语文"_s, u"数学"_s, u"物课"_s, u"化课"_s}};

TEST(PairsStorage, AddRefusesEmptyFieldsUnknownNamesAndSelfPairsButKeepsDuplicates)
{
    BoardFixture f;
    struct Case {
        ClassCoursePair pair;
        QString error;
    };
    // The cases run in order against one database, so the two identical accepted pairs also show
    // that a duplicate is stored again rather than refused.
    const QVector<Case> cases{
        {{u"高一1"_s, u"语文"_s, u"高一2"_s, QString()}, u"4个项目栏均不能为空才能添加。"_s},
        {{QString(), u"语文"_s, u"高一2"_s, u"数学"_s}, u"4个项目栏均不能为空才能添加。"_s},
        {{u"高一1"_s, u"语文"_s, u"高一1"_s, u"语文"_s}, u"课程或班级不能都同名。"_s},
        {{u"高一1"_s, u"语文"_s, u"高一1"_s, u"数学"_s}, QString()},
        {{u"高一1"_s, u"语文"_s, u"高一2"_s, u"语文"_s}, QString()},
        {{u"高一1"_s, u"语文"_s, u"高一2"_s, u"语文"_s}, QString()},
        // Typed top to bottom in the old picker order: a course where the second class belongs.
        {{u"高一1"_s, u"高一2"_s, u"物课"_s, u"化课"_s}, u"课程1栏的“高一2”不是课程名，请从下拉列表中选取后再添加。"_s},
        {{u"高一1"_s, u"物课"_s, u"化课"_s, u"高一2"_s}, u"班级2栏的“化课”不是班级名，请从下拉列表中选取后再添加。"_s},
        {{u" "_s, u"语文"_s, u"高一2"_s, u"语文"_s}, u"班级1栏的“ ”不是班级名，请从下拉列表中选取后再添加。"_s},
        {{u"高一1"_s, u"语文"_s, u"高一9"_s, u"语文"_s}, u"班级2栏的“高一9”不是班级名，请从下拉列表中选取后再添加。"_s},
        {{u"高一1"_s, u"语文"_s, u"高一2"_s, u"语文 "_s}, u"课程2栏的“语文 ”不是课程名，请从下拉列表中选取后再添加。"_s},
    };
    // Names are not trimmed: a lone space or "语文 " fails the name check. The fields are checked as
    // class 1, course 1, class 2, course 2, so a course typed into the second field is reported
    // before the wrong class 2 after it.
    for (const Case& c : cases) {
        const Status s = PairsStorage::add(f.t.db, c.pair, kOffered);
        EXPECT_EQ(s.error(), c.error) << c.pair.class1.toStdString() << c.pair.course2.toStdString();
    }
    // Only the three accepted cases leave rows. Ordering by rowid keeps them in the order they
    // were added, and the duplicate shows up twice.
    EXPECT_EQ(f.rows(u"SELECT 班级1, 课程1, 班级2, 课程2 FROM 搭班 ORDER BY rowid"_s),
              (QStringList{u"高一1|语文|高一1|数学"_s, u"高一1|语文|高一2|语文"_s, u"高一1|语文|高一2|语文"_s}));
}

TEST(PairsStorage, DeleteRemovesExactlyTheChosenRows)
{
    BoardFixture f;
    for (const QString& c : {u"高一1"_s, u"高一2"_s, u"高一3"_s, u"高一4"_s})
        ASSERT_TRUE(PairsStorage::add(f.t.db, {c, u"语文"_s, u"高二1"_s, u"数学"_s}, kOffered).ok());
    const auto rows = PairsStorage::rows(f.t.db);
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 4);
    EXPECT_EQ(PairsStorage::deleteQuestion(3), u"确认要删除所选的  3 行吗?"_s);
    // Deleting the first, third and fourth rows leaves only the second pair added, 高一2.
    ASSERT_TRUE(PairsStorage::remove(f.t.db, {(*rows)[0].rowId, (*rows)[2].rowId, (*rows)[3].rowId}).ok());
    EXPECT_EQ(f.rows(u"SELECT 班级1 FROM 搭班"_s), QStringList{u"高一2"_s});
}

// Another open board learns of a pair only from the notice: every stored change is announced,
// a refused one is not.
TEST(PairsStorage, StoredChangesAreAnnouncedAndRefusalsAreNot)
{
    BoardFixture f;
    QVector<DataChange> heard;
    QObject::connect(&f.t.notifier, &ChangeNotifier::changed, [&heard](const DataChange& c) { heard << c; });
    // The pair is refused because its two classes and two courses are the same, so nothing is
    // stored and no notice is sent.
    EXPECT_FALSE(PairsStorage::add(f.t.db, {u"高一1"_s, u"语文"_s, u"高一1"_s, u"语文"_s}, kOffered, &f.t.notifier).ok());
    EXPECT_TRUE(heard.isEmpty());
    ASSERT_TRUE(PairsStorage::add(f.t.db, {u"高一1"_s, u"语文"_s, u"高一2"_s, u"数学"_s}, kOffered, &f.t.notifier).ok());
    ASSERT_EQ(heard.size(), 1);
    EXPECT_TRUE(heard[0].touches(Tables::PairedClasses));
    const auto rows = PairsStorage::rows(f.t.db);
    ASSERT_TRUE(rows.ok() && rows->size() == 1);
    ASSERT_TRUE(PairsStorage::remove(f.t.db, {(*rows)[0].rowId}, &f.t.notifier).ok());
    ASSERT_EQ(heard.size(), 2);
    EXPECT_TRUE(heard[1].touches(Tables::PairedClasses));
}

} // namespace
