#include "layering/ui/layeringwindow.h"

#include "choicetables/levelrosterstorage.h"
#include "core/changenotifier.h"
#include "layering/leveltext.h"
#include "layering/levelstudentmodel.h"
#include "layering/ui/layeringactions.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/tables.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

constexpr int px(int twips)
{
    return twips / LayeringWindow::TwipsPerPixel;
}

template <typename W>
W* place(W* widget, const QString& name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(px(left), px(top), px(width), px(height));
    return widget;
}

QLabel* redLabel(QLabel* label)
{
    label->setStyleSheet(u"color: red;"_s);
    label->setWordWrap(true);
    return label;
}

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
    resize(px(17805), px(12360));
    // Its controls stand where they were designed: the work area scrolls to the whole window.
    setMinimumSize(size());
    reloadAll();
    connect(&ctx.notifier, &ChangeNotifier::changed, this, &LayeringWindow::dataChanged);
    for (RowTableModel* model : {static_cast<RowTableModel*>(m_students.get()), m_rosters.get()})
        connect(model, &RowTableModel::writeFailed, this, [this](const QString& text) { m_ctx.dialogs.message(text); });
}

LayeringWindow::~LayeringWindow() = default;

void LayeringWindow::build()
{
    LayeringActions* actions = m_actions.get();
    const auto button = [this](const QString& caption, const QString& name, int left, int top, int width, int height,
                               auto handler) {
        auto* b = place(new QPushButton(caption, this), name, left, top, width, height);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    place(new QLabel(u"学生语数英分层结果表："_s, this), u"Label1"_s, 120, 260, 2055, 255);
    button(u"填入前准备"_s, u"Command1"_s, 4560, 120, 1335, 420, [this] {
        m_preparation->show();
        m_preparation->raise();
    });
    button(u"填入分层"_s, u"Command2"_s, 5880, 120, 975, 420, [actions] { actions->importLevels(); });
    button(u"排 序 "_s, u"Command11"_s, 6840, 120, 855, 420, [actions] { actions->sortStudents(); });
    button(u"导 出"_s, u"Command10"_s, 7680, 120, 855, 420, [actions] { actions->exportStudents(); });
    m_studentGrid = place(new QTableView(this), u"DataGrid1"_s, 240, 600, 8295, 11655);
    m_studentGrid->setModel(m_students.get());
    m_preparation = buildPreparation();

    buildCounts();
    place(redLabel(new QLabel(u"重要环节提示："_s, this)), u"Label15"_s, 13320, 720, 1455, 255);
    place(redLabel(new QLabel(kLabel16, this)), u"Label16"_s, 13320, 1080, 4335, 1815)->setAlignment(Qt::AlignTop);
    // Command12 stays hidden, as designed.
    button(u"按人工指定班人数落实上课名单"_s, u"Command12"_s, 15960, 360, 1215, 735,
           [actions] { actions->allocateClasses(LevelAllocation::Variant::WholeHomeClasses); })
        ->hide();
    m_progress = place(new QProgressBar(this), u"ProgressBar1"_s, 8640, 3120, 9015, 255);
    m_progress->hide();
    m_progress->installEventFilter(this);
    place(new QLabel(u"分层名单及班级分布："_s, this), u"Label12"_s, 8760, 3480, 2055, 255);
    button(u"清 空"_s, u"Command4"_s, 10800, 3360, 855, 420, [actions] { actions->clearLevelRosters(); });
    button(u"导 出"_s, u"Command7"_s, 11640, 3360, 855, 420, [actions] { actions->exportLevelRosters(); });
    button(u"1、统 计"_s, u"Command5"_s, 12480, 3360, 1095, 420, [actions] { actions->buildLevelRosters(); });
    button(u"2、落实上课名单"_s, u"Command6"_s, 13560, 3360, 1575, 420,
           [actions] { actions->allocateClasses(LevelAllocation::Variant::SeatsFirst); });
    button(u"3、打印分层课表及考勤表"_s, u"Command9"_s, 15120, 3360, 2535, 420, [actions] { actions->printLevelSheets(); });
    m_rosterGrid = place(new QTableView(this), u"DataGrid2"_s, 8760, 3840, 8895, 2895);
    m_rosterGrid->setModel(m_rosters.get());
    connect(m_rosterGrid, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { showDetail(index.row(), index.column()); });
    auto* hint = place(new QLabel(kLabel14, this), u"Label14"_s, 8760, 6840, 8775, 615);
    hint->setWordWrap(true);
    m_detail = place(new QPlainTextEdit(this), u"Text14"_s, 8760, 7440, 8895, 4815);
    m_detail->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_preparation->raise();
}

QWidget* LayeringWindow::buildPreparation()
{
    auto* frame = place(new QGroupBox(u"导入前准备"_s, this), u"Frame1"_s, 480, 1200, 7575, 8895);
    place(new QLabel(u"导入操作之前，请先编写好EXCEL格式的语数英分层结果表，样例类似如下所示："_s, frame), u"Label2"_s, 240,
          360, 6495, 375);
    // A sample sheet of our own: the titles the import looks for among others it passes over.
    const QStringList titles{u"年级"_s, u"班级"_s, u"姓名"_s, u"学号"_s, u"分层结果"_s, u"性别"_s};
    const QList<QStringList> samples{{u"高一"_s, u"1"_s, u"张小明"_s, u"20240101"_s, u"/A/B/A/"_s, u"男"_s},
                                     {u"高一"_s, u"1"_s, u"李小红"_s, u"20240102"_s, u"/B//A/"_s, u"女"_s},
                                     {u"高一"_s, u"2"_s, u"王小军"_s, u"20240201"_s, u"/C/A/B/"_s, u"男"_s},
                                     {u"高一"_s, u"2"_s, u"赵小燕"_s, u"20240202"_s, u"/A/C/C/"_s, u"女"_s}};
    auto* sample = place(new QTableWidget(int(samples.size()) + 1, int(titles.size()), frame), u"Image1"_s, 240, 600,
                         7290, 5295);
    sample->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < titles.size(); ++c) {
        sample->setHorizontalHeaderItem(c, new QTableWidgetItem(QString(QChar(u'A' + c))));
        sample->setItem(0, c, new QTableWidgetItem(titles[c]));
        for (int r = 0; r < samples.size(); ++r)
            sample->setItem(r + 1, c, new QTableWidgetItem(samples[r][c]));
    }
    auto* note = place(new QLabel(kLabel3, frame), u"Label3"_s, 360, 6120, 6975, 1215);
    note->setWordWrap(true);
    auto* format = place(new QLabel(kLabel4, frame), u"Label4"_s, 360, 7200, 5895, 735);
    format->setWordWrap(true);
    auto* hide = place(new QPushButton(u"隐藏"_s, frame), u"Command3"_s, 6480, 7440, 855, 375);
    connect(hide, &QPushButton::clicked, frame, &QWidget::hide);
    frame->setAutoFillBackground(true);
    frame->hide();
    return frame;
}

QWidget* LayeringWindow::buildCounts()
{
    LayeringActions* actions = m_actions.get();
    auto* frame = place(new QGroupBox(u"分层统计："_s, this), u"Frame2"_s, 8640, 480, 4335, 2535);
    auto* refresh = place(new QPushButton(u"刷新"_s, frame), u"Command8"_s, 120, 240, 735, 375);
    connect(refresh, &QPushButton::clicked, this, [actions] { actions->refreshCounts(); });
    const QStringList heads{u"A"_s, u"B"_s, u"C"_s, u"小计"_s};
    const QStringList headNames{u"Label7"_s, u"Label8"_s, u"Label9"_s, u"Label13"_s};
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
            const int number = c < 3 ? 2 + 3 * s + c : 11 + s;
            m_counts[s * 4 + c] = place(new QLineEdit(frame), u"Text"_s + QString::number(number), boxLefts[c],
                                        720 + 480 * s, 615, 375);
        }
    }
    return frame;
}

std::array<QLineEdit*, 12> LayeringWindow::countBoxes() const
{
    return m_counts;
}

void LayeringWindow::showDetail(int row, int column)
{
    if (column != 2 && column != 4)
        return;
    const QString text = m_rosters->text(row, m_rosters->fields().value(column));
    // The box shows lines; the CR of each line break is the desktop's business.
    m_detail->setPlainText(LevelText::detailLines(text).replace(u"\r\n"_s, u"\n"_s));
}

void LayeringWindow::showRosterCell(int row, int column)
{
    m_rosterGrid->setCurrentIndex(m_rosters->index(row, column));
    showDetail(row, column);
}

void LayeringWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only the level-class grid and the detail box follow the window's width.
    const int studentGridWidth = 8295;
    const double width = 0.95 * frameGeometry().width() * TwipsPerPixel - studentGridWidth;
    if (width < studentGridWidth)
        return;
    for (QWidget* w : {static_cast<QWidget*>(m_rosterGrid), static_cast<QWidget*>(m_detail)})
        w->resize(static_cast<int>(width / TwipsPerPixel), w->height());
}

bool LayeringWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_progress && event->type() == QEvent::MouseButtonPress)
        m_progress->hide();
    return QWidget::eventFilter(watched, event);
}

void LayeringWindow::reloadAll()
{
    QStringList unread;
    if (const Status s = m_students->reload(); !s)
        unread << Tables::Replies + u"："_s + s.error();
    if (const Status s = m_rosters->reload(); !s)
        unread << Tables::LevelRosters + u"："_s + s.error();
    if (!unread.isEmpty())
        m_ctx.dialogs.message(u"以下数据表无法读取，窗口内显示为空：\n"_s + unread.join(u'\n'));
}

void LayeringWindow::dataChanged(const DataChange& change)
{
    if (change.touches(Tables::Replies) && change.origin != m_students.get() && change.origin != this)
        m_students->reload();
    if (change.touches(Tables::LevelRosters) && change.origin != m_rosters.get() && change.origin != this)
        m_rosters->reload();
}
