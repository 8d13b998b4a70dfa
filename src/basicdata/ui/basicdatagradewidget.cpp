/*
 * Builds the grade frame: a text box and add button over the grade grid, then buttons for the
 * default grades, deletion and renaming, and a note on grade names. Each button forwards to
 * BasicDataActions, which asks the questions and shows the messages. The widget itself only
 * supplies the typed text or the grid's rows, and moves the grid's current row after an add. The
 * rename button is shown only when the actions were given a renaming.
 */
#include "basicdata/ui/basicdatagradewidget.h"

#include "basicdata/ui/basicdataactions.h"
#include "basicdata/ui/basicdatagridwidget.h"
#include "widgets/named.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

BasicDataGradeWidget::BasicDataGradeWidget(BasicDataActions& data, QWidget* parent)
    : QGroupBox(u"年级名"_s, parent)
    , m_data(data)
    , m_gradeName(new QLineEdit(this))
    , m_grid(new BasicDataGridWidget(u"DGridNJ"_s, this))
{
    setObjectName(u"Frame1"_s);
    m_gradeName->setObjectName(u"Text1"_s);
    // The grid reloads on grade-table changes by other writers; saves and clears announced as
    // data.writer() are left out.
    m_grid->showFollowing(data.grades(), data.notifier(), data.writer(), data.dialogs());

    auto* add = Widgets::button(u"添 加 ▼"_s, u"cmdAddNJ"_s, this);
    auto* defaults = Widgets::button(u"一键添加"_s, u"Command1"_s, this);
    auto* remove = Widgets::button(u"删除所选"_s, u"cmdDelNJ"_s, this);
    auto* rename = Widgets::button(u"改 名"_s, u"cmdRenameNJ"_s, this);
    // Without a renaming, renameGrade would do nothing, so its button is hidden.
    rename->setVisible(data.canRenameGrades());
    connect(add, &QPushButton::clicked, this, &BasicDataGradeWidget::addGrade);
    connect(defaults, &QPushButton::clicked, this, &BasicDataGradeWidget::addUsualGrades);
    connect(remove, &QPushButton::clicked, this, &BasicDataGradeWidget::deleteSelectedGrades);
    connect(rename, &QPushButton::clicked, this, &BasicDataGradeWidget::renameCurrentGrade);

    auto* notes = new QLabel(
        u"重要说明：\n1、年级名统一规定为两个汉字。\n"
        "2、年级名用于开班设课分工表、走班单元计划表、学生选课表内。其中分工表和单元计划表内的“年级”和“班别”名称必须严格对应。\n"
        "3、年级名+班别名 构成学生选课统计表内的班级名"_s,
        this);
    notes->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(defaults);
    buttons->addWidget(remove);
    buttons->addWidget(rename);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_gradeName);
    layout->addWidget(add);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    layout->addWidget(notes);
}

void BasicDataGradeWidget::addGrade()
{
    const int row = m_data.addGrade(m_gradeName->text());
    // A refused grade gives -1, which makeCurrent ignores, so the grid stays where it was.
    m_grid->makeCurrent(row);
    // The next grade is typed into an empty box, not after the one just added.
    if (row >= 0)
        m_gradeName->clear();
}

void BasicDataGradeWidget::addUsualGrades()
{
    m_data.addDefaultGrades();
}

void BasicDataGradeWidget::renameCurrentGrade()
{
    const int row = m_grid->currentIndex().row();
    // With no current cell the row is -1, and an empty name is passed to the rename.
    m_data.renameGrade(row >= 0 ? m_data.grades().text(row, u"年级名"_s) : QString());
}

void BasicDataGradeWidget::deleteSelectedGrades()
{
    // The grid hands over the rows sorted ascending; the delete asks with their count under this
    // title.
    m_data.deleteRows(m_data.grades(), m_grid->selectedRowNumbers(), u"列表编辑"_s);
}
