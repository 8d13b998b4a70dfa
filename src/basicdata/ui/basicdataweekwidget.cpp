/*
 * Builds the week frame: three editable pickers for days a week, periods a day and morning
 * periods, a classroom capacity box, and the bell-time grid with add and delete row buttons.
 * showStored fills in the stored values and locks each picker that has one, then unlocks all three
 * again while no classes exist; clearWeek empties and unlocks them. input reads the four texts
 * back, and its weekOpen flag tells whether all three pickers can still be changed.
 */
#include "basicdata/ui/basicdataweekwidget.h"

#include "basicdata/ui/basicdataactions.h"
#include "basicdata/ui/basicdatagridwidget.h"
#include "widgets/named.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Offers 1 through last, so a last of 7 lists 1 to 7; index -1 starts the picker empty, and being
// editable it also takes typed text.
QComboBox* picker(QWidget* parent, const QString& name, int last)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    for (int n = 1; n <= last; ++n)
        combo->addItem(QString::number(n));
    combo->setCurrentIndex(-1);
    return combo;
}

void showLocked(QComboBox* combo, const std::optional<QString>& stored)
{
    // An absent value leaves the picker's text and enabled state as they were.
    if (!stored)
        return;
    combo->setCurrentText(*stored);
    combo->setEnabled(false);
}

} // namespace

BasicDataWeekWidget::BasicDataWeekWidget(BasicDataActions& data, QWidget* parent)
    : QGroupBox(u"作息参数"_s, parent)
    , m_data(data)
    , m_days(picker(this, u"Combo2"_s, 7))
    , m_periods(picker(this, u"Combo3"_s, 15))
    , m_morning(picker(this, u"Combo4"_s, 7))
    , m_capacity(new QLineEdit(this))
    , m_grid(new BasicDataGridWidget(u"DataGrid3"_s, this))
{
    setObjectName(u"Frame4"_s);
    m_capacity->setObjectName(u"TxtMax"_s);
    m_grid->showFollowing(data.bellTimes(), data.notifier(), data.writer(), data.dialogs());

    auto* add = Widgets::button(u"添加行"_s, u"Command10"_s, this);
    auto* remove = Widgets::button(u"删除行"_s, u"Command11"_s, this);
    connect(add, &QPushButton::clicked, this, &BasicDataWeekWidget::addBellRow);
    connect(remove, &QPushButton::clicked, this, &BasicDataWeekWidget::deleteBellRow);

    auto* week = new QGridLayout;
    week->addWidget(new QLabel(u"每周上课天数"_s, this), 0, 0);
    week->addWidget(new QLabel(u"每天上课节数"_s, this), 0, 1);
    week->addWidget(new QLabel(u"上午上课节数"_s, this), 0, 2);
    week->addWidget(m_days, 1, 0);
    week->addWidget(m_periods, 1, 1);
    week->addWidget(m_morning, 1, 2);
    week->addWidget(new QLabel(u"教室分班容量：（最大座位数）"_s, this), 2, 0, 1, 2);
    week->addWidget(m_capacity, 2, 2);

    auto* warning = new QLabel(u"警告：作息参数一经确定不得更改。请谨慎输入上述三个参数。\n"
                               "  确须变动则要先清空全校排课设课数据后，重启动后在此设置。"_s,
                               this);
    warning->setWordWrap(true);
    warning->setStyleSheet(u"color: #c00000;"_s);
    auto* hint = new QLabel(u"上下课时间：（在下表输入作息时间，注意节序必须为数字。）"_s, this);
    hint->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(week);
    layout->addWidget(warning);
    layout->addWidget(hint);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
}

void BasicDataWeekWidget::showStored(const StoredWeek& stored, bool classesExist)
{
    showLocked(m_days, stored.days);
    showLocked(m_periods, stored.periods);
    showLocked(m_morning, stored.morning);
    // Without a stored capacity the box keeps whatever text it already had.
    if (stored.capacity)
        m_capacity->setText(*stored.capacity);
    // With no classes, even pickers showing stored values are unlocked again; with classes, only
    // those with a stored value stay locked.
    if (!classesExist)
        for (QComboBox* combo : {m_days, m_periods, m_morning})
            combo->setEnabled(true);
}

void BasicDataWeekWidget::clearWeek()
{
    for (QComboBox* combo : {m_days, m_periods, m_morning}) {
        // Both the selection and the typed text are cleared, so nothing is left in an editable
        // picker.
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
        combo->setEnabled(true);
    }
}

WeekInput BasicDataWeekWidget::input() const
{
    WeekInput in;
    in.days = m_days->currentText();
    in.periods = m_periods->currentText();
    in.morning = m_morning->currentText();
    in.capacity = m_capacity->text();
    // isEnabledTo(this) looks only at the pickers and their parents up to this frame, so a
    // disabled window outside the frame does not count as locked; a single locked picker makes
    // weekOpen false.
    in.weekOpen = m_days->isEnabledTo(this) && m_periods->isEnabledTo(this) && m_morning->isEnabledTo(this);
    return in;
}

void BasicDataWeekWidget::addBellRow()
{
    m_data.addBellTime();
}

void BasicDataWeekWidget::deleteBellRow()
{
    // The rows come sorted from the grid, and the delete asks with their count under this title.
    m_data.deleteRows(m_data.bellTimes(), m_grid->selectedRowNumbers(), u"输入编辑"_s);
}
