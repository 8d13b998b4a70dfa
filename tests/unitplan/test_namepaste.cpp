#include "unitplan/namepaste.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// 选课回信: 张三, 李四 and 林强 of 高二1, 王五 of 高二2, 赵六 without a 导师班.
QVector<ReplyRecord> replies()
{
    QVector<ReplyRecord> out{{u"1"_s, u"张三"_s, u"高二1"_s, {}}, {u"2"_s, u"李四"_s, u"高二1"_s, {}},
                             {u"3"_s, u"林强"_s, u"高二1"_s, {}}, {u"4"_s, u"王五"_s, u"高二2"_s, {}},
                             {u"5"_s, u"赵六"_s, QString(), {}}};
    for (int i = 0; i < out.size(); ++i)
        out[i].id = i + 1;
    return out;
}

} // namespace

// Copied lines as the stored list, split at any line end, blank or "/", each name as a door stores
// it; a last line without its line break is a name too, a blank line none, and a single space
// between Latin letters is a name's own.
TEST(NamePaste, CopiedLinesBecomeAStudentList)
{
    const std::pair<QString, QString> cases[] = {
        {u"张三\r\n李四\r\n林强\r\n"_s, u"/张三/李四/林强/"_s},
        {u"张三\n李四\n林强"_s, u"/张三/李四/林强/"_s},
        {u"张三\r李四"_s, u"/张三/李四/"_s},
        {u"张三"_s, u"/张三/"_s},
        {u"张三\u3000\r\n \r\n\r\n\uF9F4强\t\n"_s, u"/张三/林强/"_s},
        {u"赵六\n"_s, u"/赵六/"_s},
        {u"张三 李四\u3000\u3000林强"_s, u"/张三/李四/林强/"_s},
        {u"/张三/李四\t/林强/"_s, u"/张三/李四/林强/"_s},
    };
    for (const auto& [clipboard, list] : cases) {
        EXPECT_EQ(NamePaste::studentList(clipboard), list) << clipboard.toStdString();
        const Result<QString> pasted = NamePaste::paste(clipboard, true, u"高二1"_s, replies());
        ASSERT_TRUE(pasted.ok()) << clipboard.toStdString() << ' ' << pasted.error().toStdString();
        EXPECT_EQ(*pasted, list) << clipboard.toStdString();
    }
}

// Each pasted name is checked against 选课回信 of the unit's class: any that is no one student of
// it refuses the paste, each named.
TEST(NamePaste, ANameThatIsNoStudentOfTheClassRefusesThePaste)
{
    const Result<QString> pasted =
        NamePaste::paste(u"张三\n王五\n王小明\n张三\n李四 Anna Li"_s, true, u"高二1"_s, replies());
    ASSERT_FALSE(pasted.ok());
    EXPECT_EQ(pasted.error(), u"复制的名单中有 4 处与选课回信中 高二1 的学生对不上，名单没有串入：\n"
                              u"王五（高二1）：选课回信中该姓名的学生在 高二2，不是本班的学生\n"
                              u"王小明（高二1）：选课回信中没有这名学生\n"
                              u"Anna Li（高二1）：选课回信中没有这名学生\n"
                              u"张三（高二1）：高二1、高二1（这些走班单元的学生名单都列有该学生，一名学生只能在其中一个单元）"_s);
}

TEST(NamePaste, RefusesAnEmptyClipboardFirstThenAnotherColumn)
{
    for (const QString& empty : {QString(), u"\r\n \n"_s}) {
        const Result<QString> refused = NamePaste::paste(empty, false, u"高二1"_s, replies());
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error(), NamePaste::emptyClipboardMessage());
    }
    EXPECT_TRUE(NamePaste::emptyClipboardMessage().startsWith(u"必须先将所需学生们的姓名复制到系统剪辑板"_s));
    const Result<QString> column = NamePaste::paste(u"张三\r\n"_s, false, u"高二1"_s, replies());
    ASSERT_FALSE(column.ok());
    EXPECT_EQ(column.error(), u"须先在表格内指定拟输入班级行内对应“学生名单”列的单元格。(鼠标点中即可)"_s);
}
