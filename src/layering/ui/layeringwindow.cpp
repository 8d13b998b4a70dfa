/*
 * Builds the layering window and connects it to the data. The student side has a fixed width and
 * holds the grid on LevelStudentModel. The right side holds the count frame, which is placed in
 * twips, a progress bar, the level-class grid with its detail box, and a hidden manual-allocation
 * button. Every button except the preparation pair hands its work to the LayeringActions object,
 * which the window owns and creates before build() runs, because the button lambdas capture its
 * pointer. After building, the window loads both models, reloads a grid when another origin
 * changes its table, and reports any failed cell write as a message.
 */
#include "layering/ui/layeringwindow.h"

#include "choicetables/levelrosterstorage.h"
#include "core/changenotifier.h"
#include "layering/leveltext.h"
#include "layering/levelstudentmodel.h"
#include "layering/ui/layeringactions.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/tables.h"
#include "widgets/named.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Integer division drops the remainder, so 20 twips give 1 pixel. The layout's values are mostly
// multiples of 15 (4335 → 289, 6600 → 440), but some, such as 255 and 375, are not.
constexpr int px(int twips)
{
    return twips / LayeringWindow::TwipsPerPixel;
}

using Widgets::named;

// Used only for children of the count frame, which has no layout, so the twips geometry set here
// is final.
template <typename W>
W* place(W* widget, const QString& name, int left, int top, int width, int height)
{
    widget->setGeometry(px(left), px(top), px(width), px(height));
    return named(widget, name);
}

// The student side: its grid as wide as designed less the room the hint now takes beside it.
constexpr int StudentSideWidth = 6600;

// The label wraps because the hints are long and share a side whose width is fixed.
QLabel* redLabel(QLabel* label)
{
    label->setStyleSheet(u"color: red;"_s);
    label->setWordWrap(true);
    return label;
}

// Shown, together with the next text, in the preparation frame under the sample sheet.
const QString kLabel3 =
    u"注：准备的语数英分层结果表内应至少包含 姓名 学号 分层结果 三列内容且涵盖所有学生；导入时将从外部指定的EXCEL分层结果表中"
    u"抄录每个学生的分层结果到排课系统的表内，如果排课系统内已有学生名单则将同名学生的分层结果用EXCEL的结果覆盖到排课系统；"
    u"若EXCEL表的姓名不在当前排课系统内，则把这些姓名添加进来并填写所有相应的列内容。"_s;
const QString kLabel4 =
    u"又：认定分层结果的编写格式为4个/符号包括和连接的A B C分层符。例如 /A/B/A/ 表示某生语文参加 A层，数学参加B层，英语参加A层；"
    u"/B//A/--表示该校数学不分层，某生语文B层 英语A层。"_s;
const QString kLabel14 =
    u"  双击上表 [班名姓名串] 单元格则可详细显示名单到下框：（观看详情后可编写同一行的【开课班及人数】列 编写格式为：/某班某数/某班某数/.../ "
    u"例如： /高一2班45/高一4班54/  据此操作【落实上课名单】后，双击[上课名单]单元格也可在下框查看名单详情："_s;
const QString kLabel16 =
    u"当完成本窗口内的[填入分层]和[1、统计]操作后，可以手动或自动填写下表“开课班及人数”一栏，才能进行后续的学生分层课表输出"
    u"（本窗[打印分层课表...]即可 ，学生课表不做变动 但前提是 语数英课程时段全部固定统一时间上同门主课）！“开课班及人数”的内容规定为"
    u"“/”分隔的班名和人数串。例如：语文A层该行为 /高二3班55/高二5班50/ B层该列为 /高二1班55/高二4班43/； C层该行为 "
    u"/高二6班55/高二2班46/   (三层人数之和须与该科学生数小计相等)."_s;

} // namespace

// The member order matters: m_actions needs a built *this, and build() reads m_actions, so the
// actions object must exist before the body runs. reloadAll() comes after build(), so the grids
// are already bound when the rows arrive.
LayeringWindow::LayeringWindow(AppContext ctx, QWidget* parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_students(std::make_unique<LevelStudentModel>(ctx.db, &ctx.notifier))
    , m_rosters(std::make_unique<RowTableModel>(LevelRosterStorage::gridRows(ctx.db, &ctx.notifier)))
    , m_actions(std::make_unique<LayeringActions>(*this))
{
    setObjectName(u"frmYSYFenCeng"_s);
    setWindowTitle(u"语数英分层窗口：在此导入学生语数英分层结果，并获得语数英分层的统计数据"_s);
    build();
    resize(1040, 640);
    reloadAll();
    connect(&ctx.notifier, &ChangeNotifier::changed, this, &LayeringWindow::dataChanged);
    // The static_cast lets both models share one loop because LevelStudentModel derives from
    // RowTableModel.
    for (RowTableModel* model : {static_cast<RowTableModel*>(m_students.get()), m_rosters.get()})
        connect(model, &RowTableModel::writeFailed, this, [this](const QString& text) { m_ctx.dialogs.message(text); });
}

LayeringWindow::~LayeringWindow() = default;

void LayeringWindow::build()
{
    // The raw pointer stays valid as long as the window does, because the window's unique_ptr owns
    // the object and the connections use `this` as their context.
    LayeringActions* actions = m_actions.get();
    // The handler is generic so that both member calls and action calls fit. Connecting with
    // `this` as the receiver drops the connection when the window goes.
    const auto button = [this](const QString& caption, const QString& name, auto handler) {
        QPushButton* b = Widgets::button(caption, name, this);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    // Laid out rather than placed: at the designed 1187 × 824 the window ran below a 1366 × 768
    // screen and its red hint was cut. The student grid keeps its width; the level side widens.
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(named(new QLabel(u"学生语数英分层结果表："_s, this), u"Label1"_s));
    auto* studentTools = new QHBoxLayout;
    studentTools->addWidget(button(u"填入前准备"_s, u"Command1"_s, [this] { showPreparation(); }));
    studentTools->addWidget(button(u"填入分层"_s, u"Command2"_s, [actions] { actions->importLevels(); }));
    studentTools->addWidget(button(u"排 序 "_s, u"Command11"_s, [actions] { actions->sortStudents(); }));
    studentTools->addWidget(button(u"导 出"_s, u"Command10"_s, [actions] { actions->exportStudents(); }));
    studentTools->addStretch();
    left->addLayout(studentTools);
    m_studentGrid = named(new QTableView(this), u"DataGrid1"_s);
    m_studentGrid->setModel(m_students.get());
    left->addWidget(m_studentGrid, 1);
    left->addWidget(redLabel(named(new QLabel(u"重要环节提示："_s, this), u"Label15"_s)));
    left->addWidget(redLabel(named(new QLabel(kLabel16, this), u"Label16"_s)));
    auto* leftSide = new QWidget(this);
    leftSide->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    // 6600 twips become 440 pixels. Only this side is fixed, so any extra width goes to the level
    // side.
    leftSide->setFixedWidth(px(StudentSideWidth));
    root->addWidget(leftSide);

    auto* right = new QVBoxLayout;
    auto* counts = new QHBoxLayout;
    counts->addWidget(buildCounts());
    counts->addStretch();
    // Command12 stays hidden, as designed.
    auto* manual = button(u"按人工指定班人数落实上课名单"_s, u"Command12"_s,
                          [actions] { actions->allocateClasses(LevelAllocation::Variant::WholeHomeClasses); });
    // The WholeHomeClasses variant can be reached only through this button, which is never shown.
    manual->hide();
    counts->addWidget(manual);
    right->addLayout(counts);
    m_progress = named(new QProgressBar(this), u"ProgressBar1"_s);
    // The bar's line is kept while hidden: the buttons below stay where the clerk aims.
    QSizePolicy keep = m_progress->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_progress->setSizePolicy(keep);
    m_progress->hide();
    // A press on the bar hides it (see eventFilter).
    m_progress->installEventFilter(this);
    right->addWidget(m_progress);
    right->addWidget(named(new QLabel(u"分层名单及班级分布："_s, this), u"Label12"_s));
    auto* rosterTools = new QHBoxLayout;
    rosterTools->addWidget(button(u"清 空"_s, u"Command4"_s, [actions] { actions->clearLevelRosters(); }));
    rosterTools->addWidget(button(u"导 出"_s, u"Command7"_s, [actions] { actions->exportLevelRosters(); }));
    rosterTools->addWidget(button(u"1、统 计"_s, u"Command5"_s, [actions] { actions->buildLevelRosters(); }));
    rosterTools->addWidget(button(u"2、落实上课名单"_s, u"Command6"_s,
                                  [actions] { actions->allocateClasses(LevelAllocation::Variant::SeatsFirst); }));
    rosterTools->addWidget(button(u"3、打印分层课表及考勤表"_s, u"Command9"_s, [actions] { actions->printLevelSheets(); }));
    rosterTools->addStretch();
    right->addLayout(rosterTools);
    m_rosterGrid = named(new QTableView(this), u"DataGrid2"_s);
    m_rosterGrid->setModel(m_rosters.get());
    connect(m_rosterGrid, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { showDetail(index.row(), index.column()); });
    // The stretch factors split the spare height 3 : 2 between the level-class grid and the detail
    // box.
    right->addWidget(m_rosterGrid, 3);
    auto* hint = named(new QLabel(kLabel14, this), u"Label14"_s);
    hint->setWordWrap(true);
    right->addWidget(hint);
    m_detail = named(new QPlainTextEdit(this), u"Text14"_s);
    m_detail->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    right->addWidget(m_detail, 2);
    root->addLayout(right, 1);

    // The frame is built last and belongs to no layout. showPreparation places it over the student
    // grid, and raise() keeps it above the widgets created before it.
    m_preparation = buildPreparation();
    m_preparation->raise();
}

// The preparation floats over the student grid it prepares, below the buttons, inside the window.
void LayeringWindow::showPreparation()
{
    // The grid's origin is mapped into window coordinates because the frame is a direct child of
    // the window.
    const QRect grid(m_studentGrid->mapTo(this, QPoint(0, 0)), m_studentGrid->size());
    const int width = grid.width();
    // The frame asks for its height at the grid's width when it reports one, and otherwise uses
    // its size hint. That height is capped at what remains below the grid's top, so in a 640-pixel
    // window with the grid at 60, the frame is at most 580 high.
    const int height = std::min(m_preparation->heightForWidth(width) > 0 ? m_preparation->heightForWidth(width)
                                                                          : m_preparation->sizeHint().height(),
                                this->height() - grid.top());
    m_preparation->setGeometry(grid.left(), grid.top(), width, height);
    m_preparation->show();
    m_preparation->raise();
}

QWidget* LayeringWindow::buildPreparation()
{
    auto* frame = named(new QGroupBox(u"导入前准备"_s, this), u"Frame1"_s);
    auto* layout = new QVBoxLayout(frame);
    auto* intro = named(new QLabel(u"导入操作之前，请先编写好EXCEL格式的语数英分层结果表，样例类似如下所示："_s, frame),
                        u"Label2"_s);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    // A sample sheet of our own: the titles the import looks for among others it passes over.
    const QStringList titles{u"年级"_s, u"班级"_s, u"姓名"_s, u"学号"_s, u"分层结果"_s, u"性别"_s};
    const QList<QStringList> samples{{u"高一"_s, u"1"_s, u"张小明"_s, u"20240101"_s, u"/A/B/A/"_s, u"男"_s},
                                     {u"高一"_s, u"1"_s, u"李小红"_s, u"20240102"_s, u"/B//A/"_s, u"女"_s},
                                     {u"高一"_s, u"2"_s, u"王小军"_s, u"20240201"_s, u"/C/A/B/"_s, u"男"_s},
                                     {u"高一"_s, u"2"_s, u"赵小燕"_s, u"20240202"_s, u"/A/C/C/"_s, u"女"_s}};
    // One row more than the samples holds the titles, giving 5 rows by 6 columns.
    auto* sample = named(new QTableWidget(int(samples.size()) + 1, int(titles.size()), frame), u"Image1"_s);
    sample->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < titles.size(); ++c) {
        // The headers count 'A' + c, as spreadsheet columns do: A … F for six titles.
        sample->setHorizontalHeaderItem(c, new QTableWidgetItem(QString(QChar(u'A' + c))));
        sample->setItem(0, c, new QTableWidgetItem(titles[c]));
        for (int r = 0; r < samples.size(); ++r)
            sample->setItem(r + 1, c, new QTableWidgetItem(samples[r][c]));
    }
    sample->resizeColumnsToContents();
    sample->resizeRowsToContents();
    // The header, both frame edges, a horizontal bar and every row height are added up so that the
    // table shows all its rows without a vertical scrollbar.
    int sampleHeight = sample->horizontalHeader()->height() + 2 * sample->frameWidth()
        + sample->horizontalScrollBar()->sizeHint().height();
    for (int r = 0; r < sample->rowCount(); ++r)
        sampleHeight += sample->rowHeight(r);
    sample->setFixedHeight(sampleHeight);
    layout->addWidget(sample);
    for (const auto& [text, name] : {std::pair{kLabel3, u"Label3"_s}, std::pair{kLabel4, u"Label4"_s}}) {
        auto* note = named(new QLabel(text, frame), name);
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    auto* hide = named(new QPushButton(u"隐藏"_s, frame), u"Command3"_s);
    // The frame is only hidden, not deleted, so showPreparation can show it again.
    connect(hide, &QPushButton::clicked, frame, &QWidget::hide);
    layout->addWidget(hide, 0, Qt::AlignRight);
    // Without a filled background, the student grid beneath would show through the floating frame.
    frame->setAutoFillBackground(true);
    frame->hide();
    return frame;
}

QWidget* LayeringWindow::buildCounts()
{
    LayeringActions* actions = m_actions.get();
    auto* frame = named(new QGroupBox(u"分层统计："_s, this), u"Frame2"_s);
    // 4335 × 2535 twips make 289 × 169 pixels.
    frame->setFixedSize(px(4335), px(2535));
    auto* refresh = place(new QPushButton(u"刷新"_s, frame), u"Command8"_s, 120, 240, 735, 375);
    connect(refresh, &QPushButton::clicked, this, [actions] { actions->refreshCounts(); });
    const QStringList heads{u"A"_s, u"B"_s, u"C"_s, u"小计"_s};
    const QStringList headNames{u"Label7"_s, u"Label8"_s, u"Label9"_s, u"Label13"_s};
    // The 小计 heading sits at 3360, the same left edge as the sum boxes.
    const int headLefts[] = {1320, 2040, 2760, 3360};
    for (int i = 0; i < 4; ++i)
        place(new QLabel(heads[i], frame), headNames[i], headLefts[i], 360, 600, 255);
    const QStringList rows{u"语文层："_s, u"数学层："_s, u"英语层："_s};
    const QStringList rowNames{u"Label6"_s, u"Label10"_s, u"Label11"_s};
    const int boxLefts[] = {1080, 1800, 2520, 3360};
    // Text2 … Text10 are the levels subject by subject, Text11 … Text13 the sums.
    for (int s = 0; s < 3; ++s) {
        place(new QLabel(rows[s], frame), rowNames[s], 120, 840 + 480 * s, 960, 255);
        for (int c = 0; c < 4; ++c) {
            // Subject s and column c map to a box name. For example, s = 1, c = 2 gives Text7, and
            // c = 3 with s = 2 gives Text13. The array stays row-major, so 语文 fills indices 0–3.
            const int number = c < 3 ? 2 + 3 * s + c : 11 + s;
            // The rows step down 480 twips, so the boxes sit at 720, 1200 and 1680, and each row
            // label sits 120 twips lower.
            m_counts[s * 4 + c] = place(new QLineEdit(frame), u"Text"_s + QString::number(number), boxLefts[c],
                                        720 + 480 * s, 615, 375);
        }
    }
    return frame;
}

// The array of pointers is returned by value; the boxes themselves stay owned by the count frame.
std::array<QLineEdit*, 12> LayeringWindow::countBoxes() const
{
    return m_counts;
}

void LayeringWindow::showDetail(int row, int column)
{
    // Double-clicks on any other column leave the detail box as it was.
    if (column != 2 && column != 4)
        return;
    // value() gives an empty field name when the column is beyond the field list.
    const QString text = m_rosters->text(row, m_rosters->fields().value(column));
    // The box shows lines; the CR of each line break is the desktop's business.
    m_detail->setPlainText(LevelText::detailLines(text).replace(u"\r\n"_s, u"\n"_s));
}

void LayeringWindow::showRosterCell(int row, int column)
{
    // Selecting the cell first makes the grid's highlight match the text shown in the box.
    m_rosterGrid->setCurrentIndex(m_rosters->index(row, column));
    showDetail(row, column);
}

bool LayeringWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The base result is passed on unchanged, so the press still reaches the bar after hiding it.
    if (watched == m_progress && event->type() == QEvent::MouseButtonPress)
        m_progress->hide();
    return QWidget::eventFilter(watched, event);
}

void LayeringWindow::reloadAll()
{
    QStringList unread;
    // Failures of both tables are gathered, so the clerk sees a single message that names each
    // table that could not be read.
    if (const Status s = m_students->reload(); !s)
        unread << Tables::Replies + u"："_s + s.error();
    if (const Status s = m_rosters->reload(); !s)
        unread << Tables::LevelRosters + u"："_s + s.error();
    if (!unread.isEmpty())
        m_ctx.dialogs.message(u"以下数据表无法读取，窗口内显示为空：\n"_s + unread.join(u'\n'));
}

// A change made through a model or this window is already on screen, so only changes from other
// origins reload. This also keeps an edit from reloading the grid it was made in.
void LayeringWindow::dataChanged(const DataChange& change)
{
    // A grid that cannot be read again keeps what it showed, and the clerk is told why.
    if (change.touches(Tables::Replies) && change.origin != m_students.get() && change.origin != this)
        m_ctx.dialogs.messageIfFailed(m_students->reload());
    if (change.touches(Tables::LevelRosters) && change.origin != m_rosters.get() && change.origin != this)
        m_ctx.dialogs.messageIfFailed(m_rosters->reload());
}
