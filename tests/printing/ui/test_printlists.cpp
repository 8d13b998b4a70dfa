// The class and teacher lists of the print and query windows: in counting order on a plan that
// stores its classes otherwise, following the announced teachers and classes while they are
// open, and printing each class's own head teacher.
#include "basicdata/basicdatastorage.h"
#include "basicdata/teachermodel.h"
#include "basicdata/ui/basicdataactions.h"
#include "core/statereloader.h"
#include "division/divisionstorage.h"
#include "division/planstatesource.h"
#include "printing/ui/classprintwindow.h"
#include "printing/ui/teacherprintwindow.h"
#include "scheduling/ui/querywindow.h"

#include "support/recordingprinter.h"
#include "support/windowcontext.h"

#include <QListWidget>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

const QString kEarlyReading =
    u"第1节之前的节序号为空，做为早读课打印吗（序号1对应早读后的1节）？（若回答否 则无论是否早读都从1开始依序编排节序号）"_s;

QStringList texts(const QListWidget& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.item(i)->text();
    return out;
}

QStringList selected(const QListWidget& list)
{
    QStringList out;
    for (const QListWidgetItem* item : list.selectedItems())
        out << item->text();
    out.sort();
    return out;
}

void select(QListWidget& list, const QStringList& names)
{
    for (int i = 0; i < list.count(); ++i)
        list.item(i)->setSelected(names.contains(list.item(i)->text()));
}

// A plan whose division stores its classes as 高二2, 高二1, 高二3, 高二10, each with a head teacher
// of its own, and two teachers; the shared state read from it as the program reads it.
class PrintListsTest : public ::testing::Test, public WindowContext {
protected:
    PrintListsTest()
    {
        state.startUp(t.folder());
        t.exec(u"INSERT INTO 参数 (每周天数, 每天节数, 上午节数, 班容量) VALUES (5, 4, 2, 50)"_s);
        for (const auto& [label, head] : {std::pair{u"2"_s, u"乙老师"_s}, std::pair{u"1"_s, u"甲老师"_s},
                                          std::pair{u"3"_s, u"丙老师"_s}, std::pair{u"10"_s, u"丁老师"_s}}) {
            t.exec(u"INSERT INTO 设课表 (年级, 班别) VALUES ('高二', ?)"_s, {label});
            t.exec(u"INSERT INTO 班级表 (年级名, 班别, 班主任) VALUES ('高二', ?, ?)"_s, {label, head});
        }
        t.exec(u"INSERT INTO 教师表 (教师名) VALUES ('张伟'), ('李娜')"_s);
        t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一) VALUES ('高二1', 1, '语文')"_s);
        EXPECT_EQ(reloader.loadAll(), QStringList());
    }
    std::unique_ptr<ClassPrintWindow> classWindow()
    {
        auto recording = std::make_unique<RecordingPrinter>();
        printer = recording.get();
        return std::make_unique<ClassPrintWindow>(ctx, std::move(recording));
    }
    // The head-teacher lines of one press of "打  印" for the selected classes.
    QStringList printedHeadTeachers(ClassPrintWindow& w)
    {
        printer->documents.clear();
        dialogs.clear();
        dialogs.answerNo();
        w.printSelected();
        EXPECT_EQ(dialogs.texts(), (QStringList{kEarlyReading, u"打印完成。"_s}));
        QStringList out;
        for (const RecordedDocument& doc : printer->documents)
            for (const RecordedPage& page : doc.pages)
                for (const RecordedText& x : page.texts)
                    if (x.text.trimmed().startsWith(u"班主任："_s))
                        out << x.text.trimmed();
        return out;
    }

    StateReloader reloader{std::make_unique<PlanStateSource>(t.db), state, t.notifier};
    RecordingPrinter* printer = nullptr;
};

} // namespace

TEST_F(PrintListsTest, ClassListsReadInCountingOrder)
{
    const auto print = classWindow();
    QueryWindow query(ctx);
    query.show();
    const struct {
        const char* what;
        const QListWidget* list;
    } lists[] = {
        {"打印 › 班级课表", print->findChild<QListWidget*>(u"Lstpbj"_s)},
        {"查询 班级", query.findChild<QWidget*>(u"Frame2"_s)->findChild<QListWidget*>(u"LstBJ"_s)},
    };
    for (const auto& l : lists) {
        ASSERT_NE(l.list, nullptr) << l.what;
        EXPECT_EQ(texts(*l.list), (QStringList{u"高二1"_s, u"高二2"_s, u"高二3"_s, u"高二10"_s})) << l.what;
    }
}

// 年级 教师 作息 adds a teacher and renames another: the open teacher print window lists both at
// once, and what the clerk had picked stays picked.
TEST_F(PrintListsTest, TheTeacherPrintListFollowsTheTeachersAsTheyAreStored)
{
    TeacherPrintWindow w(ctx, std::make_unique<RecordingPrinter>());
    auto* list = w.findChild<QListWidget*>(u"LstJS"_s);
    ASSERT_EQ(texts(*list), (QStringList{u"张伟"_s, u"李娜"_s}));
    select(*list, {u"张伟"_s});

    BasicDataActions basics(ctx);
    basics.load();
    ASSERT_EQ(basics.addTeacher(u"王芳"_s, QString()), 2);
    TeacherModel& teachers = basics.teachers();
    ASSERT_TRUE(teachers.setData(teachers.index(1, 0), u"李敏"_s));
    EXPECT_EQ(texts(*list), (QStringList{u"张伟"_s, u"李敏"_s, u"王芳"_s}));
    EXPECT_EQ(selected(*list), QStringList{u"张伟"_s});
    EXPECT_TRUE(dialogs.asked().isEmpty());
}

// The class list follows the division's classes while the window is open, and each class prints
// with its own head teacher, looked up by its name: before and after a class before it went away.
TEST_F(PrintListsTest, TheClassPrintListFollowsTheClassesAndPrintsEachOwnHeadTeacher)
{
    const auto w = classWindow();
    w->findChild<QRadioButton*>(u"Option2"_s)->click();   // the head teacher above each table
    auto* list = w->findChild<QListWidget*>(u"Lstpbj"_s);
    select(*list, {u"高二1"_s, u"高二10"_s});
    EXPECT_EQ(printedHeadTeachers(*w), (QStringList{u"班主任：甲老师"_s, u"班主任：丁老师"_s}));

    // The division deletes 高二1 and announces its classes reshaped, then adds 高二4.
    t.exec(u"DELETE FROM 设课表 WHERE 班别 = '1'"_s);
    t.notifier.announceClassesReshaped();
    ASSERT_TRUE(DivisionStorage(t.db, &t.notifier).appendRow(u"高二"_s, u"4"_s).ok());
    ASSERT_TRUE(BasicDataStorage(t.db, &t.notifier).setHeadTeacher(u"高二4"_s, u"戊老师"_s).ok());
    EXPECT_EQ(texts(*list), (QStringList{u"高二2"_s, u"高二3"_s, u"高二4"_s, u"高二10"_s}));
    EXPECT_EQ(selected(*list), QStringList{u"高二10"_s});

    select(*list, {u"高二3"_s, u"高二4"_s, u"高二10"_s});
    EXPECT_EQ(printedHeadTeachers(*w), (QStringList{u"班主任：丙老师"_s, u"班主任：戊老师"_s, u"班主任：丁老师"_s}));
}
