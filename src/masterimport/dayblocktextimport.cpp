/*
 * Runs a day-block text import from start to end. Both run overloads first get the content lines,
 * either by reading the file at a path or by trimming lines already read, and hand them to
 * importContent. importContent parses the whole plan, then has the clerk confirm the periods,
 * classes and days, enter the morning periods, and settle each teacher clash. Only when every
 * answer is Yes does DayBlockTextWriter write the plan. A No returns a failure with an empty
 * message, while a refusal carries its text.
 */
#include "masterimport/dayblocktextimport.h"

#include "core/helpers.h"
#include "core/namerules.h"
#include "core/sharedstate.h"
#include "masterimport/dayblocktextwriter.h"
#include "platform/textfile.h"

using namespace Qt::StringLiterals;

namespace {

// A number inside a message: a blank, then the digits.
QString signedNumber(qsizetype n)
{
    // A negative number gets no blank because its minus sign already separates it: 7 gives " 7",
    // -2 gives "-2".
    return (n < 0 ? QString() : u" "_s) + QString::number(n);
}

using Helpers::slashList;

} // namespace

QString DayBlockTextImport::openingQuestion()
{
    return u"提示：按天分块的课表文本抄入，将以指定文件的内容替换当前排课方案的作息参数（每周天数、每天节数、"
           "上午节数）、课程、开班设课分工表、任课表以及全部班级课表和教师课表，文件中新的班级、年级和教师"
           "将补入基本数据；原有的分工和课表不再保留。现在继续吗?"_s;
}

QString DayBlockTextImport::noFileMessage()
{
    return u"未指定文件名！"_s;
}

QString DayBlockTextImport::fileFilter()
{
    return TextFile::DialogFilter;
}

Result<QString> DayBlockTextImport::run(const QString& path, ImportQuestions& questions)
{
    const Result<QStringList> lines = DayBlockText::read(path);
    if (!lines)
        return Result<QString>::failure(lines.error());
    return importContent(*lines, questions);
}

Result<QString> DayBlockTextImport::run(const QStringList& fileLines, ImportQuestions& questions)
{
    const Result<QStringList> lines = DayBlockText::contentLines(fileLines);
    if (!lines)
        return Result<QString>::failure(lines.error());
    return importContent(*lines, questions);
}

Result<QString> DayBlockTextImport::importContent(const QStringList& lines, ImportQuestions& q)
{
    using R = Result<QString>;
    const R stopped = R::failure(QString());
    // The current periods per day are used only when the file's second line holds no "班级" header.
    Result<DayBlockPlan> read = DayBlockText::parse(lines, m_state.PeriodsPerDay);
    if (!read)
        return R::failure(read.error());
    DayBlockPlan& plan = read.value();

    if (!q.confirm(u"初查该文件，设定每天上课节数为 "_s + signedNumber(plan.week.periods) + u" 确认继续吗？"_s))
        return stopped;
    if (!q.confirm(u"经查文件，全校班级有： "_s + slashList(plan.classes) + u" 继续吗?"_s))
        return stopped;
    if (!q.confirm(u"初查文件，设定每周上课天数为 "_s + signedNumber(plan.week.days) + u" 天 ，确认继续吗？"_s))
        return stopped;
    const std::optional<QString> answer = q.ask(u"请协助确认，该方案的 上午上课节数为几节？"_s);
    // A cancelled question is checked as an empty answer, so it ends with the same message as an
    // unfit number rather than as a silent No.
    const std::optional<int> morning = DayBlockText::morningPeriods(answer.value_or(QString()), plan.week.periods);
    if (!morning)
        return R::failure(u"上午上课节数不妥，结束操作。"_s);
    // The morning is set before writing so that the week written into 参数 carries the clerk's
    // answer.
    plan.week.morning = *morning;

    QString courses;
    // Each course is followed by a slash, so courses 语文 and 数学 show as " 2语文/数学/".
    for (const QString& course : plan.courses)
        courses += course + u'/';
    q.tell(u"已获得课程总数："_s + signedNumber(plan.courses.size()) + courses);
    q.tell(u"已获得教师总数："_s + signedNumber(plan.teachers.size()));
    // Clashes are asked one by one in the plan's order; any No stops here, before the database is
    // touched.
    for (const DayBlockPlan::TeacherClash& clash : plan.clashes)
        if (!q.confirm(u" 发现有不一致的教师"_s + clash.teacher + u"任教 "_s + clash.course + u" ,在 "_s + clash.className
                       + u"班级："_s + NameRules::shown(clash.line, 80) + u"  结束本次抄入操作，还是继续带错抄入？继续吗？"_s))
            return stopped;
    q.tell(u"已完成基本数据抄入，接下来继续进行班级课表抄入。过程需要较长时间，请耐心等待。。。。"_s);

    // The writer's failure already says that everything was undone and nothing imported.
    if (Status s = DayBlockTextWriter(m_db, m_notifier).write(plan, &q); !s)
        return R::failure(s.error());
    return u"抄入操作已结束，现在系统里完成了一套符合文本备份的排课方案。"_s;
}
