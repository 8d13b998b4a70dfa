/*
 * Wires the buttons and menu entries of the choice grid to handlers that ask the clerk through the
 * window's dialogs and then act on the replies model. The handlers share the grid's highlighted
 * rows, read through the window, as their input; selecting, filling, copying and deleting all
 * start from it. Each question is asked before anything changes. A Cancel or an empty answer
 * usually ends the handler with nothing done. The window is the QObject parent, so the actions
 * live as long as the window does.
 */
#include "unitplan/ui/choicetableactions.h"

#include "platform/dialogs.h"
#include "selection/replytablemodel.h"
#include "unitplan/choicetabletools.h"
#include "unitplan/ui/unitplanwindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace ChoiceTableTools;

namespace {

const QString kName = u"姓名"_s;
const QString kNumber = u"学号"_s;

void connectButton(QPushButton* button, ChoiceTableActions* actions, void (ChoiceTableActions::*handler)())
{
    QObject::connect(button, &QPushButton::clicked, actions, handler);
    // Each control is enabled only after its handler is connected.
    button->setEnabled(true);
}

void connectEntry(QAction* entry, ChoiceTableActions* actions, void (ChoiceTableActions::*handler)())
{
    QObject::connect(entry, &QAction::triggered, actions, handler);
    entry->setEnabled(true);
}

} // namespace

ChoiceTableActions::ChoiceTableActions(UnitPlanWindow& window)
    : QObject(&window)
    , m_window(window)
    , m_dialogs(window.context().dialogs)
    , m_replies(window.replies())
{
    const PlanWindowControls& c = window.controls();
    connectButton(c.selectReplies, this, &ChoiceTableActions::selectRows);
    connectButton(c.sortReplies, this, &ChoiceTableActions::sortRows);
    connectButton(c.fillReplyColumn, this, &ChoiceTableActions::fillColumn);
    connectButton(c.copyNames, this, &ChoiceTableActions::copyNames);
    connectButton(c.checkSameNames, this, &ChoiceTableActions::checkSameNames);
    connectButton(c.hideReplyColumns, this, &ChoiceTableActions::toggleColumns);
    connectEntry(c.addReplyRow, this, &ChoiceTableActions::addRow);
    connectEntry(c.deleteReplyRows, this, &ChoiceTableActions::deleteRows);
}

QList<int> ChoiceTableActions::selection() const
{
    return m_window.selectedChoiceRows();
}

void ChoiceTableActions::selectRows()
{
    // Nothing is asked when the table is empty.
    if (m_replies.rowCount() == 0)
        return;
    // Yes selects by value and No by 学号 range. The count message appears only when rows were
    // added, even if none matched.
    const bool picked = m_dialogs.askYesNo(selectQuestion()) ? selectByValue() : selectByRange();
    if (picked)
        m_dialogs.message(selectedCountMessage(int(selection().size())));
}

bool ChoiceTableActions::selectByValue()
{
    // The mode is asked before the existing highlight is refused, so the clerk sees the menu first.
    const QString answer = m_dialogs.input(modePrompt()).value_or(QString());
    if (!selection().isEmpty()) {
        m_dialogs.message(alreadySelectedRefusal());
        return false;
    }
    const std::optional<SelectMode> mode = selectMode(answer);
    if (!mode)
        return false;
    QString value;
    // The All mode needs no value; for any other mode, Cancel and an empty value both stop.
    if (*mode != SelectMode::All) {
        value = m_dialogs.input(valuePrompt(*mode)).value_or(QString());
        if (value.isEmpty())
            return false;
    }
    m_window.addToChoiceSelection(matchingRows(*mode, column(m_replies, modeField(*mode)), value));
    return true;
}

bool ChoiceTableActions::selectByRange()
{
    const std::optional<QString> start = m_dialogs.input(rangeStartPrompt());
    // Cancel on the start stops at once; Cancel on the end gives an empty text, which the blank
    // check turns down.
    if (!start)
        return false;
    const QString end = m_dialogs.input(rangeEndPrompt()).value_or(QString());
    if (start->trimmed().isEmpty() || end.trimmed().isEmpty())
        return false;
    m_window.addToChoiceSelection(rangeRows(column(m_replies, kNumber), *start, end));
    return true;
}

void ChoiceTableActions::sortRows()
{
    const QString answer = m_dialogs.input(sortPrompt()).value_or(QString());
    // The typed answer is shown back whether or not it names an order; only an order that
    // sortOrder recognises sorts the rows.
    m_dialogs.message(answer);
    if (const std::optional<QString> order = sortOrder(answer))
        m_dialogs.messageIfFailed(m_replies.sortBy(*order));
}

void ChoiceTableActions::fillColumn()
{
    const QList<int> rows = selection();
    if (rows.isEmpty()) {
        m_dialogs.message(fillNeedsSelection());
        return;
    }
    const QString answer = m_dialogs.input(fillColumnPrompt()).value_or(QString());
    QString field;
    QString valuePromptText = fillValuePrompt();
    // The field is either one that fillField recognises, or a title the clerk types, which must
    // already be one of the model's fields. Any other answer ends the fill.
    if (const std::optional<QString> listed = fillField(answer)) {
        field = *listed;
    } else if (asksForTitle(answer)) {
        field = m_dialogs.input(titlePrompt()).value_or(QString());
        if (field.isEmpty())
            return;
        if (!m_replies.fields().contains(field)) {
            m_dialogs.message(unknownTitleMessage(field));
            return;
        }
        valuePromptText = titleValuePrompt(field);
    } else {
        return;
    }
    const std::optional<QString> value = m_dialogs.input(valuePromptText);
    // Cancel stops here, but an empty value that was typed is still filled once the clerk confirms
    // it.
    if (!value || !m_dialogs.askYesNo(fillQuestion(field, *value)))
        return;
    if (const Status s = fill(m_replies, rows, field, *value); !s)
        m_dialogs.message(s.error());
}

void ChoiceTableActions::copyNames()
{
    const QList<int> rows = selection();
    if (rows.isEmpty()) {
        m_dialogs.message(copyNeedsSelection());
        return;
    }
    QStringList names;
    // Names are taken in the order selection() gives the rows.
    for (const int r : rows)
        names << m_replies.text(r, kName);
    const Result<QString> list = nameList(names);
    if (!list) {
        m_dialogs.message(list.error());
        return;
    }
    // The cursor ends on the last row visited, as after walking the selection.
    m_window.controls().choiceGrid->selectionModel()->setCurrentIndex(m_replies.index(rows.last(), 0),
                                                                      QItemSelectionModel::NoUpdate);
    putOnClipboard(*list);
    m_dialogs.message(copiedMessage(*list));
}

void ChoiceTableActions::checkSameNames()
{
    const SameNames found = findSameNames(column(m_replies, kName));
    // A name containing a slash is reported before anything changes, even the highlight.
    if (found.outcome == SameNames::Outcome::SlashInName) {
        m_dialogs.message(slashNameMessage(found.slashName));
        return;
    }
    if (found.outcome == SameNames::Outcome::NoRows)
        return;
    // The old highlight is cleared before the result is shown, whatever the result.
    m_window.controls().choiceGrid->clearSelection();
    if (found.outcome == SameNames::Outcome::AllDistinct) {
        m_dialogs.message(noSameNamesMessage());
        return;
    }
    if (found.outcome != SameNames::Outcome::Repeated)
        return;
    // The rows are picked in the order shown before the sort; the selection follows them.
    m_window.addToChoiceSelection(found.firstRows);
    m_dialogs.messageIfFailed(m_replies.sortBy(kName));
    m_dialogs.message(repeatedMessage(found));
    putOnClipboard(repeatedList(found));
    m_dialogs.message(repeatedCopiedMessage(found));
}

void ChoiceTableActions::toggleColumns()
{
    QPushButton* button = m_window.controls().hideReplyColumns;
    // The caption decides the direction: while it reads as the hide caption, the columns are
    // hidden and the caption switches to show, and the other way round.
    const bool hide = button->text() == hideColumnsCaption();
    button->setText(hide ? showColumnsCaption() : hideColumnsCaption());
    for (const int c : toggledColumns(m_replies.columnCount()))
        m_window.controls().choiceGrid->setColumnHidden(c, hide);
}

void ChoiceTableActions::addRow()
{
    const Result<int> row = ChoiceTableTools::addRow(m_replies);
    if (!row) {
        m_dialogs.message(row.error());
        return;
    }
    // The new row is the cursor's row, where the clerk types next; the highlighted rows stay.
    QTableView* grid = m_window.controls().choiceGrid;
    const QModelIndex at = m_replies.index(*row, 0);
    // NoUpdate moves the cursor without changing the highlight.
    grid->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    grid->scrollTo(at);
}

void ChoiceTableActions::deleteRows()
{
    QList<int> rows = selection();
    // The question is built from the highlighted count; with no highlight it is replaced by one
    // naming a single row.
    QString question = deleteQuestion(int(rows.size()));
    if (rows.isEmpty()) {
        if (m_replies.rowCount() == 0)
            return;
        // A clicked cell is the row the clerk means when none is selected whole.
        const QModelIndex current = m_window.controls().choiceGrid->currentIndex();
        if (!current.isValid()) {
            m_dialogs.message(pickRowsMessage());
            return;
        }
        rows = {current.row()};
        // The row is shown counted from 1, together with its 学号 and 姓名.
        question = deleteRowQuestion(current.row() + 1, m_replies.text(current.row(), kNumber),
                                     m_replies.text(current.row(), kName));
    }
    if (!m_dialogs.askYesNo(question, deleteTitle()))
        return;
    if (const Status s = m_replies.removeGridRows(rows); !s)
        m_dialogs.message(s.error());
}

void ChoiceTableActions::putOnClipboard(const QString& text)
{
    QClipboard* clipboard = QApplication::clipboard();
    // The clipboard is cleared before the new text is set.
    clipboard->clear();
    clipboard->setText(text);
}
