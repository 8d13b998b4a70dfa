#include "platform/settings.h"
#include "scheduling/syncgroups.h"
#include "scheduling/ui/pairedclassespanel.h"
#include "scheduling/ui/syncgroupframe.h"

#include "boardfixture.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

TEST(PairedClassesPanel, AddsDeletesPairsAndBuildsOneGroupOfOverlappingRows)
{
    BoardFixture f;
    ScriptedDialogs dialogs;
    AppSettings settings(f.t.folder() + u"settings.ini"_s);
    RecordingOpener opener;
    SchoolPlan plan;
    plan.week = Week{5, 4, 2};
    plan.assignments = {{u"甲"_s, u"高一1"_s, u"物理"_s, 4, {}}};
    f.t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2) VALUES ('高一1', '物理', '高一2', '物理'), "
             u"('高一3', '化学', '高一4', '化学'), ('高一2', '物理', '高一3', '化学')"_s);
    PairedClassesPanel frame(AppContext{f.t.db, f.state, dialogs, settings, opener, f.t.notifier}, plan);
    frame.setPickers({u"高一1"_s, u"高一2"_s}, {u"语文"_s, u"数学"_s});
    // Other windows' boards hear of every stored change; the frame's own board is named as the
    // writer, since it takes the change in through pairsChanged.
    const int board = 0;
    frame.setBoard(&board);
    QVector<DataChange> heard;
    QObject::connect(&f.t.notifier, &ChangeNotifier::changed, [&heard](const DataChange& c) { heard << c; });
    frame.toggle();
    EXPECT_FALSE(frame.isHidden());
    EXPECT_EQ(frame.findChild<QTableWidget*>(u"DGdZBtj"_s)->rowCount(), 3);

    auto combo = [&](const QString& name) { return frame.findChild<QComboBox*>(name); };
    combo(u"CmbBJ"_s)->setCurrentText(u"高一1"_s);
    combo(u"CmbBJ1"_s)->setCurrentText(u"高一2"_s);
    combo(u"CmbJS"_s)->setCurrentText(u"语文"_s);
    frame.addPair();
    EXPECT_EQ(dialogs.lastText(), u"4个项目栏均不能为空才能添加。"_s);
    combo(u"CmbJs1"_s)->setCurrentText(u"数学"_s);
    frame.addPair();
    frame.addPair();
    auto* grid = frame.findChild<QTableWidget*>(u"DGDb"_s);
    ASSERT_EQ(grid->rowCount(), 2);

    frame.deleteSelectedPairs();   // nothing selected: no question
    EXPECT_EQ(dialogs.asked().size(), 1);
    grid->selectAll();
    dialogs.answerYes();
    frame.deleteSelectedPairs();
    EXPECT_EQ(dialogs.asked().last().title, u"搭班"_s);
    EXPECT_EQ(dialogs.lastText(), u"确认要删除所选的  2 行吗?"_s);
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(f.rows(u"SELECT count(*) FROM 搭班"_s), QStringList{u"0"_s});
    ASSERT_EQ(heard.size(), 3);   // two additions and one deletion; the refused addition is not heard
    for (const DataChange& c : heard)
        EXPECT_TRUE(c.touches(Tables::PairedClasses) && c.origin == &board);

    frame.buildSyncGroups();
    auto* groups = frame.findChild<QListWidget*>(u"List2"_s);
    auto* details = frame.findChild<QListWidget*>(u"List3"_s);
    ASSERT_EQ(groups->count(), 1);
    EXPECT_EQ(groups->item(0)->text(), u"-高一1物理-高一2物理-高一3化学-高一4化学-"_s);
    EXPECT_EQ(details->item(0)->text(), u"/高一1物理:甲:4/"_s);
    frame.copyGroupsToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"-高一1物理-高一2物理-高一3化学-高一4化学-\r\n"_s);
    EXPECT_EQ(dialogs.lastText(), u"已复制同步上课组列表内容到系统剪切板。"_s);
}

} // namespace

namespace {

// The panel's context on a small plan of 5 days by 4 periods.
struct PanelFixture {
    BoardFixture f;
    ScriptedDialogs dialogs;
    AppSettings settings{f.t.folder() + u"settings.ini"_s};
    RecordingOpener opener;
    SchoolPlan plan;
    PanelFixture() { plan.week = Week{5, 4, 2}; }
    AppContext context() { return AppContext{f.t.db, f.state, dialogs, settings, opener, f.t.notifier}; }
};

// The four pickers stand top to bottom in the grid's column order, each under its column's name,
// and take only names their lists offer: no text can be typed into them, so a class picked where a
// course goes leaves that picker empty and nothing is stored.
TEST(PairedClassesPanel, PickersAreLabelledInTheGridsOrderAndRefuseWhatIsNotOne)
{
    PanelFixture w;
    PairedClassesPanel frame(w.context(), w.plan);
    frame.setPickers({u"高一1"_s, u"高一2"_s}, {u"物课"_s, u"化课"_s});
    frame.toggle();
    (void)frame.grab();   // lays the frame out
    const auto* grid = frame.findChild<QTableWidget*>(u"DGDb"_s);
    QStringList columns;
    for (int c = 0; c < grid->columnCount(); ++c)
        columns << grid->horizontalHeaderItem(c)->text();
    QList<QLabel*> labels;
    for (QLabel* l : frame.findChildren<QLabel*>())
        if (qobject_cast<QComboBox*>(l->buddy()))
            labels << l;
    ASSERT_EQ(labels.size(), 4);
    std::sort(labels.begin(), labels.end(), [](const QLabel* a, const QLabel* b) { return a->y() < b->y(); });
    QStringList captions;
    for (const QLabel* l : labels) {
        captions << l->text();
        EXPECT_EQ(l->geometry().center().y(), l->buddy()->geometry().center().y()) << l->text().toStdString();
        EXPECT_LT(l->geometry().right(), l->buddy()->x()) << l->text().toStdString();
    }
    EXPECT_EQ(captions, columns);

    // Each label's picker is the one added under its column.
    const QString typed[] = {u"高一1"_s, u"高一2"_s, u"物课"_s, u"化课"_s};   // top to bottom, the old order
    for (int i = 0; i < labels.size(); ++i) {
        auto* picker = qobject_cast<QComboBox*>(labels[i]->buddy());
        EXPECT_FALSE(picker->isEditable()) << picker->objectName().toStdString();
        picker->setCurrentText(typed[i]);
    }
    EXPECT_EQ(qobject_cast<QComboBox*>(labels[1]->buddy())->currentText(), QString());
    frame.addPair();
    EXPECT_EQ(w.dialogs.texts(), QStringList{u"4个项目栏均不能为空才能添加。"_s});
    EXPECT_EQ(w.f.rows(u"SELECT count(*) FROM 搭班"_s), QStringList{u"0"_s});

    w.dialogs.clear();
    const QString inGridOrder[] = {u"高一1"_s, u"物课"_s, u"高一2"_s, u"化课"_s};
    for (int i = 0; i < labels.size(); ++i)
        qobject_cast<QComboBox*>(labels[i]->buddy())->setCurrentText(inGridOrder[i]);
    frame.addPair();
    EXPECT_TRUE(w.dialogs.texts().isEmpty());
    EXPECT_EQ(w.f.rows(u"SELECT 班级1, 课程1, 班级2, 课程2 FROM 搭班"_s), QStringList{u"高一1|物课|高一2|化课"_s});
    ASSERT_EQ(grid->rowCount(), 1);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(grid->item(0, c)->text(), inGridOrder[c]);
}

// Every slot that breaks a sync row is listed in one window, not asked about one box each; a
// week that meets every row gets the closing message alone.
TEST(PairedClassesPanel, UnmetSyncSlotsAreListedInOneWindow)
{
    PanelFixture w;
    BoardFixture& f = w.f;
    ScriptedDialogs& dialogs = w.dialogs;
    f.t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2) VALUES ('高一1', '物走', '高一2', '化走')"_s);
    const QString insert = u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二) VALUES (?, ?, ?, ?)"_s;
    for (int p = 1; p <= 4; ++p) {
        f.t.exec(insert, {u"高一1"_s, p, p <= 3 ? u"物走"_s : u"语文"_s, p == 2 ? u"物走"_s : u"数学"_s});
        f.t.exec(insert, {u"高一2"_s, p, p == 1 ? u"化走"_s : u"英语"_s, p == 2 ? u"化走"_s : u"数学"_s});
    }
    PairedClassesPanel frame(w.context(), w.plan);
    frame.checkSyncGroups();
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked()[0].kind, u"list"_s);
    EXPECT_EQ(dialogs.asked()[0].text, u"经查,以下 2 处走班条件尚未满足（走班条件、星期、节次）："_s);
    EXPECT_EQ(dialogs.asked()[0].detail, u"高一1物走-高一2化走  周一第2节\n高一1物走-高一2化走  周一第3节"_s);

    dialogs.clear();
    f.t.exec(u"UPDATE 班级课表 SET 周一 = '化走' WHERE 班级 = '高一2' AND 节序 IN (2, 3)"_s);
    frame.checkSyncGroups();
    EXPECT_EQ(dialogs.texts(),
              QStringList{u"经查，按目前的班级课表，走班条件表内的 1 行走班同步条件（两节课同时上课）均已满足。"_s});
}

// A table of pairs kept apart is not called a sync table, and builds no sync group: the clerk is
// told so instead of getting an empty list.
TEST(PairedClassesPanel, RowsKeptApartAreNamedAsSuch)
{
    PanelFixture w;
    w.f.t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2, 类型) VALUES ('高一1', '物理', '高一2', '化学', '互斥'), "
               u"('高一1', '生物', '高一3', '化学', '互斥')"_s);
    PairedClassesPanel frame(w.context(), w.plan);
    frame.toggle();
    EXPECT_EQ(frame.findChild<QLabel*>(u"Label14"_s)->text(), u"选考课与学业考课走班条件（互斥 2 行）："_s);
    frame.buildSyncGroups();
    EXPECT_EQ(frame.findChild<QListWidget*>(u"List3"_s)->count(), 0);
    EXPECT_EQ(w.dialogs.texts(),
              QStringList{u"走班条件表内没有走班同步条件（互斥条件的两节课不同时上课，不组成同步上课组），没有可列出的同步上课组。"_s});
    w.dialogs.clear();
    frame.checkSyncGroups();
    EXPECT_EQ(w.dialogs.texts(),
              QStringList{u"经查，按目前的班级课表，走班条件表内的 2 行走班互斥条件（两节课不同时上课）均已满足。"_s});

    // The whole-school board's frame says the same over the same rows.
    SyncGroupFrame wholeSchool(w.dialogs);
    SchoolPlan apart;
    apart.exclusions = *SyncGroups::rows(w.f.t.db);
    wholeSchool.showPlan(apart);
    w.dialogs.clear();
    wholeSchool.buildSyncGroups();
    EXPECT_EQ(wholeSchool.findChild<QListWidget*>(u"List2"_s)->count(), 0);
    EXPECT_EQ(w.dialogs.texts(), QStringList{SyncGroups::noGroupsMessage()});
}

} // namespace
