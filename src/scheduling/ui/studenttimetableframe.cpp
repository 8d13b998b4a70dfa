/*
 * A read-only view of the stored student timetable rows. It shows every row or only those matching
 * one name or number. showRows does all the reading: it queries storage, fills the model, updates
 * the row count and then checks whether the stored week is stale. reload and the show-all button
 * read every row, while showNamedStudent reads by the trimmed key. markFirstPeriods uses row
 * selection as highlight bars by selecting each row whose period is 1.
 */
#include "scheduling/ui/studenttimetableframe.h"

#include "core/helpers.h"
#include "core/periodnumber.h"
#include "platform/dialogs.h"
#include "scheduling/classtimetablemodel.h"
#include "timetable/studenttimetablestorage.h"
#include "widgets/named.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>

using namespace Qt::StringLiterals;

StudentTimetableFrame::StudentTimetableFrame(const AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    auto* grid = new QGridLayout(this);
    m_model = new ClassTimetableModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(u"DataGrid2"_s);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Whole rows with multi-selection let one selection hold many separate rows, which
    // markFirstPeriods relies on. A click toggles a single row.
    m_grid->setSelectionMode(QAbstractItemView::MultiSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_name = new QLineEdit(this);
    m_name->setObjectName(u"Text1"_s);
    m_count = new QLabel(this);
    m_count->setObjectName(u"Label2"_s);
    m_hint = new QLabel(this);
    m_hint->setObjectName(u"LabelStale"_s);
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(u"color: #b00000;"_s);
    // The hint stays hidden until checkWeek finds that the stored week differs from the current
    // one.
    m_hint->hide();
    QPushButton* one = Widgets::button(u"显示该生"_s, u"Command5"_s, this);
    QPushButton* all = Widgets::button(u"显示全部"_s, u"Command7"_s, this);
    QPushButton* bars = Widgets::button(u"方便浏览"_s, u"Command6"_s, this);

    auto* caption = Widgets::label(u"姓名或学号"_s, u"Label3"_s, this);
    // The buddy link moves focus to the name field when the label's shortcut is used.
    caption->setBuddy(m_name);

    grid->addWidget(m_hint, 0, 0, 1, 7);
    grid->addWidget(m_grid, 1, 0, 1, 7);
    grid->addWidget(caption, 2, 0);
    grid->addWidget(m_name, 2, 1);
    grid->addWidget(one, 2, 2);
    grid->addWidget(all, 2, 3);
    grid->addWidget(bars, 2, 4);
    grid->addWidget(m_count, 2, 5);
    grid->setColumnStretch(6, 1);

    connect(one, &QPushButton::clicked, this, &StudentTimetableFrame::showNamedStudent);
    connect(all, &QPushButton::clicked, this, &StudentTimetableFrame::showAllStudents);
    connect(bars, &QPushButton::clicked, this, &StudentTimetableFrame::markFirstPeriods);
}

void StudentTimetableFrame::reload()
{
    showRows(std::nullopt);
}

void StudentTimetableFrame::showNamedStudent()
{
    // The test is on the untrimmed text, so a field holding only spaces passes here and becomes an
    // empty key after trimming.
    if (m_name->text().isEmpty()) {
        m_ctx.dialogs.message(u"姓名栏未输入姓名！"_s);
        return;
    }
    const QString key = m_name->text().trimmed();
    showRows(key);
    // A key that matches nothing leaves the grid empty and says so.
    if (m_model->rowCount() == 0)
        m_ctx.dialogs.message(u"学生课表内没有姓名或学号为“"_s + key + u"”的学生！"_s);
}

void StudentTimetableFrame::showAllStudents()
{
    showRows(std::nullopt);
}

// No name reads every row; a name, even one left empty by trimming, only the rows of that name.
void StudentTimetableFrame::showRows(const std::optional<QString>& name)
{
    const StudentTimetableStorage storage(m_ctx.db);
    // A null name is passed on as an empty, non-null string. A present but empty name still takes
    // the by-name query, never the all-rows one.
    const Result<RowSet> rows = name ? storage.studentTable(name->isNull() ? u""_s : *name) : storage.studentTable();
    if (!rows) {
        // On a failed read, the model and the count keep the rows shown before.
        m_ctx.dialogs.message(rows.error());
        return;
    }
    m_model->setRows(rows.value());
    // The count reads, for example, " 42 行".
    m_count->setText(u" "_s + QString::number(m_model->rowCount()) + u" 行"_s);
    checkWeek();
}

void StudentTimetableFrame::checkWeek()
{
    const auto stale = m_ctx.studentWeek.checkStored(u"此处所示并非学生目前的课表"_s);
    // At most five lines of the difference are shown. Example: with 8 lines, five are listed and
    // then a closing line gives the total of 8.
    m_hint->setText(stale ? u"注意："_s + stale->text + u"\n"_s + stale->lines.mid(0, 5).join(u'\n')
                              + (stale->lines.size() > 5 ? u"\n……共 "_s + QString::number(stale->lines.size()) + u" 条"_s
                                                        : QString())
                          : QString());
    m_hint->setVisible(stale.has_value());
}

QString StudentTimetableFrame::weekHint() const
{
    // Returns an empty text when no stale hint was found.
    return m_hint->text();
}

void StudentTimetableFrame::markFirstPeriods()
{
    m_ctx.dialogs.message(u"将对表格做亮条间隔以方便浏览，可能有闪烁并需要一段时间等待！"_s);
    const int period = StudentTimetableColumns::Period;
    QItemSelection rows;
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (PeriodNumber::periodOf(m_model->index(r, period).data()) == 1)
            rows.select(m_model->index(r, 0), m_model->index(r, m_model->columnCount() - 1));
    // ClearAndSelect replaces any earlier selection, including rows the user toggled by hand.
    m_grid->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void StudentTimetableFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        reload();
}
