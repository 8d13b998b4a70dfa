#include "unitplan/namepaste.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Copied lines as the stored list; a last line without its line break is a name too.
TEST(NamePaste, CopiedLinesBecomeAStudentList)
{
    const std::pair<QString, QString> cases[] = {
        {u"A\r\nB\r\nC\r\n"_s, u"/A/B/C/"_s},
        {u"A\r\nB"_s, u"/A/B/"_s},
        {u"A"_s, u"/A/"_s},
        {u"张三\r\n李四\r\n"_s, u"/张三/李四/"_s},
        {u"A\r\n"_s, u"/A/"_s},
    };
    for (const auto& [clipboard, list] : cases) {
        const Result<QString> pasted = NamePaste::paste(clipboard, true);
        ASSERT_TRUE(pasted.ok()) << clipboard.toStdString();
        EXPECT_EQ(*pasted, list) << clipboard.toStdString();
    }
}

TEST(NamePaste, RefusesAnEmptyClipboardFirstThenAnotherColumn)
{
    const Result<QString> empty = NamePaste::paste(QString(), false);
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error(), NamePaste::emptyClipboardMessage());
    EXPECT_TRUE(empty.error().startsWith(u"必须先将所需学生们的姓名复制到系统剪辑板"_s));
    const Result<QString> column = NamePaste::paste(u"A\r\n"_s, false);
    ASSERT_FALSE(column.ok());
    EXPECT_EQ(column.error(), u"须先在表格内指定拟输入班级行内对应“学生名单”列的单元格。(鼠标点中即可)"_s);
}
