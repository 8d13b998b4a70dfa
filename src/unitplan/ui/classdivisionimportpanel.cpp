/*
 * Builds the panel shown before a forced import of an outside class-division workbook. It holds a
 * bold title, a wrapped warning that the import clears the current choice data, a read-only sample
 * table of the expected layout, a note, and the import and close buttons. The panel only creates
 * widgets; the two buttons are reached through the header's accessors, and other code connects
 * them.
 */
#include "unitplan/ui/classdivisionimportpanel.h"

#include "unitplan/divisionworkbook.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The sample under the headers: three students, then two rows standing for the rest.
QTableWidget* layoutPicture(QWidget* parent)
{
    // The sample's header row is the workbook's own headers plus a trailing 性别 column. The loops
    // below show twelve cells per row, so the header is shown whole only when headers() gives
    // eleven names: fewer leave blank cells and more are cut off.
    QStringList header = DivisionWorkbook::headers();
    header << u"性别"_s;
    // Seven rows in all: spreadsheet-style column letters, the header, three sample students and
    // two filler rows of ellipses.
    const QList<QStringList> rows{
        {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s, u"H"_s, u"I"_s, u"J"_s, u"K"_s, u"L"_s},
        header,
        {u"2025001"_s, u"林晓"_s, u"高一1"_s, u"1"_s, u"1"_s, u"1"_s, {}, {}, {}, {}, u"1"_s, u"女"_s},
        {u"2025002"_s, u"周航"_s, u"高一3"_s, u"1"_s, u"1"_s, {}, {}, u"1"_s, {}, {}, u"1"_s, u"男"_s},
        {u"2025003"_s, u"陈雨"_s, u"高一2"_s, {}, {}, {}, u"1"_s, u"1"_s, u"1"_s, {}, u"2"_s, u"女"_s},
        QStringList(12, u"……"_s),
        QStringList(12, u"……"_s),
    };
    auto* table = new QTableWidget(static_cast<int>(rows.size()), 12, parent);
    table->setObjectName(u"layoutPicture"_s);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    // Edits, selection and focus are all switched off because the table is only a picture of the
    // layout.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 12; ++c) {
            // value(c) gives an empty string past the end of a short row, so every cell gets an
            // item.
            auto* item = new QTableWidgetItem(rows[r].value(c));
            item->setTextAlignment(Qt::AlignCenter);
            table->setItem(r, c, item);
        }
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setDefaultSectionSize(22);
    // Seven rows of 22 px plus 4 gives a fixed height of 158 px, so all rows show with no
    // scrolling.
    table->setFixedHeight(22 * static_cast<int>(rows.size()) + 4);
    return table;
}

} // namespace

ClassDivisionImportPanel::ClassDivisionImportPanel(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(u"外部分班文件强制导入"_s, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    auto* text = new QLabel(u"    若已自行准备好分班文件，可在此进行强制导入（将会清空系统当前存在的选课数据！） "
                            u"导入前请按下图格式验查修正分班表，确认保存为合规的EXCEL表："_s,
                            this);
    text->setObjectName(u"Label18"_s);
    text->setWordWrap(true);
    auto* note = new QLabel(u"注：此处格式模板中的“班级”指原行政班，“班号”指新分班"_s, this);
    note->setObjectName(u"Label19"_s);

    m_import = new QPushButton(u"外部分班强制导入"_s, this);
    m_import->setObjectName(u"Command32"_s);
    m_close = new QPushButton(u"关闭"_s, this);
    m_close->setObjectName(u"Command33"_s);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_import);
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(layoutPicture(this));
    layout->addWidget(note);
    layout->addLayout(buttons);
}
