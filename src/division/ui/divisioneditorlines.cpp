/*
 * Keeps red QFrame lines laid over the host at the grid, plus a right-button menu that acts on the
 * line last right-pressed. m_selectedLine indexes m_lines from 1, with 0 meaning none. eventFilter
 * sets it before popping the menu, and every menu handler reaches the line through current(). Fine
 * moves are in pixels, and row moves are multiples of the grid's default row height.
 */
#include "division/ui/divisioneditorlines.h"

#include "division/displaylayout.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

constexpr int LineHeight = 2;  // 25 twips
constexpr int FineStep = 1;    // 10 twips

} // namespace

DivisionEditorLines::DivisionEditorLines(QWidget* host, QTableView* grid, Dialogs& dialogs, QAction* gradeSwitch)
    : QObject(host)
    , m_host(host)
    , m_grid(grid)
    , m_dialogs(dialogs)
    , m_gradeSwitch(gradeSwitch)
{
    m_lineMenu = new QMenu(u"line"_s, host);
    m_lineMenu->setObjectName(u"m_lineMenu"_s);
    const auto entry = [this](const QString& caption, const QString& name, auto handler) {
        QAction* a = m_lineMenu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
    };
    entry(u"消除"_s, u"mnudell"_s, [this] {
        if (QFrame* line = current())
            line->hide();
    });
    entry(u"上移"_s, u"mnuZU"_s, [this] { moveByRows(u"上移多少行？"_s, -1); });
    entry(u"下移"_s, u"mnuDowl"_s, [this] { moveByRows(u"下移多少行？"_s, 1); });
    entry(u"微上移"_s, u"mnuWup"_s, [this] { moveCurrent(-FineStep); });
    entry(u"微下移"_s, u"mnuWdown"_s, [this] { moveCurrent(FineStep); });
}

int DivisionEditorLines::rowHeight() const
{
    // The default section size is used, so rows resized one by one are not followed.
    return m_grid->verticalHeader()->defaultSectionSize();
}

void DivisionEditorLines::addLine()
{
    auto* line = new QFrame(m_host);
    // Names count from 1, matching m_selectedLine.
    line->setObjectName(u"Frame3_"_s + QString::number(m_lines.size() + 1));
    line->setStyleSheet(u"background-color: #FF0000;"_s);
    // With the grid at y 40 and rows 30 high, the line's top lands at 69, one pixel above the
    // first row's lower edge, and spans the whole host width.
    line->setGeometry(m_grid->x(), m_grid->y() - 1 + rowHeight(), m_host->width(), LineHeight);
    line->installEventFilter(this);
    m_lines << line;
    line->show();
    line->raise();
}

void DivisionEditorLines::toggleGradeLines()
{
    // The action's own check flipped already when it was triggered from the menu.
    const bool show = m_gradeSwitch->isChecked();
    for (QFrame* line : std::as_const(m_lines)) {
        if (show) {
            line->resize(m_grid->width(), line->height());
            line->show();
            line->raise();
        } else {
            line->hide();
        }
    }
}

void DivisionEditorLines::shiftAll(int rows)
{
    for (QFrame* line : std::as_const(m_lines))
        line->move(line->x(), line->y() + rows * rowHeight());
}

void DivisionEditorLines::gridResized()
{
    for (QFrame* line : std::as_const(m_lines)) {
        line->resize(m_grid->width(), line->height());
        line->setVisible(m_gradeSwitch->isChecked());
        line->raise();
    }
}

bool DivisionEditorLines::eventFilter(QObject* watched, QEvent* event)
{
    // A watched object that is not a line casts to null, gives index -1 and passes through.
    const qsizetype index = m_lines.indexOf(qobject_cast<QFrame*>(watched));
    if (index >= 0 && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::RightButton) {
            m_selectedLine = static_cast<int>(index) + 1;
            m_lineMenu->popup(press->globalPosition().toPoint());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QFrame* DivisionEditorLines::current() const
{
    // value() returns null for an index past the end, so a stale selection does nothing.
    return m_selectedLine > 0 ? m_lines.value(m_selectedLine - 1) : nullptr;
}

void DivisionEditorLines::moveCurrent(int dy)
{
    if (QFrame* line = current())
        line->move(line->x(), line->y() + dy);
}

void DivisionEditorLines::moveByRows(const QString& prompt, int sign)
{
    QFrame* line = current();
    if (!line)
        return;
    // The prompt offers 5. When lineShift gives no value, as on a cancel or unusable text, the
    // line stays put. The shift comes back in pixels, because rowHeight is passed in.
    if (const auto shift = DisplayLayout::lineShift(m_dialogs.input(prompt, {}, u"5"_s), rowHeight()))
        moveCurrent(sign * *shift);
}
