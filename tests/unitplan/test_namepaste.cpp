#include "unitplan/namepaste.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// 选课回信: 张三, 李四 and 林强 of 高二1, 王五 of 高二2, 赵六 without a 导师班; one unit of 高二1.
NamePaste::Plan plan()
{
    NamePaste::Plan out;
    out.replies = {{u"1"_s, u"张三"_s, u"高二1"_s, {}}, {u"2"_s, u"李四"_s, u"高二1"_s, {}},
                   {u"3"_s, u"林强"_s, u"高二1"_s, {}}, {u"4"_s, u"王五"_s, u"高二2"_s, {}},
                   {u"5"_s, u"赵六"_s, QString(), {}}};
    for (int i = 0; i < out.replies.size(); ++i)
        out.replies[i].id = i + 1;
    PlanUnit unit;
    unit.id = 7;
    unit.grade = u"高二"_s;
    unit.section = u"1"_s;
    unit.name = u"物走1"_s;
    out.units = {unit};
    return out;
}

} // namespace

// Copied or typed text as the stored list, each name as a door stores it. A column is a name a
// line, its padding blanks folded; a single line splits at blanks (a single space between Latin
// letters is a name's own) unless every piece between them is one character, one padded name;
// "/", tabs and the marks typed between names split both; Excel's
// quotes around a copied cell are taken off.
TEST(NamePaste, ATextBecomesTheNamesTheClerkWrote)
{
    const std::pair<QString, QString> cases[] = {
        {u"张三\r\n李四\r\n林强\r\n"_s, u"/张三/李四/林强/"_s},
        {u"张三\n李四\n林强"_s, u"/张三/李四/林强/"_s},
        {u"张三\r李四"_s, u"/张三/李四/"_s},
        {u"张三"_s, u"/张三/"_s},
        {u"张三\u3000\r\n \r\n\r\n\uF9F4强\t\n"_s, u"/张三/林强/"_s},
        {u"王　霞\n李 四\nAnna  Li\nAnna\u3000Li"_s, u"/王霞/李四/Anna Li/Anna Li/"_s},
        {u"张三 李四\u3000\u3000林强"_s, u"/张三/李四/林强/"_s},
        {u"王　霞"_s, u"/王霞/"_s},
        {u"王　霞\r\n"_s, u"/王霞/"_s},
        {u"\"王　霞\"\r\n"_s, u"/王霞/"_s},
        {u"王 霞、张三 李四"_s, u"/王霞/张三/李四/"_s},
        {u"王 霞 李四"_s, u"/王/霞/李四/"_s},
        {u"A  B"_s, u"/A B/"_s},
        {u"/张三/李四\t/林强/"_s, u"/张三/李四/林强/"_s},
        {u"张三、李四，林强；赵六,王五;Anna Li"_s, u"/张三/李四/林强/赵六/王五/Anna Li/"_s},
        {u"张三\t李四\r\n林强\t赵六\r\n"_s, u"/张三/李四/林强/赵六/"_s},
        {u"\"张三\n李四\"\r\n"_s, u"/张三/李四/"_s},
        {u"\"张三\n李四\"\t\"林强\r\n赵六\"\r\n王五\r\n"_s, u"/张三/李四/林强/赵六/王五/"_s},
        {u"\"张三\"\"\n李四\"\r\n"_s, u"/张三\"/李四/"_s},
        {u"\"张三\n李四\r\n"_s, u"/\"张三/李四/"_s},
    };
    for (const auto& [text, list] : cases)
        EXPECT_EQ(NamePaste::studentList(text), list) << text.toStdString();
}

TEST(NamePaste, PastedNamesAreStoredWithTheirCount)
{
    const Result<NamePaste::Taken> pasted = NamePaste::paste(u"张三\r\n李四\r\n赵六\r\n"_s, true, 7, plan());
    ASSERT_TRUE(pasted.ok()) << pasted.error().toStdString();
    EXPECT_EQ(pasted->list, u"/张三/李四/赵六/"_s);
    EXPECT_EQ(pasted->count, 3);
}

TEST(NamePaste, RefusesAnEmptyClipboardFirstThenAnotherColumnThenAGoneRow)
{
    for (const QString& empty : {QString(), u"\r\n \n"_s, u"\"\"\r\n"_s}) {
        const Result<NamePaste::Taken> refused = NamePaste::paste(empty, false, 7, plan());
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error(), NamePaste::emptyClipboardMessage());
    }
    EXPECT_TRUE(NamePaste::emptyClipboardMessage().startsWith(u"必须先将所需学生们的姓名复制到系统剪辑板"_s));
    const Result<NamePaste::Taken> column = NamePaste::paste(u"张三\r\n"_s, false, 7, plan());
    ASSERT_FALSE(column.ok());
    EXPECT_EQ(column.error(), u"须先在表格内指定拟输入班级行内对应“学生名单”列的单元格。(鼠标点中即可)"_s);
    const Result<NamePaste::Taken> gone = NamePaste::paste(u"张三\r\n"_s, true, 8, plan());
    ASSERT_FALSE(gone.ok());
    EXPECT_EQ(gone.error(), u"该行已被其他操作改动或删除（分层计划），没有写入任何内容，请核对后重新操作。"_s);
}

// One cell copied from a workbook holds one name padded to the column's width, with the line end
// the copy adds: the 学生名单 cell takes it as the student it names, as it would inside a column.
TEST(NamePaste, ASinglePaddedCellIsTheOneStudentItNames)
{
    NamePaste::Plan padded = plan();
    padded.replies.append({u"6"_s, u"王霞"_s, u"高二1"_s, {}});
    padded.replies.last().id = 6;
    for (const QString& cell : {u"王　霞\r\n"_s, u"王  霞"_s, u"\"王　霞\"\r\n"_s}) {
        const Result<NamePaste::Taken> taken = NamePaste::cellList(cell, 7, padded);
        ASSERT_TRUE(taken.ok()) << cell.toStdString() << ' ' << taken.error().toStdString();
        EXPECT_EQ(taken->list, u"/王霞/"_s);
        EXPECT_EQ(taken->count, 1);
    }
}
