#include "platform/schema.h"

#include <algorithm>

namespace {

using namespace Qt::StringLiterals;

std::vector<ColumnDef> texts(const QStringList& names)
{
    std::vector<ColumnDef> out;
    for (const QString& n : names)
        out.push_back({n, u"TEXT"_s});
    return out;
}

void append(std::vector<ColumnDef>& to, const std::vector<ColumnDef>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

const QStringList kDays = {u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s, u"周五"_s, u"周六"_s, u"周日"_s};
const QStringList kTeacherDays = {u"师一"_s, u"师二"_s, u"师三"_s, u"师四"_s, u"师五"_s, u"师六"_s, u"师日"_s};
const QStringList kElectiveClasses = {u"物理班"_s, u"化学班"_s, u"生物班"_s, u"历史班"_s, u"地理班"_s, u"政治班"_s, u"信息班"_s};
const QStringList kScores = {u"语文分"_s, u"数学分"_s, u"英语分"_s, u"物理分"_s, u"化学分"_s,
                             u"生物分"_s, u"历史分"_s, u"地理分"_s, u"政治分"_s, u"信息分"_s};
const QStringList kPreferred = {u"语教"_s, u"数教"_s, u"英教"_s, u"物教"_s, u"化教"_s,
                                u"生教"_s, u"历教"_s, u"地教"_s, u"政教"_s, u"信教"_s};

const QString kMakeIndex = u"CREATE INDEX IF NOT EXISTS "_s;

const QStringList kAcademicInitials = {u"物"_s, u"化"_s, u"生"_s, u"历"_s, u"地"_s, u"政"_s, u"信"_s};

std::vector<ColumnDef> planColumns()
{
    std::vector<ColumnDef> out{{u"编号"_s, u"INTEGER PRIMARY KEY AUTOINCREMENT"_s}};
    append(out, texts({u"年级"_s, u"班别"_s, u"走一"_s, u"单元名称"_s, u"固二"_s, u"单元描述"_s}));
    out.push_back({u"学生数"_s, u"INTEGER"_s});
    append(out, texts({u"上课地点"_s, u"授课教师"_s}));
    out.push_back({u"节数"_s, u"INTEGER"_s});
    for (const QString& initial : kAcademicInitials) {
        out.push_back({u"业"_s + initial + u"人数"_s, u"INTEGER"_s});
        out.push_back({u"业"_s + initial + u"地点"_s, u"TEXT"_s});
    }
    append(out, texts({u"自习配置"_s, u"学生名单"_s}));
    return out;
}

std::vector<TableDef> build()
{
    std::vector<TableDef> t;
    t.push_back({u"参数"_s, {{u"每周天数"_s, u"INTEGER"_s}, {u"每天节数"_s, u"INTEGER"_s},
                             {u"上午节数"_s, u"INTEGER"_s}, {u"班容量"_s, u"INTEGER"_s}}});
    t.push_back({u"作息表"_s, texts({u"节序"_s, u"上课时"_s, u"上课分"_s, u"下课时"_s, u"下课分"_s})});
    t.push_back({u"年级表"_s, texts({u"年级名"_s})});
    t.push_back({u"教师表"_s, {{u"教师名"_s, u"TEXT"_s}, {u"年级"_s, u"TEXT"_s}, {u"手机号"_s, u"TEXT"_s},
                              {u"监考限数"_s, u"INTEGER"_s}}});
    t.push_back({u"设课表"_s, {{u"编号"_s, u"INTEGER PRIMARY KEY AUTOINCREMENT"_s}, {u"年级"_s, u"TEXT"_s},
                              {u"班别"_s, u"TEXT"_s}}});
    t.push_back({u"课程表"_s, texts({u"课程名"_s})});
    t.push_back({u"任课表"_s, {{u"教师"_s, u"TEXT"_s}, {u"班级名"_s, u"TEXT"_s}, {u"课程"_s, u"TEXT"_s},
                              {u"节数"_s, u"REAL"_s}, {u"年级"_s, u"TEXT"_s}}});
    t.push_back({u"班级表"_s, texts({u"年级名"_s, u"班别"_s, u"班主任"_s})});

    TableDef classTimetable{u"班级课表"_s, {{u"班级"_s, u"TEXT"_s}, {u"节序"_s, u"INTEGER"_s}}};
    append(classTimetable.columns, texts(kDays));
    append(classTimetable.columns, texts(kTeacherDays));
    t.push_back(classTimetable);

    TableDef teacherTimetable{u"教师课表"_s, {{u"教师"_s, u"TEXT"_s}, {u"节序"_s, u"INTEGER"_s}}};
    append(teacherTimetable.columns, texts(kDays));
    t.push_back(teacherTimetable);

    // One limit per week slot, 7 days of 12 periods; -1 means no limit.
    TableDef conditions{u"条件"_s, texts({u"条件名"_s, u"类型"_s, u"课名"_s, u"范围"_s})};
    for (int i = 1; i <= 84; ++i)
        conditions.columns.push_back({u"条件值"_s + QString::number(i), u"REAL DEFAULT -1"_s});
    t.push_back(conditions);

    t.push_back({u"搭班"_s, texts({u"班级1"_s, u"课程1"_s, u"班级2"_s, u"课程2"_s})});
    t.push_back({u"联合任教"_s, texts({u"班级名"_s, u"课程名"_s, u"已任"_s, u"联合任教"_s})});
    t.push_back({u"代课信息"_s, texts({u"日期"_s, u"代课人"_s, u"被代人"_s, u"代课信息"_s})});
    t.push_back({u"换课信息"_s, texts({u"日期"_s, u"换课人"_s, u"被换人"_s, u"换课信息"_s, u"注"_s})});
    t.push_back({u"代换课统计"_s, texts({u"姓名"_s, u"代换课"_s, u"日期"_s})});
    // 学生 and 选课回信 keep the field order the roster, the imports and the backup export list them
    // in (upgrade step 2 lays out older files the same way).
    TableDef students{u"学生"_s, {{u"编号"_s, u"INTEGER PRIMARY KEY AUTOINCREMENT"_s}}};
    append(students.columns, texts({u"年级"_s, u"行政班号"_s, u"姓名"_s, u"性别"_s, u"手机号"_s, u"备注"_s}));
    t.push_back(students);

    TableDef replies{u"选课回信"_s, texts({u"学号"_s, u"班级"_s, u"姓名"_s, u"选课回信"_s, u"导师班"_s})};
    append(replies.columns, texts(kElectiveClasses));
    append(replies.columns, texts({u"标记"_s, u"固二"_s, u"走一"_s}));
    for (const QString& s : kScores)
        replies.columns.push_back({s, u"REAL"_s});
    append(replies.columns, texts(kPreferred));
    append(replies.columns, texts({u"班号"_s, u"走班"_s, u"语文层"_s, u"数学层"_s, u"英语层"_s}));
    replies.columns.push_back({u"回信号码"_s, u"TEXT"_s});  // the number a collected reply came from
    t.push_back(replies);

    t.push_back({u"学生调整"_s, texts({u"学号"_s, u"班级"_s, u"姓名"_s, u"选课回信"_s, u"备注"_s, u"互换"_s, u"导师班"_s})});

    TableDef studentTimetable{u"学生课表"_s, texts({u"学号"_s, u"姓名"_s, u"导师班"_s})};
    studentTimetable.columns.push_back({u"节序"_s, u"INTEGER"_s});
    append(studentTimetable.columns, texts(kDays));
    studentTimetable.columns.push_back({u"备注"_s, u"TEXT"_s});
    t.push_back(studentTimetable);

    t.push_back({u"走班过程"_s, texts({u"选课回信"_s, u"人数"_s, u"班号"_s, u"固二"_s, u"走一"_s, u"班人数"_s,
                                       u"年级"_s, u"班别"_s, u"课室"_s})});
    // 分层计划 is read by position (编号 0, 年级 1, 班别 2, 单元名称 4, the academic-test pairs 11 to
    // 24, 学生名单 26); upgrade step 4 lays older files out the same way.
    t.push_back({u"分层计划"_s, planColumns()});
    t.push_back({u"走班互斥"_s, texts({u"班级1"_s, u"课程1"_s, u"班级2"_s, u"课程2"_s, u"类型"_s})});
    t.push_back({u"开课要求"_s, texts({u"开课"_s})});
    t.push_back({u"分层班级名单"_s, texts({u"层名"_s, u"总人数"_s, u"班名姓名串"_s, u"开课班及人数"_s, u"上课名单"_s})});
    t.push_back({u"选课分班"_s, texts({u"选课组成"_s, u"人数"_s, u"开设课程"_s, u"学位缺少"_s, u"学位多出"_s,
                                       u"备注"_s, u"班号"_s, u"年级"_s, u"班别"_s})});

    TableDef unitTimetable{u"单元课表"_s, {{u"名称"_s, u"TEXT"_s}, {u"节序"_s, u"INTEGER"_s}}};
    append(unitTimetable.columns, texts(kDays));
    t.push_back(unitTimetable);
    TableDef customTimetable = unitTimetable;
    customTimetable.name = u"自定课表"_s;
    t.push_back(customTimetable);

    t.push_back({u"信箱"_s, texts({u"手机号"_s, u"内容"_s, u"日期"_s, u"时间"_s, u"收发"_s, u"发送者"_s})});
    // The draft windows count fields by position (收信人 2, 手机号 3, 内容 4, 0 hidden); 已转发送
    // holds when a draft was last handed to the send queue.
    t.push_back({u"草稿箱"_s, texts({u"类型"_s, u"标题"_s, u"收信人"_s, u"手机号"_s, u"内容"_s, u"已转发送"_s})});
    t.push_back({u"教师条件"_s, texts({u"条件名"_s})});
    t.push_back({u"课程条件"_s, texts({u"条件名"_s})});
    t.push_back({u"考位表"_s, texts({u"考场"_s})});
    return t;
}

// A table rebuilt with the columns in the order given, rows in rowid order. Written out in full so
// the step stays the same whatever the declarations above become.
TableRebuild relaidOut(const QString& table, const QString& definitions, const QString& columns, const QString& sources)
{
    return {table, definitions, columns, sources};
}

QString replyColumns()
{
    return u"学号, 班级, 姓名, 选课回信, 导师班, 物理班, 化学班, 生物班, 历史班, 地理班, 政治班, 信息班, 标记, 固二, 走一, "
           u"语文分, 数学分, 英语分, 物理分, 化学分, 生物分, 历史分, 地理分, 政治分, 信息分, "
           u"语教, 数教, 英教, 物教, 化教, 生教, 历教, 地教, 政教, 信教, 班号, 走班, 语文层, 数学层, 英语层"_s;
}

QString replyDefinitions()
{
    QStringList out;
    for (const QString& column : replyColumns().split(u", "_s))
        out << column + (column.endsWith(u'分') ? u" REAL"_s : u" TEXT"_s);
    return out.join(u", "_s);
}

// Written out in full, as the step must stay the same whatever planColumns() becomes.
QString planCopied()
{
    return u"编号, 年级, 班别, 走一, 单元名称, 固二, 单元描述, 学生数, 上课地点, 授课教师, 节数, "
           u"业物人数, 业物地点, 业化人数, 业化地点, 业生人数, 业生地点, 业历人数, 业历地点, "
           u"业地人数, 业地地点, 业政人数, 业政地点, 业信人数, 业信地点, 自习配置, 学生名单"_s;
}

QString planDefinitions()
{
    QStringList out;
    for (const QString& column : planCopied().split(u", "_s)) {
        if (column == u"编号"_s)
            out << u"\"编号\" INTEGER PRIMARY KEY AUTOINCREMENT"_s;
        else
            out << column + (column == u"学生数"_s || column == u"节数"_s || column.endsWith(u"人数"_s) ? u" INTEGER"_s : u" TEXT"_s);
    }
    return out.join(u", "_s);
}

// An empty cell of the week written as the empty text where older writers left it null, day by
// day up to the week 参数 holds (its first row); the fields of days past the week stay as they
// are. Only values change: every row stays. Written out in full, as the step must stay the same.
QStringList emptyCellsAsText()
{
    const QStringList days{u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s, u"周五"_s, u"周六"_s, u"周日"_s};
    const QStringList teacherDays{u"师一"_s, u"师二"_s, u"师三"_s, u"师四"_s, u"师五"_s, u"师六"_s, u"师日"_s};
    const QString weekDays = u"(SELECT CAST(每周天数 AS INTEGER) FROM 参数 ORDER BY rowid LIMIT 1)"_s;
    QStringList out;
    for (int d = 0; d < 7; ++d) {
        const QString inWeek = u" IS NULL AND "_s + weekDays + u" >= "_s + QString::number(d + 1);
        out << u"UPDATE 班级课表 SET "_s + days[d] + u" = '' WHERE "_s + days[d] + inWeek
            << u"UPDATE 班级课表 SET "_s + teacherDays[d] + u" = '' WHERE "_s + teacherDays[d] + inWeek
            << u"UPDATE 教师课表 SET "_s + days[d] + u" = '' WHERE "_s + days[d] + inWeek;
    }
    return out;
}

} // namespace

namespace Schema {

const std::vector<TableDef>& tables()
{
    static const std::vector<TableDef> all = build();
    return all;
}

const TableDef* table(const QString& name)
{
    for (const TableDef& t : tables())
        if (t.name == name)
            return &t;
    return nullptr;
}

QStringList tableNames()
{
    QStringList names;
    for (const TableDef& t : tables())
        names << t.name;
    return names;
}

bool divisionToArrange(const QStringList& columns, bool keyed)
{
    return !keyed || divisionLayout(columns) != columns;
}

QStringList divisionLayout(const QStringList& columns)
{
    const QStringList fixed{u"编号"_s, u"年级"_s, u"班别"_s};
    QStringList layout;
    for (const QString& name : fixed)
        if (columns.contains(name))
            layout << name;
    const auto isPlain = [&](const QString& name) { return !fixed.contains(name); };
    const auto isHoursOf = [&](const QString& name) {
        return name.endsWith(u'数') && name.size() > 1 && isPlain(name.chopped(1)) && columns.contains(name.chopped(1));
    };
    QStringList unpaired;
    for (const QString& name : columns) {
        if (!isPlain(name) || isHoursOf(name))
            continue;
        const QString hours = name + u'数';
        if (columns.contains(hours))
            layout << name << hours;
        else
            unpaired << name;
    }
    // An hours column whose teacher column is itself taken as hours ("语文数数") stays unpaired.
    for (const QString& name : columns)
        if (!layout.contains(name) && !unpaired.contains(name))
            unpaired << name;
    return layout + unpaired;
}

} // namespace Schema

namespace Schema {

const QStringList& dayColumns()
{
    return kDays;
}

const QStringList& teacherDayColumns()
{
    return kTeacherDays;
}

const std::vector<UpgradeStep>& upgradeSteps()
{
    static const std::vector<UpgradeStep> steps{
        // 1: the boards read and write one class's or one teacher's row of a period at a time.
        {{u"CREATE INDEX IF NOT EXISTS 班级课表_班级_节序 ON 班级课表 (班级, 节序)"_s,
          u"CREATE INDEX IF NOT EXISTS 教师课表_教师_节序 ON 教师课表 (教师, 节序)"_s,
          u"CREATE INDEX IF NOT EXISTS 任课表_班级名 ON 任课表 (班级名)"_s},
         {}},
        // 2: 学生 gets its key 编号 (no ALTER can add one to a table with rows) and both course-selection
        // tables take the field order of the roster and the reply table; every row and value is kept.
        {{},
         {relaidOut(u"学生"_s, u"\"编号\" INTEGER PRIMARY KEY AUTOINCREMENT, 年级 TEXT, 行政班号 TEXT, 姓名 TEXT, "
                              u"性别 TEXT, 手机号 TEXT, 备注 TEXT"_s,
                    u"编号, 年级, 行政班号, 姓名, 性别, 手机号, 备注"_s,
                    u"rowid, 年级, 行政班号, 姓名, 性别, 手机号, 备注"_s),
          relaidOut(u"选课回信"_s, replyDefinitions(), replyColumns(), replyColumns())}},
        // 3: 草稿箱 laid out 标题 first hid the title in the draft windows' hidden column 0; it is
        // rebuilt by name in the order tables() declares, rows kept in their order. Columns are
        // added before the steps run, so a column declared for 草稿箱 later must be copied here too.
        {{},
         {relaidOut(u"草稿箱"_s, u"类型 TEXT, 标题 TEXT, 收信人 TEXT, 手机号 TEXT, 内容 TEXT, 已转发送 TEXT"_s,
                    u"类型, 标题, 收信人, 手机号, 内容, 已转发送"_s, u"类型, 标题, 收信人, 手机号, 内容, 已转发送"_s)}},
        // 4: 分层计划 gets its key 编号 and the positions its readers count on; every row and value
        // is kept (a count stored as text becomes a number where it is one), the unused 班号 goes.
        // 节数 and the academic-test pairs were added as columns before the steps ran.
        {{}, {relaidOut(u"分层计划"_s, planDefinitions(), planCopied(), u"rowid, "_s + planCopied().section(u", "_s, 1))}},
        // 5: an empty slot of 班级课表 and 教师课表 is the empty text whoever emptied it, so every
        // export prints it alike.
        {emptyCellsAsText(), {}},
    };
    return steps;
}

QStringList rebuiltAfter(int version)
{
    QStringList out;
    const std::vector<UpgradeStep>& steps = upgradeSteps();
    for (size_t step = size_t(std::max(version, 0)); step < steps.size(); ++step)
        for (const TableRebuild& rebuild : steps[step].rebuilds)
            if (!out.contains(rebuild.table))
                out << rebuild.table;
    return out;
}

QStringList indexNames()
{
    QStringList out;
    for (const UpgradeStep& step : upgradeSteps())
        for (const QString& statement : step.statements)
            if (statement.startsWith(kMakeIndex))
                out << statement.mid(kMakeIndex.size()).section(u' ', 0, 0);
    return out;
}

QStringList indexStatements(const QString& table)
{
    QStringList out;
    for (const UpgradeStep& step : upgradeSteps())
        for (const QString& statement : step.statements)
            if (statement.startsWith(kMakeIndex) && statement.contains(u" ON "_s + table + u" ("_s))
                out << statement;
    return out;
}

} // namespace Schema
