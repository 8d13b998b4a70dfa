/*
 * Shows one teacher's week above one class's week and reads the school snapshot again into
 * m_school each time a teacher or class is chosen, then paints each side's set list, placed list
 * and cell texts from TimetableQuery's teacher or class view. The cell texts painted last are kept
 * in m_teacherCells and m_classCells, and a click in either week matches against them to mark
 * equal slots in both grids with the hint colour. The cross-check button hands the snapshot to
 * CrossCheck::run, which reports each finding through a callback that shows it on both weeks and
 * asks yes or no. Lists are refilled with their signals blocked, so refilling never triggers a
 * read or a repaint.
 */
#include "scheduling/ui/timetablecompareframe.h"

#include "core/sharedstate.h"
#include "platform/dialogs.h"
#include "scheduling/crosscheck.h"
#include "widgets/weekgridwidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kHint = u"提示：本窗口功能除提供查询外，还可进行课表校验。方法是：点击教师列表获得某教师课表后，再在下方依次选中该教师任教的班级课表后，在教师课表点击有课的单元，此时该门课会同时在上方教师课表和下方对应班级课表的对应单元上出现黄色背景。若上下单元对应的黄色背景内容的课程名一致则说明课表无误！也可使用按钮实现一键自动校验。"_s;

QListWidget* namedList(const QString& name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    return list;
}

// Selecting the last row puts the newest entry in focus; on an empty list the row is -1, which
// leaves no current entry.
void showLines(QListWidget* list, const QStringList& lines)
{
    list->clear();
    list->addItems(lines);
    list->setCurrentRow(list->count() - 1);
}

// Makes the entry of that text the chosen one without running the list's own choice.
void chooseQuietly(QListWidget* list, const QString& text)
{
    // Blocking stops currentTextChanged from reaching the handlers in build(), which would read
    // the database and repaint; when the text is absent, the current entry is left as it was.
    const QSignalBlocker quiet(list);
    const auto items = list->findItems(text, Qt::MatchExactly);
    if (!items.isEmpty())
        list->setCurrentItem(items.first());
}

} // namespace

TimetableCompareFrame::TimetableCompareFrame(const AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    build();
}

void TimetableCompareFrame::build()
{
    auto* grid = new QGridLayout(this);
    m_teachers = namedList(u"LstJS"_s, this);
    m_classes = namedList(u"LstBJ"_s, this);
    for (QListWidget* l : {m_teachers, m_classes})
        l->setFixedWidth(110);
    // Teacher cells are wider than the class cells and centred over the class columns; the
    // columns step by 1.3 teacher cells, the afternoon sits a little lower.
    m_teacherWeek = new WeekGridWidget({QSize(78, 18), 101, 24, 6, 9, 0.6}, this);
    m_teacherWeek->setObjectName(u"jsK"_s);
    m_classWeek = new WeekGridWidget({QSize(62, 18), 101, 32, 6, 9, 0.6}, this);
    m_classWeek->setObjectName(u"PK"_s);
    m_teacherSet = namedList(u"lstShe"_s, this);
    m_teacherPlaced = namedList(u"lstPai"_s, this);
    m_classSet = namedList(u"LtShe"_s, this);
    m_classPlaced = namedList(u"LtPai"_s, this);
    for (QListWidget* l : {m_teacherSet, m_teacherPlaced, m_classSet, m_classPlaced})
        l->setMinimumWidth(130);

    // The hint explains the manual check that the click marking in markSameCells supports.
    auto* hint = new QLabel(kHint, this);
    hint->setObjectName(u"Label1"_s);
    hint->setWordWrap(true);
    m_check = new QPushButton(u"自动校验"_s, this);
    m_check->setObjectName(u"Command4"_s);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"ProgressBar1"_s);
    // The bar stays hidden until runCrossCheck sets its range, and is hidden again when the run
    // ends.
    m_progress->hide();

    grid->addWidget(m_teachers, 0, 0);
    grid->addWidget(m_classes, 1, 0);
    grid->addWidget(m_teacherWeek, 0, 1);
    grid->addWidget(m_classWeek, 1, 1);
    grid->addWidget(m_teacherSet, 0, 2);
    grid->addWidget(m_teacherPlaced, 0, 3);
    grid->addWidget(m_classSet, 1, 2);
    grid->addWidget(m_classPlaced, 1, 3);
    auto* bottom = new QVBoxLayout;
    bottom->addWidget(hint);
    bottom->addWidget(m_progress);
    // The hint and the bar span the first three columns of the bottom row, and the button sits in
    // the fourth; only the weeks' column takes extra width.
    grid->addLayout(bottom, 2, 0, 1, 3);
    grid->addWidget(m_check, 2, 3, Qt::AlignTop);
    grid->setColumnStretch(1, 1);

    // Every choice re-reads the school first; when the read fails the error is shown and the
    // previous view stays painted.
    connect(m_teachers, &QListWidget::currentTextChanged, this, [this](const QString& name) {
        if (readSchool())
            showTeacher(name);
    });
    connect(m_classes, &QListWidget::currentTextChanged, this, [this](const QString& name) {
        if (readSchool())
            showClass(name);
    });
    // The clicked week's own remembered texts are passed, so matching goes by that week's
    // captions, while the marks land on the same slot indices in both grids.
    connect(m_teacherWeek, &WeekGridWidget::cellPressed, this,
            [this](int index) { markSameCells(m_teacherCells, index); });
    connect(m_classWeek, &WeekGridWidget::cellPressed, this, [this](int index) { markSameCells(m_classCells, index); });
    connect(m_check, &QPushButton::clicked, this, &TimetableCompareFrame::runCrossCheck);
}

quint32 TimetableCompareFrame::freeColour() const
{
    return m_ctx.state.ColorFree;
}

bool TimetableCompareFrame::readSchool()
{
    Result<QuerySnapshot> school = TimetableQuery::read(m_ctx.db, TimetableQuery::weekOf(m_ctx.state));
    if (!school) {
        m_ctx.dialogs.message(school.error());
        return false;
    }
    // m_school is replaced only after a successful read, so a failed read keeps the last snapshot
    // for clicks and repaints.
    m_school = school.value();
    return true;
}

void TimetableCompareFrame::reload()
{
    if (!readSchool())
        return;
    // setWeek sizes both grids to the week's slot count and resets every cell to empty text in the
    // free colour.
    m_teacherWeek->setWeek(m_school.week, freeColour());
    m_classWeek->setWeek(m_school.week, freeColour());
    QStringList teachers = m_school.teachers;
    // Blank teacher names are dropped so the list holds no empty entry; the snapshot itself keeps
    // them.
    teachers.removeAll(QString());
    fillNames(m_teachers, teachers);
    fillNames(m_classes, m_school.classList());
    // With no kept choice the name is empty and showTeacher paints nothing, so the week stays
    // blank after setWeek.
    showTeacher(m_teachers->currentItem() ? m_teachers->currentItem()->text() : QString());
    showClass(m_classes->currentItem() ? m_classes->currentItem()->text() : QString());
}

// Refills a list keeping the entry chosen before, when it is still there.
void TimetableCompareFrame::fillNames(QListWidget* list, const QStringList& names)
{
    // The choice is read before clear() discards it; clearing and adding run with signals blocked,
    // because clear() alone would report a text change and start a read.
    const QString chosen = list->currentItem() ? list->currentItem()->text() : QString();
    {
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItems(names);
    }
    chooseQuietly(list, chosen);
}

void TimetableCompareFrame::showTeacher(const QString& teacher)
{
    if (teacher.isEmpty())
        return;
    paintTeacher(TimetableQuery::teacherView(m_school, teacher));
}

void TimetableCompareFrame::showClass(const QString& className)
{
    if (className.isEmpty())
        return;
    paintClass(TimetableQuery::classView(m_school, className));
}

void TimetableCompareFrame::paintTeacher(const TeacherLoad& load)
{
    paintWeek({m_teacherSet, m_teacherPlaced, m_teacherWeek}, load.setLines, load.placedLines, load.cells);
    // These texts are what markSameCells matches against when this week is clicked.
    m_teacherCells = load.cells;
}

void TimetableCompareFrame::paintClass(const ClassLoad& load)
{
    paintWeek({m_classSet, m_classPlaced, m_classWeek}, load.setLines, load.placedLines, load.cells);
    m_classCells = load.cells;
}

void TimetableCompareFrame::paintWeek(const View& view, const QStringList& set, const QStringList& placed,
                                      const QVector<QString>& cells)
{
    showLines(view.set, set);
    showLines(view.placed, placed);
    // setCellText ignores indices past the grid's slot count, so surplus cells are dropped and
    // missing ones keep their old text.
    for (int i = 0; i < cells.size(); ++i)
        view.week->setCellText(i, cells[i]);
    // Repainting resets every background, so marks from an earlier click are lost.
    view.week->setAllColours(freeColour());
}

void TimetableCompareFrame::markSameCells(const QVector<QString>& clickedWeek, int index)
{
    // Both weeks are cleared first so only the latest click shows; e.g. if slots 3 and 10 of the
    // clicked week hold the same text as slot 3, those two slots are coloured in both grids.
    m_teacherWeek->setAllColours(freeColour());
    m_classWeek->setAllColours(freeColour());
    for (int i : TimetableQuery::sameCells(clickedWeek, index)) {
        m_teacherWeek->setCellColour(i, m_ctx.state.ColorHint);
        m_classWeek->setCellColour(i, m_ctx.state.ColorHint);
    }
}

void TimetableCompareFrame::runCrossCheck()
{
    m_ctx.dialogs.message(CrossCheck::Warning);
    if (!readSchool())
        return;
    // The range counts every teacher in the snapshot, including blank names that the list omits.
    m_progress->setRange(0, static_cast<int>(m_school.teachers.size()));
    m_progress->setValue(0);
    m_progress->show();
    // Each finding is shown on both weeks before the question, so the clerk sees what is meant.
    const auto ask = [this](const CrossCheckFinding& finding) {
        // The list entry is chosen without its signal, and the teacher is painted from the
        // snapshot already read for this run.
        chooseQuietly(m_teachers, finding.teacher);
        showTeacher(finding.teacher);
        if (finding.kind == CrossCheckFinding::Kind::Lesson) {
            chooseQuietly(m_classes, finding.className);
            showClass(finding.className);
            // The finding's slot is marked after both weeks are painted, because painting resets
            // every colour.
            m_teacherWeek->setCellColour(finding.cell, m_ctx.state.ColorHint);
            m_classWeek->setCellColour(finding.cell, m_ctx.state.ColorHint);
        }
        // The yes or no answer goes back to CrossCheck::run.
        return m_ctx.dialogs.askYesNo(finding.prompt());
    };
    const bool completed = CrossCheck::run(m_school, ask, [this](int done) { m_progress->setValue(done); });
    m_progress->hide();
    // When the run does not complete, no pass message is shown.
    if (completed)
        m_ctx.dialogs.message(CrossCheck::Passed);
}

void TimetableCompareFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only shows started by the program reload; a spontaneous show from the window system, such as
    // restoring a minimized window, keeps the current view.
    if (!event->spontaneous())
        reload();
}
