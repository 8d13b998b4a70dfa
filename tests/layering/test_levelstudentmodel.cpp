#include "layering/levelstudentmodel.h"

#include "support/testdb.h"

using namespace Qt::StringLiterals;

// The layering grid edits 选课回信 as the statistics window's grid does: a typed cell follows the
// replies table's rule, and a 学号 or 姓名 another row holds is refused naming both rows; nothing
// refused is written. A value the row holds already stays, though an older plan holds it twice.
TEST(LevelStudentModel, ATypedCellFollowsTheRepliesRuleAndRepeatsNoStudentsKey)
{
    TestDb t;
    t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 导师班) VALUES ('1001', '张三', '高二1'), ('1002', '李四', '高二2'),"
           u" ('1003', '张三', '高二2')"_s);
    LevelStudentModel model(t.db, &t.notifier);
    ASSERT_TRUE(model.reload().ok());
    QStringList refusals;
    QObject::connect(&model, &RowTableModel::writeFailed, [&](const QString& m) { refusals << m; });
    const auto at = [&](int row, const QString& field) { return model.index(row, int(model.fields().indexOf(field))); };
    const QString stored = u"SELECT 学号 || '|' || 姓名 || '|' || 导师班 || '|' || coalesce(语文分, '~') FROM 选课回信 ORDER BY rowid"_s;
    const QStringList before = t.column(stored);

    struct Case {
        int row;
        QString field, typed, says;
    };
    const Case refused[] = {
        {1, u"学号"_s, u"1001"_s, u"学号“1001”已在第 1 行，第 2 行不能再填这个学号"_s},
        {1, u"姓名"_s, u" 张三 "_s, u"姓名“张三”已在第 1 行，第 2 行不能再填这个姓名"_s},
        {0, u"学号"_s, u"１００５"_s, u"学号“１００５”"_s},
        {0, u"姓名"_s, u"张\u200B三"_s, u"看不见的格式字符"_s},
        {0, u"导师班"_s, u"高二①"_s, u"①"_s},
        {0, u"语文分"_s, u"八十"_s, u"语文分“八十”不是数字"_s},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(QString(c.field + u" "_s + c.typed).toStdString());
        refusals.clear();
        EXPECT_FALSE(model.setData(at(c.row, c.field), c.typed));
        ASSERT_EQ(refusals.size(), 1);
        EXPECT_TRUE(refusals.first().contains(c.says)) << refusals.first().toStdString();
    }
    EXPECT_EQ(t.column(stored), before);

    EXPECT_TRUE(model.setData(at(0, u"姓名"_s), u"张三"_s)) << refusals.join(u'\n').toStdString();
    EXPECT_TRUE(model.setData(at(1, u"学号"_s), u" 1004 "_s)) << refusals.join(u'\n').toStdString();
    // A score is stored as a number.
    EXPECT_TRUE(model.setData(at(1, u"语文分"_s), u"88"_s)) << refusals.join(u'\n').toStdString();
    EXPECT_EQ(t.column(stored), (QStringList{u"1001|张三|高二1|~"_s, u"1004|李四|高二2|88.0"_s, u"1003|张三|高二2|~"_s}));
}
