/*
 * Builds the teacher frame: name and phone boxes with search and add, the teacher grid, and
 * buttons for import, export, sorting, deletion and the duplicate check. Most of them forward to
 * BasicDataActions or to the teacher model. A combo box lives in the grid's viewport and is laid
 * over a grade cell when the grid emits pickerRequested for the grade column; it writes its text
 * back through the model once focus has left it. The sort button's caption is also its state: it
 * names what the next click does. The picker offers the grades of the last refillGradePicker call.
 */
#include "basicdata/ui/basicdatateacherwidget.h"

#include "basicdata/ui/basicdataactions.h"
#include "basicdata/ui/basicdatagridwidget.h"
#include "platform/dialogs.h"
#include "widgets/named.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString kSortCaption = u"排 序"_s;
const QString kTableOrderCaption = u"原 序"_s;

} // namespace

BasicDataTeacherWidget::BasicDataTeacherWidget(BasicDataActions& data, QWidget* parent)
    : QGroupBox(u"教师名"_s, parent)
    , m_data(data)
    , m_teacherName(new QLineEdit(this))
    , m_phone(new QLineEdit(this))
    , m_grid(new BasicDataGridWidget(u"DataGrid1"_s, this))
    , m_gradePicker(new QComboBox(m_grid->viewport()))
    , m_sort(Widgets::button(kSortCaption, u"Command12"_s, this))
{
    setObjectName(u"Frame2"_s);
    m_teacherName->setObjectName(u"Text2"_s);
    m_phone->setObjectName(u"Text3"_s);
    m_grid->showFollowing(data.teachers(), data.notifier(), data.writer(), data.dialogs());
    // Only a double click on the grade column opens the picker; other columns and typed keys use
    // the cell editor.
    m_grid->setPickerColumn(TeacherModel::GradeColumn);
    connect(m_grid, &BasicDataGridWidget::pickerRequested, this, &BasicDataTeacherWidget::showGradePicker);
    m_gradePicker->setObjectName(u"Combo1"_s);
    m_gradePicker->setEditable(true);
    m_gradePicker->hide();
    // Filters on both the combo and its line edit, so focus leaving either of them is seen.
    m_gradePicker->installEventFilter(this);
    m_gradePicker->lineEdit()->installEventFilter(this);

    auto* find = Widgets::button(u"搜  索"_s, u"CmdFind"_s, this);
    auto* add = Widgets::button(u"添 加 ▼"_s, u"CmdJS"_s, this);
    auto* import = Widgets::button(u"从EXCEL表导入..."_s, u"Command2"_s, this);
    auto* exportList = Widgets::button(u"导出EXCEL..."_s, u"Command7"_s, this);
    auto* removeSelected = Widgets::button(u"删除所选"_s, u"Command3"_s, this);
    auto* removeAll = Widgets::button(u"删除全部"_s, u"Command8"_s, this);
    auto* duplicates = Widgets::button(u"查出多余同名"_s, u"Command9"_s, this);
    connect(find, &QPushButton::clicked, this, &BasicDataTeacherWidget::findTeacher);
    connect(add, &QPushButton::clicked, this, &BasicDataTeacherWidget::addTeacher);
    connect(import, &QPushButton::clicked, this, [this] { m_data.importTeachers(); });
    connect(exportList, &QPushButton::clicked, this, [this] { m_data.exportTeachers(); });
    connect(m_sort, &QPushButton::clicked, this, &BasicDataTeacherWidget::toggleSorting);
    connect(removeSelected, &QPushButton::clicked, this, &BasicDataTeacherWidget::deleteSelectedTeachers);
    connect(removeAll, &QPushButton::clicked, this, &BasicDataTeacherWidget::deleteAllTeachers);
    connect(duplicates, &QPushButton::clicked, this, &BasicDataTeacherWidget::findSurplusDuplicate);

    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(u"姓名"_s, this), 0, 0);
    boxes->addWidget(m_teacherName, 0, 1);
    boxes->addWidget(find, 0, 2);
    boxes->addWidget(new QLabel(u"手机号"_s, this), 1, 0);
    boxes->addWidget(m_phone, 1, 1);
    boxes->addWidget(add, 1, 2);
    auto* buttons = new QGridLayout;
    buttons->addWidget(import, 0, 0);
    buttons->addWidget(exportList, 0, 1);
    buttons->addWidget(m_sort, 0, 2);
    buttons->addWidget(removeSelected, 1, 0);
    buttons->addWidget(removeAll, 1, 1);
    buttons->addWidget(duplicates, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
}

void BasicDataTeacherWidget::refillGradePicker()
{
    // A refilled picker starts with an empty text; a double click takes the cell's text into it
    // only while grades exist.
    m_gradePicker->clear();
    m_gradePicker->addItems(m_data.grades().pickerItems());
    // Without these two steps, adding items would leave the first grade selected and shown.
    m_gradePicker->setCurrentIndex(-1);
    m_gradePicker->setEditText(QString());
}

void BasicDataTeacherWidget::addTeacher()
{
    const int row = m_data.addTeacher(m_teacherName->text(), m_phone->text());
    // A refused teacher gives -1, which makeCurrent ignores.
    m_grid->makeCurrent(row);
    // The next teacher is typed into empty boxes, as the next grade is; a refused name stays to
    // be corrected.
    if (row >= 0) {
        m_teacherName->clear();
        m_phone->clear();
    }
}

void BasicDataTeacherWidget::findTeacher()
{
    // The search replaces the previous selection; rows matching the two boxes become selected, and
    // the last of them becomes current.
    m_grid->clearSelection();
    m_grid->selectRowNumbers(m_data.teachers().search(m_teacherName->text(), m_phone->text()));
}

void BasicDataTeacherWidget::toggleSorting()
{
    // While the caption reads 排 序 a click turns sorting on and the caption becomes 原 序, and the
    // other way round; it changes only when setSorted succeeds, so caption and model agree.
    const bool sort = m_sort->text() == kSortCaption;
    if (const Status s = m_data.teachers().setSorted(sort); !s) {
        m_data.dialogs().message(s.error());
        return;
    }
    m_sort->setText(sort ? kTableOrderCaption : kSortCaption);
}

void BasicDataTeacherWidget::deleteSelectedTeachers()
{
    m_data.deleteRows(m_data.teachers(), m_grid->selectedRowNumbers(), u"输入编辑"_s);
}

void BasicDataTeacherWidget::deleteAllTeachers()
{
    m_data.deleteAllTeachers();
}

void BasicDataTeacherWidget::findSurplusDuplicate()
{
    // The first surplus row is added to whatever is already selected; -1 leaves the grid
    // unchanged.
    if (const int row = m_data.teachers().firstSurplusDuplicate(); row >= 0)
        m_grid->selectRowNumbers({row});
}

void BasicDataTeacherWidget::showGradePicker(const QModelIndex& index)
{
    // The cell becomes current, so the grid shows which teacher is being edited.
    m_grid->setCurrentIndex(index);
    const QRect cell = m_grid->visualRect(index);
    // The picker is at least its own preferred height, so a short row does not squeeze it.
    m_gradePicker->setGeometry(cell.x(), cell.y(), cell.width(), std::max(cell.height(), m_gradePicker->sizeHint().height()));
    m_gradePicker->show();
    m_gradePicker->raise();
    if (m_data.grades().rowCount() > 0)
        m_gradePicker->setCurrentText(index.data().toString());
    // A persistent index keeps pointing at the same cell if rows move before the commit.
    m_pickerCell = index;
    m_gradePicker->setFocus();
}

void BasicDataTeacherWidget::commitGradePicker()
{
    // A hidden picker has nothing to commit, so a second call, such as from a late focus-out, does
    // nothing.
    if (m_gradePicker->isHidden())
        return;
    // The text is written through the model's setData even when unchanged; if the cell's row is
    // gone the index is invalid and the text is dropped.
    if (m_pickerCell.isValid())
        m_data.teachers().setData(m_pickerCell, m_gradePicker->currentText());
    m_pickerCell = QPersistentModelIndex();
    m_gradePicker->hide();
}

bool BasicDataTeacherWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The list of the picker takes the focus while it is open; that is not leaving the picker.
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        // The check waits for the next turn of the event loop, when the focus has settled; focus
        // moving between the combo, its line edit and its open list keeps the picker open.
        QTimer::singleShot(0, this, [this] {
            if (!m_gradePicker->hasFocus() && !m_gradePicker->lineEdit()->hasFocus() && !m_gradePicker->view()->isVisible())
                commitGradePicker();
        });
    }
    return QGroupBox::eventFilter(watched, event);
}
