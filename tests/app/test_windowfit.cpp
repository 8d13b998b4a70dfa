// The windows a clerk opens on a 1366 × 768 screen: each stands whole in the main window's work
// area where it can be used, and what it shows can be read (no column or name cut short).
#include "app/ui/mainwindow.h"
#include "division/planstatesource.h"
#include "app/ui/windowcatalog.h"
#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "core/statereloader.h"
#include "platform/settings.h"
#include "platform/tables.h"
#include "scheduling/ui/slotbatchdialog.h"
#include "choosethree/ui/choosethreewindow.h"
#include "layering/ui/layeringwindow.h"
#include "masterimport/ui/masterimportframe.h"
#include "unitplan/ui/unitplanwindow.h"

#include "widgets/weekgridwidget.h"

#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QGroupBox>
#include <QTabWidget>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// The main window on a 1366 × 768 screen: as it first opens where no window manager maximises
// it (16050 × 10650 twips), and maximised under a 30-pixel panel and a 33-pixel title bar.
const QSize kScreens[] = {QSize(1070, 710), QSize(1366, 768 - 30 - 33)};

// The order matters: kWeekly is read by the same index, so kCourses[k] is taught kWeekly[k] times
// a week.
const QStringList kCourses{u"语文"_s, u"数学"_s, u"英语"_s, u"物理"_s, u"化学"_s, u"生物"_s,
                           u"历史"_s, u"地理"_s, u"政治"_s, u"体育"_s, u"信息技术"_s};
// 6+6+5+4+3+3+3+3+3+2+2 = 40, which equals the 5 days × 8 periods written to 参数 below, so every
// cell of a class's week gets a lesson.
constexpr int kWeekly[] = {6, 6, 5, 4, 3, 3, 3, 3, 3, 2, 2};   // 40 lessons, a full week

// A school as large as a real one: 3 grades of 20 classes ("高一10"), 11 courses (so 11 units
// to a class), 60 teachers with three-character names, every class's week full.
void fillSchool(TestDb& t)
{
    // The 5 days and 8 periods must agree with the eight 作息表 rows and the five weekday columns
    // filled further down.
    t.exec(u"INSERT INTO 参数 (每周天数, 每天节数, 上午节数, 班容量) VALUES (5, 8, 4, 50)"_s);
    // One bell row per period 1 to 8, with the hour value 7 + p written twice (period 3 gives 10).
    for (int p = 1; p <= 8; ++p)
        t.exec(u"INSERT INTO 作息表 VALUES (?, ?, '00', ?, '45')"_s, {QString::number(p), QString::number(7 + p), QString::number(7 + p)});
    const QStringList grades{u"高一"_s, u"高二"_s, u"高三"_s};
    QStringList teachers;
    // The surname cycles through four by n % 4 and the last character is the code point 0x660E +
    // n, so all 60 names differ and each is three characters long.
    for (int n = 0; n < 60; ++n)
        teachers << QStringList{u"欧阳"_s, u"司马"_s, u"诸葛"_s, u"上官"_s}[n % 4] + QString(QChar(0x660E + n));
    // Teacher n is put in grade grades[n % 3]; the number column uses a 64-bit literal, since
    // 13900000000 does not fit an int.
    for (int n = 0; n < teachers.size(); ++n)
        t.exec(u"INSERT INTO 教师表 VALUES (?, ?, ?, 2)"_s, {teachers[n], grades[n % 3], QString::number(13900000000LL + n)});
    for (const QString& g : grades)
        t.exec(u"INSERT INTO 年级表 VALUES (?)"_s, {g});
    // The column list and the placeholder list grow in step, so the insert always has one '?' per
    // column: 2 + 2 × 11 = 24.
    QString columns = u"年级, 班别"_s, marks = u"?, ?"_s;
    for (const QString& k : kCourses) {
        // Each course adds two columns to 设课表, its name for the teacher and name + 数 for the
        // weekly count, both passed through SqlIdentifier::quote because they are built from
        // course names.
        t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + SqlIdentifier::quote(k) + u" TEXT"_s);
        t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + SqlIdentifier::quote(k + u"数"_s) + u" REAL"_s);
        t.exec(u"INSERT INTO 课程表 VALUES (?)"_s, {k});
        columns += u", "_s + SqlIdentifier::quote(k) + u", "_s + SqlIdentifier::quote(k + u"数"_s);
        marks += u", ?, ?"_s;
    }
    // The course index repeated by its weekly count: six 0s, six 1s, five 2s and so on, 40 entries
    // in all.
    QVector<int> week;
    for (int k = 0; k < kCourses.size(); ++k)
        week.append(QVector<int>(kWeekly[k], k));
    // Class c falls in grade c / 20 with label c % 20 + 1, so c = 29 gives 高二10.
    for (int c = 0; c < 60; ++c) {
        const QString grade = grades[c / 20], label = QString::number(c % 20 + 1), name = grade + label;
        QVariantList row{grade, label};
        for (int k = 0; k < kCourses.size(); ++k)
            row << teachers[(k * 7 + c) % 60] << kWeekly[k];
        t.exec(u"INSERT INTO 设课表 ("_s + columns + u") VALUES ("_s + marks + u')', row);
        t.exec(u"INSERT INTO 班级表 VALUES (?, ?, ?)"_s, {grade, label, teachers[c % 60]});
        for (int k = 0; k < kCourses.size(); ++k)
            t.exec(u"INSERT INTO 任课表 VALUES (?, ?, ?, ?, ?)"_s, {teachers[(k * 7 + c) % 60], name, kCourses[k], kWeekly[k], grade});
        // Cell (day d, period p) takes week[(d + 5(p − 1) + c) % 40]; d + 5(p − 1) runs through 0
        // to 39 once, so each class holds every lesson of week exactly once, shifted by c. Class
        // 0, Monday period 1 takes index 0, 语文.
        for (int p = 1; p <= 8; ++p) {
            QVariantList cells{name, p};
            for (int d = 0; d < 5; ++d)
                cells << kCourses[week[(d + 5 * (p - 1) + c) % 40]];
            t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二, 周三, 周四, 周五) VALUES (?, ?, ?, ?, ?, ?, ?)"_s, cells);
        }
    }
    // Every teacher gets the same eight rows: Monday holds 高一1 followed by the period number and
    // .信息技术 (period 3 gives 高一13.信息技术), Tuesday 高二20.语文, Wednesday empty. These cells are not
    // derived from the class timetables above.
    for (int n = 0; n < teachers.size(); ++n)
        for (int p = 1; p <= 8; ++p)
            t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周一, 周二, 周三) VALUES (?, ?, ?, ?, ?)"_s,
                   {teachers[n], p, QString(u"高一1"_s + QString::number(p) + u".信息技术"_s), u"高二20.语文"_s, u""_s});
}

// Parameterised by the main window's size, so each test runs once for each entry of kScreens.
class WindowFitTest : public ::testing::TestWithParam<QSize> {
protected:
    // Members are built in declaration order (t, state, dialogs, settings, opener, reloader,
    // window), and the initialisers rely on it: settings and reloader read t, and window takes all
    // the others.
    WindowFitTest()
        : settings(t.folder() + u"settings.ini"_s)
        , reloader(std::make_unique<PlanStateSource>(t.db), state, t.notifier)
        , window(AppContext{t.db, state, dialogs, settings, opener, t.notifier}, reloader)
    {
        // The school goes in before startUp and loadState, so the state the windows read already
        // holds the full plan.
        fillSchool(t);
        state.startUp(t.folder());
        window.loadState();
        registerWindows(window);
        // The size comes from the parameter; showing the window and processing events settles its
        // layout before any test measures.
        window.resize(GetParam());
        window.show();
        QApplication::processEvents();
    }
    WindowCatalog& catalog() { return window.catalog(); }
    // Sub-window geometry is in the viewport's coordinates, so containment checks compare against
    // this widget's rect.
    QWidget* area() const { return window.mdiArea()->viewport(); }
    // Null when w is not the direct child of an MDI sub-window; expectWhole asserts on that.
    QMdiSubWindow* frameOf(QWidget* w) const { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
    // The part of `w` as it stands in the work area.
    QRect inArea(const QWidget* w) const { return QRect(w->mapTo(area(), QPoint(0, 0)), w->size()); }

    // Passes only if the whole sub-window frame lies inside the viewport and the widget is at
    // least as large as its minimumSizeHint in both directions.
    void expectWhole(QWidget* w, const char* what)
    {
        ASSERT_NE(w, nullptr) << what;
        // Pending layout and placement are applied first, so the geometry read is the one the
        // clerk would see.
        QApplication::processEvents();
        QMdiSubWindow* sub = frameOf(w);
        ASSERT_NE(sub, nullptr) << what;
        EXPECT_TRUE(area()->rect().contains(sub->geometry()))
            << what << " frame " << sub->geometry().x() << ',' << sub->geometry().y() << ' ' << sub->width() << 'x'
            << sub->height() << " in " << area()->width() << 'x' << area()->height();
        // Whole, not squeezed below what its contents need.
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << what;
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << what;
    }
    // A widget fails when it is hidden, or when any part of its rect, mapped into the work area,
    // lies past the viewport's edge.
    void expectReachable(QWidget* w, const char* what)
    {
        ASSERT_NE(w, nullptr) << what;
        EXPECT_TRUE(w->isVisible()) << what;
        EXPECT_TRUE(area()->rect().contains(inArea(w))) << what;
    }
    // Every shown column at least as wide as its heading and its cells' texts.
    void expectColumnsReadable(QTableView* view, const char* what)
    {
        ASSERT_NE(view, nullptr) << what;
        const QAbstractItemModel* m = view->model();
        ASSERT_GT(m->rowCount(), 0) << what;
        for (int c = 0; c < m->columnCount(); ++c) {
            if (view->isColumnHidden(c))
                continue;
            // The heading is measured with the header's font and the cells with the view's font;
            // widest keeps the largest of them.
            int widest = view->horizontalHeader()->fontMetrics().horizontalAdvance(m->headerData(c, Qt::Horizontal).toString());
            for (int r = 0; r < m->rowCount(); ++r)
                widest = std::max(widest, view->fontMetrics().horizontalAdvance(m->index(r, c).data().toString()));
            // The column must be at least 2 pixels wider than its widest text.
            EXPECT_GE(view->columnWidth(c), widest + 2) << what << " column " << c;
        }
    }
    // Each item's visual rect must be at least as wide as its text, so no name is elided; an empty
    // list fails the assertion.
    void expectNamesWhole(QListWidget* list, const char* what)
    {
        ASSERT_NE(list, nullptr) << what;
        ASSERT_GT(list->count(), 0) << what;
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem* item = list->item(i);
            EXPECT_GE(list->visualItemRect(item).width(), list->fontMetrics().horizontalAdvance(item->text()))
                << what << ' ' << item->text().toStdString();
        }
    }

    // A floating frame shown over its window: whole inside the window, and over none of the
    // window's shown buttons, grids and lists outside it, other than those in `mayCover`.
    void expectCoversNothingNeeded(QWidget* frame, QWidget* window, const char* what,
                                   const QList<const QWidget*>& mayCover = {})
    {
        ASSERT_NE(frame, nullptr) << what;
        QApplication::processEvents();
        ASSERT_TRUE(frame->isVisible()) << what;
        // The frame's rect in window coordinates, the same coordinates as window->rect(), so the
        // containment test below is like for like.
        const QRect at(frame->mapTo(window, QPoint(0, 0)), frame->size());
        EXPECT_TRUE(window->rect().contains(at)) << what << " at " << at.x() << ',' << at.y() << ' ' << at.width()
                                                 << 'x' << at.height() << " in " << window->width() << 'x'
                                                 << window->height();
        // The candidates are every button and every item view anywhere under the window, shown or
        // not.
        QList<QWidget*> controls;
        for (QWidget* w : window->findChildren<QAbstractButton*>())
            controls << w;
        for (QWidget* w : window->findChildren<QAbstractItemView*>())
            controls << w;
        for (QWidget* w : controls) {
            // The frame's ancestors are skipped because they contain it by construction, and its
            // descendants because they are part of it.
            if (!w->isVisible() || w == frame || frame->isAncestorOf(w) || w->isAncestorOf(frame))
                continue;
            // A mayCover entry excuses itself and everything inside it.
            if (std::any_of(mayCover.begin(), mayCover.end(),
                            [w](const QWidget* c) { return c == w || c->isAncestorOf(w); }))
                continue;
            // A control inside another floating frame counts where that frame stands.
            const QRect control(w->mapTo(window, QPoint(0, 0)), w->size());
            EXPECT_FALSE(at.intersects(control))
                << what << " at " << at.x() << ',' << at.y() << ' ' << at.width() << 'x' << at.height() << " covers "
                << w->objectName().toStdString() << " (" << w->metaObject()->className() << ") at " << control.x()
                << ',' << control.y() << ' ' << control.width() << 'x' << control.height();
        }
    }
    // Defined after the test that calls it, since it needs ConditionsWindow and the catalog.
    void expectConditionsEditorFits();
    // A label that wraps shows all its lines.
    void expectLabelWhole(QLabel* label, const char* what)
    {
        ASSERT_NE(label, nullptr) << what;
        // heightForWidth gives the height the wrapped text needs at the label's current width;
        // anything less cuts off lines.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << what;
        EXPECT_TRUE(area()->rect().contains(inArea(label))) << what;
    }

    TestDb t;
    SharedState state;
    ScriptedDialogs dialogs;
    AppSettings settings;
    RecordingOpener opener;
    StateReloader reloader;
    MainWindow window;
};

} // namespace

TEST_P(WindowFitTest, TheSwapFrameStandsBesideTheBoardsWeekAndStaysAboveTheBoard)
{
    // After this call both the class board and the swap window are expected to exist.
    catalog().swap.run();
    ClassBoardWindow* board = catalog().classBoard.window();
    QWidget* swap = catalog().lessonSwap.window();
    ASSERT_NE(board, nullptr);
    expectWhole(swap, "换课");
    // Both rects are in work-area coordinates: the frame's geometry directly and the grid's
    // through inArea.
    EXPECT_FALSE(frameOf(swap)->geometry().intersects(inArea(board->weekGrid())))
        << "the swap frame covers the board's week grid";
    for (const QString& button : {u"Command13"_s, u"Command9"_s, u"Command11"_s, u"Command7"_s})
        expectReachable(swap->findChild<QPushButton*>(button), "换课 button");
    // A Shift-click on the board makes the board the active window; the frame stays in front.
    window.mdiArea()->setActiveSubWindow(frameOf(board));
    QApplication::processEvents();
    // childAt returns the topmost widget at the frame's centre, which must be the frame or
    // something inside it.
    const QWidget* atCentre = area()->childAt(frameOf(swap)->geometry().center());
    EXPECT_TRUE(atCentre && (atCentre == frameOf(swap) || frameOf(swap)->isAncestorOf(atCentre)))
        << "the swap frame dropped behind the board";
    // Asked for again from the board's own 换课 entry, it comes back to the same place.
    const QRect placed = frameOf(swap)->geometry();
    // Moving the frame away first means the equality below can only hold if reopening puts it back
    // where it was placed.
    frameOf(swap)->move(0, 0);
    window.openRequestedWindow(WindowKind::LessonSwap);
    QApplication::processEvents();
    EXPECT_EQ(frameOf(swap)->geometry(), placed);
}

TEST_P(WindowFitTest, WindowsOpenedOverOthersStandWholeInTheWorkArea)
{
    // The board is opened first so that the records window opens over another window.
    catalog().classBoard.open();
    catalog().substitutionRecords.open();
    QWidget* records = catalog().substitutionRecords.window();
    expectWhole(records, "代课换课记录统计");
    for (const QString& grid : {u"DataGrid1"_s, u"DataGrid2"_s})
        expectReachable(records->findChild<QTableView*>(grid), "代课换课记录统计 grid");

    catalog().timetableNotice.open();
    catalog().changeNotice.open();
    // Both notice windows carry buttons of the same names, so one loop checks both.
    for (QWidget* drafts : {static_cast<QWidget*>(catalog().timetableNotice.window()),
                            static_cast<QWidget*>(catalog().changeNotice.window())}) {
        expectWhole(drafts, "短信");
        for (const QString& button : {u"CmdAdd"_s, u"CmdAutoSend"_s, u"Command1"_s})
            expectReachable(drafts->findChild<QPushButton*>(button), "短信 button");
    }

    catalog().combinedPrint.open();
    QWidget* print = catalog().combinedPrint.window();
    expectWhole(print, "打印组合课表");
    for (const QString& button : {u"CmdPrintDY"_s, u"CmdPrintZD"_s})
        expectReachable(print->findChild<QPushButton*>(button), "打 印");
}

// Every control of 排课条件 shows in the work area without scrolling, in either kind of
// condition, for a five-day and a seven-day week; the conditions list takes the height that is
// left and still shows several rows.
TEST_P(WindowFitTest, TheConditionsEditorShowsEveryControlWithoutScrolling)
{
    // Both day counts are checked at each screen size in one test.
    for (const int days : {5, 7}) {
        SCOPED_TRACE(days);
        t.exec(u"UPDATE 参数 SET 每周天数 = ?"_s, {days});
        // The announcement makes the reloader refresh the state; the assertion on the next line
        // confirms the new day count arrived.
        t.notifier.announce(DataChange{{Tables::Parameters}, {}, {}, nullptr});
        ASSERT_EQ(state.DaysPerWeek, days);
        expectConditionsEditorFits();
        // Closed so the next pass opens the editor again under the new day count.
        catalog().conditions.window()->close();
        QApplication::processEvents();
    }
}

void WindowFitTest::expectConditionsEditorFits()
{
    catalog().conditions.open();
    ConditionsWindow* w = catalog().conditions.window();
    expectWhole(w, "排课条件");
    const QStringList buttons{u"Command3"_s, u"Command1"_s, u"Command2"_s, u"CmdDEL"_s, u"CmdRShow"_s,
                              u"CmdSave"_s, u"Command4"_s, u"Command5"_s, u"Command6"_s};
    for (const QString& kind : {u"Option1"_s, u"Option2"_s}) {
        // Each radio button switches the editor to one kind of condition, and the controls are
        // checked under each.
        w->findChild<QRadioButton*>(kind)->click();
        QApplication::processEvents();
        SCOPED_TRACE(kind.toStdString());
        for (const QString& name : buttons + QStringList{u"Option1"_s, u"Option2"_s})
            expectReachable(w->findChild<QAbstractButton*>(name), name.toStdString().c_str());
        // The lists shown differ by kind: Lstkc and LstBJ for Option1, LstJS for Option2.
        const QStringList lists = kind == u"Option1"_s ? QStringList{u"Lstkc"_s, u"LstBJ"_s} : QStringList{u"LstJS"_s};
        for (const QString& name : lists)
            expectReachable(w->findChild<QListWidget*>(name), name.toStdString().c_str());
        expectReachable(w->findChild<QWidget*>(u"Text1"_s), "Text1");
        expectReachable(w->findChild<WeekGridWidget*>(u"PK"_s), "PK");
        // Labels 6 to 12 carry the editor's hints and must show every wrapped line.
        for (int n = 6; n <= 12; ++n)
            expectLabelWhole(w->findChild<QLabel*>(u"Label%1"_s.arg(n)), "排课条件 hint");
    }
    auto* list = w->findChild<QTableView*>(u"DataGrid1"_s);
    expectReachable(list, "DataGrid1");
    // At least four rows of the default height must fit in the list's viewport.
    EXPECT_GE(list->viewport()->height(), 4 * list->verticalHeader()->defaultSectionSize());
    // Every button of the window but those of the name panel, which shows only when asked for.
    const QWidget* namePanel = w->findChild<QWidget*>(u"Frame2"_s);
    QList<QAbstractButton*> all;
    for (QAbstractButton* b : w->findChildren<QPushButton*>())
        all << b;
    for (QAbstractButton* b : w->findChildren<QRadioButton*>())
        all << b;
    int shown = 0;
    for (QAbstractButton* b : all) {
        if (namePanel->isAncestorOf(b))
            continue;
        expectReachable(b, b->objectName().toStdString().c_str());
        ++shown;
    }
    // Counts every push and radio button outside Frame2, hidden or not, so this holds only with
    // exactly the nine named buttons plus the two radios.
    EXPECT_EQ(shown, buttons.size() + 2);
}

TEST_P(WindowFitTest, TheTeacherBoardFitsAndItsReferenceGridAndClassListRead)
{
    catalog().teacherBoard.open();
    TeacherBoardWindow* board = catalog().teacherBoard.window();
    expectWhole(board, "教师模式");
    auto* teachers = board->findChild<QListWidget*>(u"LstJS"_s);
    ASSERT_GT(teachers->count(), 1);
    // Row 1 is picked and selectTeacher is called directly, so the reference grid and class list
    // are filled before they are measured.
    teachers->setCurrentRow(1);
    board->selectTeacher();
    QApplication::processEvents();
    expectColumnsReadable(board->findChild<QTableView*>(u"DataGrid1"_s), "教师模式 DataGrid1");
    auto* classes = board->findChild<QListWidget*>(u"List1"_s);
    expectNamesWhole(classes, "教师模式 List1");
    // Names side by side stand apart: each ends well before the next one on its line begins.
    for (int i = 0; i + 1 < classes->count(); ++i) {
        const QRect at = classes->visualItemRect(classes->item(i)), next = classes->visualItemRect(classes->item(i + 1));
        // Only neighbours on the same line are compared; an item that wraps to a new line starts a
        // fresh comparison.
        if (next.top() != at.top())
            continue;
        // The distance between the two left edges must exceed the first name's width by at least 6
        // pixels.
        EXPECT_GE(next.left() - at.left(), classes->fontMetrics().horizontalAdvance(classes->item(i)->text()) + 6)
            << classes->item(i)->text().toStdString();
    }
    // The unit labels are those named LK followed by digits.
    const QList<QLabel*> units = board->findChildren<QLabel*>(QRegularExpression(u"^LK\\d+$"_s));
    ASSERT_FALSE(units.isEmpty());
    for (const QLabel* unit : units) {
        EXPECT_GE(unit->width(), unit->fontMetrics().horizontalAdvance(unit->text())) << unit->text().toStdString();
        EXPECT_TRUE(area()->rect().contains(inArea(unit))) << unit->text().toStdString();
    }
}

TEST_P(WindowFitTest, TheWholeSchoolBoardShowsEveryUnitOfAClassWholeAndTheDialogsHeadingsApart)
{
    catalog().wholeSchoolBoard.open();
    WholeSchoolBoardWindow* board = catalog().wholeSchoolBoard.window();
    expectWhole(board, "全校模式");
    // Selecting the first row fills the unit labels for that class.
    board->selectRow(0);
    QApplication::processEvents();
    QList<QLabel*> units;
    for (QLabel* l : board->findChildren<QLabel*>(QRegularExpression(u"^LK\\d+$"_s)))
        if (l->isVisible())
            units << l;
    // Every class has all 11 courses, so exactly 11 unit labels should be visible.
    ASSERT_EQ(units.size(), kCourses.size());
    for (const QLabel* unit : units) {
        EXPECT_GE(unit->width(), unit->fontMetrics().horizontalAdvance(unit->text())) << unit->text().toStdString();
        EXPECT_TRUE(area()->rect().contains(inArea(unit))) << unit->text().toStdString();
    }

    // The mnuLTK entry is expected to open the board's slot dialog.
    board->findChild<QAction*>(u"mnuLTK"_s)->trigger();
    SlotBatchDialog* dialog = board->slotDialog();
    ASSERT_NE(dialog, nullptr);
    QApplication::processEvents();
    auto* grid = dialog->findChild<QTableWidget*>(u"PK"_s);
    for (int d = 0; d < grid->columnCount(); ++d) {
        const QString heading = grid->horizontalHeaderItem(d)->text();
        // Each day heading must fit with at least 8 pixels to spare.
        EXPECT_GE(grid->columnWidth(d), grid->horizontalHeader()->fontMetrics().horizontalAdvance(heading) + 8)
            << heading.toStdString();
    }
    dialog->close();
}

TEST_P(WindowFitTest, TheLayeringWindowStandsWholeWithItsHintAndItsPreparationFrame)
{
    catalog().layering.open();
    LayeringWindow* w = catalog().layering.window();
    expectWhole(w, "语数英分层");
    for (const QString& b : {u"Command1"_s, u"Command2"_s, u"Command11"_s, u"Command10"_s, u"Command4"_s,
                             u"Command7"_s, u"Command5"_s, u"Command6"_s, u"Command9"_s})
        expectReachable(w->findChild<QPushButton*>(b), "语数英分层 button");
    expectLabelWhole(w->findChild<QLabel*>(u"Label16"_s), "语数英分层 Label16");
    expectLabelWhole(w->findChild<QLabel*>(u"Label14"_s), "语数英分层 Label14");
    // Command1 shows Frame1; DataGrid1 is the only control it may cover.
    w->findChild<QPushButton*>(u"Command1"_s)->click();
    // The preparation is read over the student grid it prepares.
    expectCoversNothingNeeded(w->findChild<QGroupBox*>(u"Frame1"_s), w, "导入前准备",
                              {w->findChild<QTableView*>(u"DataGrid1"_s)});
}

TEST_P(WindowFitTest, TheChooseThreeFramesStandBesideThePlanningGridAndNowhereElse)
{
    // The three choice strings cycle, giving 10 students each; student numbers run from 20260001
    // and the tutor class is n % 3 + 1.
    const QString choices[] = {u"/物理/化学/生物/"_s, u"/历史/地理/政治/"_s, u"/物理/地理/政治/"_s};
    for (int n = 0; n < 30; ++n)
        t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 选课回信, 导师班) VALUES (?, ?, ?, ?)"_s,
               {QString::number(20260001 + n), QString(u"学生"_s + QString::number(n)), choices[n % 3],
                QString::number(n % 3 + 1)});
    catalog().sixChooseThree.open();
    ChooseThreeWindow* w = catalog().sixChooseThree.window();
    expectWhole(w, "6选3");
    const ChooseThreeControls& c = w->controls();
    // The statistics grid shows every subject column, 政治 last, without scrolling.
    c.countCombinations->click();
    QApplication::processEvents();
    int columns = 0;
    for (int k = 0; k < c.combinationGrid->columnCount(); ++k)
        columns += c.combinationGrid->columnWidth(k);
    // The sum of all column widths must not exceed the viewport width, so no horizontal scroll bar
    // is needed.
    EXPECT_LE(columns, c.combinationGrid->viewport()->width());
    // Over the other pages the frames hide nothing: they do not show there.
    for (QWidget* page : {static_cast<QWidget*>(c.statisticsPage), static_cast<QWidget*>(c.divisionPage),
                          static_cast<QWidget*>(c.handOverPage)}) {
        // The frames must be hidden on every page but the planning page.
        c.tabs->setCurrentWidget(page);
        QApplication::processEvents();
        EXPECT_FALSE(c.planningBasis->isVisible()) << page->objectName().toStdString();
        EXPECT_FALSE(c.exclusionFrame->isVisible()) << page->objectName().toStdString();
    }
    c.tabs->setCurrentWidget(c.planningPage);
    expectCoversNothingNeeded(c.planningBasis, w, "走班规划依据");
    // Command8 shows the exclusion frame; both frames are then checked again with each other on
    // screen.
    w->findChild<QPushButton*>(u"Command8"_s)->click();
    expectCoversNothingNeeded(c.exclusionFrame, w, "走班互斥条件");
    expectCoversNothingNeeded(c.planningBasis, w, "走班规划依据 beside 走班互斥条件");
    // Each list of the basis shows a line of three subjects whole.
    for (const QString& name : {u"List3"_s, u"List4"_s, u"List5"_s}) {
        auto* list = c.planningBasis->findChild<QListWidget*>(name);
        ASSERT_NE(list, nullptr);
        // The widest line checked is a three-subject string.
        EXPECT_GE(list->viewport()->width(), list->fontMetrics().horizontalAdvance(u"/物理/历史/政治/"_s))
            << name.toStdString();
    }
    // The frames come back with the page, where they were left.
    c.tabs->setCurrentWidget(c.divisionPage);
    // Leaving the planning page and coming back must show both frames again without any further
    // click.
    c.tabs->setCurrentWidget(c.planningPage);
    EXPECT_TRUE(c.planningBasis->isVisible());
    EXPECT_TRUE(c.exclusionFrame->isVisible());
}

TEST_P(WindowFitTest, ThePlanWindowsFramesLeaveItsButtonsFreeAndStayInside)
{
    catalog().unitPlan.open();
    UnitPlanWindow* w = catalog().unitPlan.window();
    ASSERT_NE(w, nullptr);
    // A window of its own beside the main window: within the screen under its title bar.
    EXPECT_LE(w->width(), 1366);
    EXPECT_LE(w->height(), 768 - 30 - 33);
    EXPECT_GE(w->width(), w->minimumSizeHint().width());
    EXPECT_GE(w->height(), w->minimumSizeHint().height());
    const PlanWindowControls& c = w->controls();
    for (QPushButton* b : {c.planMovingRooms, c.planAcademicRooms}) {
        // The cancel answer is queued before the click, so the input the button asks for is
        // cancelled, and the room planner is still expected to show.
        dialogs.answerInputCancel();
        b->click();
        // It covers the choice table, which room planning does not use, and nothing else.
        expectCoversNothingNeeded(c.roomPlanner, w, b->text().toStdString().c_str(), {c.choiceGrid, c.choiceTools});
        // Hidden before the next button so that each button's frame is checked on its own.
        c.roomPlanner->hide();
    }
    c.showDivision->click();
    QApplication::processEvents();
    QWidget* division = c.divisionFrame;
    ASSERT_TRUE(division->isVisible());
    EXPECT_TRUE(w->rect().contains(division->geometry()));
    // Its grid ends inside the window, so its last rows and scroll bar can be reached.
    EXPECT_TRUE(w->rect().contains(QRect(c.processGrid->mapTo(w, QPoint(0, 0)), c.processGrid->size())));
}

TEST_P(WindowFitTest, TheOtherReformWindowsStandWholeInTheWorkArea)
{
    // Each reform window is opened in turn and checked on its own.
    catalog().sevenChooseThree.open();
    expectWhole(catalog().sevenChooseThree.window(), "7选3");
    catalog().students.open();
    expectWhole(catalog().students.window(), "选课学生");
    catalog().choiceAdjustment.open();
    expectWhole(catalog().choiceAdjustment.window(), "学生选课志愿调整");
    catalog().choiceNotice.open();
    expectWhole(catalog().choiceNotice.window(), "选课通知");
    catalog().rollCall.open();
    expectWhole(catalog().rollCall.window(), "走班点名册考勤表");
}

TEST_P(WindowFitTest, TheMasterImportFrameStandsWhole)
{
    // Its four main buttons must be reachable in the work area.
    catalog().masterImport.open();
    QWidget* frame = catalog().masterImport.window();
    expectWhole(frame, "按外部文件抄排课表");
    for (const QString& b : {u"Command22"_s, u"Command25"_s, u"cmdTwoRow"_s, u"Command23"_s})
        expectReachable(frame->findChild<QPushButton*>(b), "按外部文件抄排课表 button");
}

// Runs every WindowFitTest once for each of the two sizes in kScreens.
INSTANTIATE_TEST_SUITE_P(Screen1366x768, WindowFitTest, ::testing::ValuesIn(kScreens));
