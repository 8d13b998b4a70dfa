/*
 * Builds the combined-timetable window: two source panels on top, and below them the result grid
 * with its lists of saved unit or custom timetables and the replace, combine, save, export and
 * delete buttons. All data passes through one CombinedTimetableBook, which loads the saved
 * timetables, hands out sources and saved results, and saves, adds and removes them. The panels
 * and the result grid only hold texts and marks. The window is either in unit or in custom mode,
 * and resultList() picks the working list by whether the unit list is hidden. Change notices from
 * elsewhere rebuild the lists, reload the book and pick the previously picked entry again.
 */
#include "export/ui/combinedtimetablewindow.h"

#include "core/changenotifier.h"
#include "core/classorder.h"
#include "platform/tables.h"
#include "core/sharedstate.h"
#include "export/combinedtimetableworkbook.h"
#include "export/ui/combinedsourcepanel.h"
#include "platform/dialogs.h"
#include "platform/fileopener.h"
#include "widgets/namedaction.h"
#include "widgets/weekgridwidget.h"
#include "widgets/named.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kGuide =
    u"    操作指引：分别在上方两框的列表内选取所需的课表名，并用鼠标点击其课内所需选取的部分节次使其变为绿色背景（点击行首或列首标题可使整行整列变绿）；再在本框内选取教学单元名称，点击【合并】按钮后将上方两课表的绿色部分课表合并成所需课表。空课表可参与组合：上方一框内课表选取空表并选部分变绿则合并后可消除另一课表的对应部分节次。组合后的课表也可再次进行组合。总之根据需要可任意获得各类单元课表，调课表，换课表，代课表,临时课表，特殊课表等等。组合课表可点【导出EXCEL】文档或在打印窗口打印。组合后的课表可以通过双击单元格进行编辑（编辑后按回车键）保存。"_s;

Week weekOf(const SharedState& state)
{
    return Week{state.DaysPerWeek, state.PeriodsPerDay, state.MorningPeriods};
}

WeekGridWidget::Look resultLook()
{
    WeekGridWidget::Look look;
    look.cell = QSize(104, 24);
    look.columnPitch = 112;
    look.numberWidth = 24;
    look.afternoonGap = 7;
    look.smallestRows = 0.6;
    return look;
}

QStringList entries(const QStringList& names, int last)
{
    QStringList out;
    // Index 0 of a name list is skipped. Entries run from 1 up to last and stop at the list's end,
    // so a count larger than the list adds no empty entries.
    for (int i = 1; i <= last && i < names.size(); ++i)
        out << names[i];
    return out;
}

// The frame's buttons are all of one width.
constexpr int kButtonWidth = 76;

quint32 orDefault(quint32 colour, quint32 fallback)
{
    // A stored colour of 0 counts as unset, and the fallback is used instead.
    return colour != 0 ? colour : fallback;
}

} // namespace

CombinedTimetableWindow::CombinedTimetableWindow(AppContext ctx, QWidget* parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_book(ctx.db, weekOf(ctx.state), &ctx.notifier, this)
{
    setObjectName(u"FrmHB"_s);
    setWindowTitle(u"组合课表"_s);
    auto* bar = new QMenuBar(this);
    bar->setObjectName(u"MenuBar"_s);
    addNamedAction(bar, u"操作指引"_s, u"mnuHelp"_s);
    // The exit entry just closes the window.
    addNamedAction(bar, u"返回"_s, u"mnuExit"_s, [this] { close(); });

    // The book is loaded before the panels are built, so their unit and custom lists and the
    // result lists come from the loaded records. A failed load is reported only once the window is
    // laid out.
    const Result<QStringList> loaded = m_book.load();
    const quint32 free = orDefault(ctx.state.ColorFree, 0xD4D0C8);
    const quint32 mark = orDefault(ctx.state.ColorRelated, 0xFF00);
    m_left = new CombinedSourcePanel({u"Frame1"_s, u"PK"_s, u"LstBJ"_s, u"LstDY"_s, u"LstJS"_s, u"LstH"_s}, m_book,
                                     ctx.dialogs, free, mark, this);
    m_right = new CombinedSourcePanel({u"Frame2"_s, u"PK1"_s, u"LstBJ1"_s, u"LstDY1"_s, u"LstJs1"_s, u"LstH1"_s},
                                      m_book, ctx.dialogs, free, mark, this);
    showClassesAndTeachers();
    for (CombinedSourcePanel* panel : {m_left, m_right})
        panel->refreshBookLists();

    auto* sources = new QHBoxLayout;
    sources->addWidget(m_left);
    sources->addWidget(m_right);
    sources->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    // The sources keep their full height; the result grid gives way on a short screen.
    layout->addLayout(sources, 0);
    layout->addWidget(buildResultPanel(), 1);

    // The window opens in unit mode, and this call also sets the title, replacing the one set
    // above.
    setUnitMode(true);
    connect(&ctx.notifier, &ChangeNotifier::changed, this, &CombinedTimetableWindow::followChange);
    // The faults of the loaded records are listed only after the whole window is built.
    if (!loaded)
        ctx.dialogs.message(loaded.error());
    else
        showFaults(*loaded);
}

QWidget* CombinedTimetableWindow::buildResultPanel()
{
    auto* frame = new QWidget(this);
    frame->setObjectName(u"Frame3"_s);
    m_newNameLabel = new QLabel(u"请输入新表名称后按回车键："_s, frame);
    m_newNameLabel->setObjectName(u"Label3"_s);
    m_newName = new QLineEdit(frame);
    m_newName->setObjectName(u"Text1"_s);
    m_newName->setFixedWidth(150);
    // The result lists are filled here from the already loaded book; followChange and
    // refreshCustomLists refill them later.
    m_units = columnList(u"LstBJ2"_s, 2, 150, frame);
    m_units->addItems(m_book.names(CombinedKind::Unit));
    m_customs = columnList(u"LstZD"_s, 1, 150, frame);
    m_customs->addItems(m_book.names(CombinedKind::Custom));
    auto* lists = new QVBoxLayout;
    lists->addWidget(m_newNameLabel);
    lists->addWidget(m_newName);
    lists->addWidget(m_units, 1);
    lists->addWidget(m_customs, 1);

    m_result = new WeekGridWidget(resultLook(), frame);
    m_result->setObjectName(u"PK2"_s);
    m_result->setWeek(m_book.week(), orDefault(m_ctx.state.ColorFree, 0xD4D0C8));
    // The cell editor is a child of the result grid, so editCell can move it straight to a cell's
    // rectangle in grid coordinates.
    m_editor = new QLineEdit(m_result);
    m_editor->setObjectName(u"TexEdit"_s);
    m_editor->setFixedSize(110, 25);
    m_editor->hide();
    auto* guide = new QLabel(kGuide, frame);
    guide->setObjectName(u"Label1"_s);
    guide->setWordWrap(true);
    auto* middle = new QVBoxLayout;
    middle->addWidget(m_result, 1, Qt::AlignLeft | Qt::AlignTop);

    m_replacement = new QLineEdit(frame);
    m_replacement->setObjectName(u"Text2"_s);
    m_replacement->setFixedWidth(70);
    m_replaced = new QComboBox(frame);
    m_replaced->setObjectName(u"Combo1"_s);
    m_replaced->setEditable(true);
    m_replaced->addItems(m_book.courseNames());
    // No course starts selected, so the course to replace must be picked or typed.
    m_replaced->setCurrentIndex(-1);
    m_replaced->setFixedWidth(80);
    auto* replaceRow = new QHBoxLayout;
    replaceRow->addWidget(m_replacement);
    QPushButton* replace = Widgets::button(u"替  换"_s, u"Command2"_s, frame);
    replace->setFixedWidth(kButtonWidth);
    connect(replace, &QPushButton::clicked, this, [this] { replaceCourse(); });
    replaceRow->addWidget(replace);
    replaceRow->addWidget(m_replaced);
    auto* buttons = new QVBoxLayout;
    buttons->addLayout(replaceRow);
    // Every button made here gets the same width and is centred in the button column. It is also
    // returned, so the delete button can be kept and hidden in unit mode.
    const auto addButton = [&](const QString& text, const QString& name, auto handler) {
        QPushButton* b = Widgets::button(text, name, frame);
        b->setFixedWidth(kButtonWidth);
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b, 0, Qt::AlignHCenter);
        return b;
    };
    addButton(u"组  合"_s, u"Command1"_s, [this] { combine(); });
    addButton(u" 保  存  "_s, u"CmdSave"_s, [this] { save(); });
    addButton(u"导出EXCEL"_s, u"Command3"_s, [this] { exportWorkbook(); });
    m_delete = addButton(u"删  除"_s, u"CmdDEL"_s, [this] { removeCustom(); });
    buttons->addStretch();

    auto* row = new QHBoxLayout;
    row->addLayout(lists);
    row->addLayout(middle);
    row->addLayout(buttons);
    row->addStretch();
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(row, 1);
    layout->addWidget(guide);

    connect(m_newName, &QLineEdit::returnPressed, this, &CombinedTimetableWindow::addCustom);
    connect(m_editor, &QLineEdit::returnPressed, this, &CombinedTimetableWindow::commitEdit);
    connect(m_result, &WeekGridWidget::slotDoubleClicked, this,
            [this](Slot slot) { editCell(m_book.week().index(slot)); });
    for (QListWidget* list : {m_units, m_customs})
        connect(list, &QListWidget::itemClicked, this,
                [this, list](QListWidgetItem* item) { showResult(list->row(item)); });
    return frame;
}

void CombinedTimetableWindow::setUnitMode(bool unitMode)
{
    m_units->setVisible(unitMode);
    // Unit mode shows only the unit list. Custom mode shows the custom list with the new-name
    // field, its label and the delete button.
    for (QWidget* w : std::initializer_list<QWidget*>{m_customs, m_newName, m_newNameLabel, m_delete})
        w->setVisible(!unitMode);
    setWindowTitle(unitMode ? u"组合课表-教学单元"_s : u"组合课表-自定义"_s);
}

bool CombinedTimetableWindow::unitMode() const
{
    // isHidden reads the explicit visibility, so the mode is right even before the window itself
    // is shown, when isVisible would be false.
    return !m_units->isHidden();
}

QListWidget* CombinedTimetableWindow::resultList() const
{
    return unitMode() ? m_units : m_customs;
}

void CombinedTimetableWindow::setResultTexts(const QStringList& texts)
{
    // Only the first texts.size() cells are written; any cell beyond keeps its old text.
    for (int i = 0; i < texts.size(); ++i)
        m_result->setCellText(i, texts[i]);
}

void CombinedTimetableWindow::showFaults(const QStringList& faults)
{
    if (!faults.isEmpty())
        m_ctx.dialogs.listMessage(m_book.faultHeading(), faults);
}

void CombinedTimetableWindow::showResult(int position)
{
    const Result<CombinedTimetableBook::Source> saved = m_book.savedSource(kind(), position);
    if (!saved) {
        m_ctx.dialogs.message(saved.error());
        return;
    }
    setResultTexts(saved->texts);
    // Nothing of a faulty timetable is shown, and with no entry picked no save can write over it.
    if (!saved->faults.isEmpty())
        resultList()->setCurrentRow(-1);
    showFaults(saved->faults);
}

void CombinedTimetableWindow::combine()
{
    // The book's rules decide, from the mode, the result list's size and its picked row, whether a
    // combination may start; a refusal stops before anything changes.
    if (const QString refusal = CombineRules::combineRefusal(kind(), resultList()->count(), resultList()->currentRow());
        !refusal.isEmpty()) {
        m_ctx.dialogs.message(refusal);
        return;
    }
    const MarkedSource left = m_left->marked();
    const MarkedSource right = m_right->marked();
    QSet<int> joined;
    // Each slot marked in both panels is asked about one at a time, and only the slots answered
    // yes are passed to combine as joined.
    for (int cell : CombineRules::bothMarked(left, right))
        if (m_ctx.dialogs.askYesNo(CombineRules::samePositionQuestion(m_book.week().slotAt(cell), kind())))
            joined.insert(cell);
    // The combination builds on the current result texts, so a combined timetable can be combined
    // again.
    setResultTexts(CombineRules::combine(m_result->model().texts(), left, right, joined));
}

void CombinedTimetableWindow::replaceCourse()
{
    const QString replacement = m_replacement->text();
    const QString replaced = m_replaced->currentText();
    if (const QString refusal = CombineRules::replaceRefusal(replacement, replaced); !refusal.isEmpty()) {
        m_ctx.dialogs.message(refusal);
        return;
    }
    // The replacement runs over the grid's current texts, unsaved edits included, not over the
    // saved timetable.
    setResultTexts(CombineRules::replace(m_result->model().texts(), replaced, replacement));
}

void CombinedTimetableWindow::editCell(int index)
{
    // An index outside the week's slots is ignored, and the editor stays as it was.
    if (index < 0 || index >= m_book.week().slotCount())
        return;
    m_editedCell = index;
    // The editor is placed over the cell and starts with the cell's text. The new text reaches the
    // grid only when Enter is pressed.
    m_editor->move(m_result->cellRect(index).topLeft());
    m_editor->setText(m_result->cellText(index));
    m_editor->show();
    m_editor->setFocus();
}

void CombinedTimetableWindow::commitEdit()
{
    // A negative index means no cell has been opened for editing, so nothing is written.
    if (m_editedCell < 0)
        return;
    m_result->setCellText(m_editedCell, m_editor->text());
    m_editor->hide();
}

void CombinedTimetableWindow::save()
{
    // The grid texts as they stand are saved to the entry picked in the visible list; the book
    // decides what a row of -1 means.
    const Status saved = m_book.save(kind(), resultList()->currentRow(), m_result->model().texts());
    m_ctx.dialogs.message(saved ? u"已保存。"_s : saved.error());
}

void CombinedTimetableWindow::showClassesAndTeachers()
{
    const SharedState& s = m_ctx.state;
    // In counting order, as every board and picker lists them.
    QStringList classes = entries(s.ClassNames, std::min(s.ClassCount, 150));
    ClassOrder::sort(classes);
    // Every named teacher entry, however many the count says.
    const QStringList teachers =
        s.TeacherCount > 0 ? entries(s.TeacherNames, static_cast<int>(s.TeacherNames.size()) - 1) : QStringList();
    for (CombinedSourcePanel* panel : {m_left, m_right})
        panel->setClassesAndTeachers(classes, teachers);
}

void CombinedTimetableWindow::followChange(const DataChange& change)
{
    // The class and teacher lists are the shared state's, read again before this notice (a plan
    // cleared or restored whole has other classes and teachers, or none).
    if (change.touches(Tables::Teachers) || change.touches(Tables::Division))
        showClassesAndTeachers();
    // Class and teacher lists are rebuilt before this check, even for a notice this window raised
    // itself. Notices from this window, or ones that touch none of the unit plan, unit or custom
    // timetables or courses, stop here without reloading the book.
    if (change.origin == this
        || !(change.touches(Tables::UnitPlan) || change.touches(Tables::UnitTimetable) || change.touches(Tables::CustomTimetable)
             || change.touches(Tables::Courses)))
        return;
    const QListWidget* picked = resultList();
    // The picked entry is remembered by its text, because the lists are rebuilt and rows may
    // shift.
    const QString pickedName = picked->currentItem() ? picked->currentItem()->text() : QString();
    const Result<QStringList> loaded = m_book.load();
    if (!loaded) {
        m_ctx.dialogs.message(loaded.error());
        return;
    }
    m_units->clear();
    m_units->addItems(m_book.names(CombinedKind::Unit));
    refreshCustomLists();
    if (pickedName.isEmpty())
        return;
    QListWidget* list = resultList();
    // The search runs in the list of the current mode, and the first exact match is picked again.
    const QList<QListWidgetItem*> same = list->findItems(pickedName, Qt::MatchExactly);
    if (!same.isEmpty()) {
        list->setCurrentItem(same.first());
        return;
    }
    // A name no longer present is reported as gone, with its blanks trimmed.
    m_ctx.dialogs.message(CombinedTimetableBook::goneNotice(kind(), pickedName.trimmed()));
}

void CombinedTimetableWindow::refreshCustomLists()
{
    m_customs->clear();
    m_customs->addItems(m_book.names(CombinedKind::Custom));
    // The panels' unit and custom lists are refreshed together with the window's custom list, so
    // all of them show the same book state.
    m_left->refreshBookLists();
    m_right->refreshBookLists();
}

void CombinedTimetableWindow::removeCustom()
{
    const int position = m_customs->currentRow();
    if (const QString refusal = CombinedTimetableBook::removeRefusal(position); !refusal.isEmpty()) {
        m_ctx.dialogs.message(refusal);
        return;
    }
    if (!m_ctx.dialogs.askYesNo(CombinedTimetableBook::removeQuestion(m_customs->item(position)->text())))
        return;
    const Status removed = m_book.removeCustom(position);
    // The lists are refilled even when removal fails, so they show what the book holds either way.
    refreshCustomLists();
    if (!removed)
        m_ctx.dialogs.message(removed.error());
}

void CombinedTimetableWindow::addCustom()
{
    const Status added = m_book.addCustom(m_newName->text());
    if (!added) {
        m_ctx.dialogs.message(added.error());
        return;
    }
    // On success every custom list, the panels' lists included, is refilled.
    refreshCustomLists();
}

void CombinedTimetableWindow::exportWorkbook()
{
    if (unitMode()) {
        // In unit mode the unit records are read again before export, and a failed read stops the
        // export before any file is chosen.
        const Result<QStringList> reloaded = m_book.reloadUnits();
        if (!reloaded) {
            m_ctx.dialogs.message(reloaded.error());
            return;
        }
    }
    // A timetable the export cannot write whole is not written in part.
    if (const QStringList faults = m_book.recordFaults(kind()); !faults.isEmpty()) {
        showFaults(faults);
        return;
    }
    // The default file name sits in the application folder and depends on the mode; an empty path
    // ends the export without writing.
    const QString path = m_ctx.dialogs.workbookFileName(
        u"导出组合课表"_s, m_ctx.state.AppFolder + (unitMode() ? u"单元课表.xlsx"_s : u"自定义课表.xlsx"_s));
    if (path.isEmpty())
        return;
    QVector<TimetableRecord> records = m_book.records(kind());
    records.removeLast();   // the spare record
    const CombinedTimetableWorkbook workbook(m_book.week(), CombinedTimetableWorkbook::bellTimesOf(m_ctx.state), kind(),
                                             records);
    // A failed write adds a hint about an open or unwritable file to the error. Only a file that
    // was written is opened.
    if (const Status written = workbook.write(path); !written) {
        m_ctx.dialogs.message(written.error() + u"\n请确认该文件没有在其他程序中打开，并且所在位置可以写入。"_s);
        return;
    }
    m_ctx.opener.open(path);
}
