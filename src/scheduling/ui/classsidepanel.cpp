/*
 * Builds two side lists for the class board, both hidden at first and shown by their toggles. The
 * totals list takes its rows from ClassTotals over the shared state and reports a picked class
 * through totalsClassPicked. The head-teacher list takes its rows from ClassModeBoard. Each name
 * typed in the box goes to the board, which checks it and returns the text for the row. Closing
 * the list hands its edited rows back to the board and emits the list the board builds from them.
 */
#include "scheduling/ui/classsidepanel.h"

#include "core/sharedstate.h"
#include "platform/dialogs.h"
#include "scheduling/classtotals.h"
#include "scheduling/classmodeboard.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ClassSidePanel::ClassSidePanel(const AppContext& ctx, ClassModeBoard& board, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_board(board)
{
    setObjectName(u"ClassSidePanel"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_totals = new QListWidget(this);
    m_totals->setObjectName(u"LstZJS"_s);
    m_totals->setToolTip(u"仅显示班级总节数，不做选班使用。"_s);
    m_totals->setFixedWidth(90);
    m_totals->hide();
    auto* heads = new QVBoxLayout;
    m_heads = new QListWidget(this);
    m_heads->setObjectName(u"LstBZR"_s);
    m_heads->setToolTip(u"在下方输入指定行班主任名并回车"_s);
    m_heads->setFixedWidth(90);
    m_heads->hide();
    m_name = new QLineEdit(this);
    m_name->setObjectName(u"txtIN"_s);
    m_name->setFixedWidth(90);
    m_name->hide();
    heads->addWidget(m_heads, 1);
    heads->addWidget(m_name);
    row->addWidget(m_totals);
    row->addLayout(heads);
    // A row that ClassTotals cannot map to a class emits nothing.
    connect(m_totals, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (const std::optional<QString> cls = ClassTotals::classOfRow(text))
            emit totalsClassPicked(*cls);
    });
    // A double-click on a totals row only reveals the name box; it does not fill it.
    connect(m_totals, &QListWidget::itemDoubleClicked, m_name, &QWidget::show);
    connect(m_name, &QLineEdit::returnPressed, this, &ClassSidePanel::enterHeadTeacher);
    // A row chosen by the mouse sends the clerk to the box with its name selected: typing
    // replaces it, Enter writes it on this row too.
    connect(m_heads, &QListWidget::itemClicked, this, [this] {
        m_name->setFocus();
        m_name->selectAll();
    });
}

void ClassSidePanel::toggleTotals()
{
    m_totals->setVisible(!m_totals->isVisible());
    refreshTotals();
}

void ClassSidePanel::refreshTotals()
{
    m_totals->clear();
    m_totals->addItems(ClassTotals::rows(m_ctx.state));
}

void ClassSidePanel::toggleHeadTeachers()
{
    // Opening refills the list from the board each time. Closing collects the rows as they stand
    // here, in order, so the board builds its list from what the clerk sees.
    if (m_heads->isHidden()) {
        m_heads->show();
        m_name->show();
        m_heads->clear();
        m_heads->addItems(m_board.headTeacherRows());
        return;
    }
    QStringList rows;
    for (int i = 0; i < m_heads->count(); ++i)
        rows << m_heads->item(i)->text();
    m_heads->hide();
    m_name->hide();
    emit headTeacherListClosed(m_board.closeHeadTeacherList(rows));
}

void ClassSidePanel::followClass(const QString& className)
{
    // Setting the current row fires currentTextChanged, so following a class also emits
    // totalsClassPicked whenever the row changes. With no matching row, the current row is left as
    // it was.
    for (int row = 0; row < m_totals->count(); ++row)
        if (ClassTotals::classOfRow(m_totals->item(row)->text()) == className) {
            m_totals->setCurrentRow(row);
            return;
        }
}

void ClassSidePanel::enterHeadTeacher()
{
    const QListWidgetItem* item = m_heads->currentItem();
    // The row is -1 when nothing is current or the current row is not selected. The board answers
    // either with an error or with the text for the row.
    const int row = item && item->isSelected() ? m_heads->currentRow() : -1;
    const Result<QString> text = m_board.enterHeadTeacher(row, m_name->text());
    if (!text) {
        m_ctx.dialogs.message(text.error());
        return;
    }
    m_heads->item(row)->setText(*text);
    // The name stays for Enter on another row, selected so that the next name typed replaces it
    // rather than running on from it (高一2 had become "王芳张伟").
    m_name->selectAll();
}
