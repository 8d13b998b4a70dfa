/*
 * Serves the SMS choice notice: the sample written notices, the starting text, the roster
 * recipients, the length check, queueing, and writing or printing the notice. send works through
 * its checks in a fixed order: the queue's state, an empty text, no chosen students, message
 * length, invalid phones, and a final confirmation. Only after all of these does it append
 * messages, and only for numbers DraftHandOver::validNumber accepts. Notice text has its carriage
 * returns removed before it is saved or printed, so lines are split on line feeds alone.
 */
#include "selection/choicenotice.h"

#include "choicetables/rosterstorage.h"
#include "core/helpers.h"
#include "core/namerules.h"
#include "platform/database.h"
#include "platform/pagesurface.h"
#include "platform/textfile.h"
#include "printing/printjob.h"
#include "selection/choicestring.h"
#include "sms/drafthandover.h"
#include "sms/terminalframes.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

const QString kNoticeFile = u"书面通知.txt"_s;
constexpr double kMargin = 15;

QString blanks(int n)
{
    return QString(n, u' ');
}

// Takes the first count subject names, two blanks apart; with fewer names than count, mid gives
// all of them.
QString subjectLine(int count)
{
    return ChoiceString::subjectNames().mid(0, count).join(u"  "_s);
}

} // namespace

bool NoticeRecipient::phoneMissing() const
{
    // A phone of blanks only counts as missing too.
    return phone.trimmed().isEmpty();
}

bool NoticeRecipient::inClass(const QString& className) const
{
    const QString name = className.trimmed();
    const QString own = classText.trimmed();
    const auto [classGrade, label] = NameRules::splitClassName(name);
    // Both sides are trimmed; the roster's grade must equal the grade split from the class name,
    // and its designation may match either the label part or the whole name.
    return grade.trimmed() == classGrade && (own == label || own == name);
}

namespace ChoiceNotice {

QStringList sample(bool seven)
{
    // The choice changes the count shown, the subject line and the wording of the 注意 line.
    const int n = seven ? 7 : 6;
    const QString count = QString::number(n);
    return {QString(),
            blanks(1) + u"尊敬的家长：学校选课工作情况请参阅相关资料。现述短信选课要点如下："_s,
            QString(),
            blanks(4) + count + u"门待选课程为："_s + subjectLine(n),
            blanks(4),
            blanks(4) + u"请在此"_s + count + u"门内选择3门课程，并发送选课短信。 "_s,
            QString(),
            blanks(4) + u"方法：用手机编写选课短信 格式为：XK/课程名/课程名/课程名/学生姓名"_s,
            blanks(2),
            blanks(10) + u"向收信方发送选课短信，收信手机号为：  学校教务平台手机号（学校公布）"_s,
            blanks(2),
            blanks(4)
                + (seven ? u"注意：姓名和课程名不能有错别字，不能加入或包含空格。/ 为英文状态下的符号"_s
                         : u"注意：姓名和课程名不能有错别字，不能加入或包含空格。注意 / 为英文状态下的符号"_s),
            blanks(5),
            QString(),
            blanks(9) + u"例如：  XK/物理/生物/地理/王小明"_s + blanks(5),
            QString(),
            blanks(17) + u"XK/历史/地理/政治/李小红"_s};
}

QStringList unitExplanation()
{
    return {blanks(1),
            u"本例右表为选课后根据短信统计结果分班后的教学单元。"_s,
            u"从中可看出采用‘固二走一’的模式上课：选择的三门课"_s,
            u"有两门在行政班级固定上课，另外一门走班上课。7门选3"_s,
            u"门最多有35个教学单元，6门选3门则会多至20个单元，本"_s,
            u"例表内单元数少于最大值，是由于选课后分班时结合学生"_s,
            u"意愿"_s,
            u"和学校师资资源和教室空间资源的实际进行了调整所致。"_s};
}

QString defaultMessage()
{
    return u"家长：请按照 XK/科名/科名/科名/姓名  的格式编写贵子女选课短信 发送到教务平台 \r\n校教导处\r\n"_s;
}

Result<QList<NoticeRecipient>> recipients(const Database& db)
{
    const Result<QVector<RosterStudent>> students = RosterStorage(db).load();
    if (!students)
        return Result<QList<NoticeRecipient>>::failure(students.error());
    QList<NoticeRecipient> out;
    for (const RosterStudent& s : *students)
        out << NoticeRecipient{s.grade, s.className, s.name, s.phone};
    return out;
}

QString messageRefusal(const QString& message, const QList<NoticeRecipient>& chosen)
{
    if (message.trimmed().isEmpty())
        return u"待发送选课通知短信内容不能为空!请先编写内容。"_s;
    // Each chosen student is measured as name plus text, and the first one over the limit is
    // reported; for example, a three-letter name before a text two short of the limit goes one
    // over it and is refused.
    for (const NoticeRecipient& r : chosen) {
        const QString sent = r.name + message;
        // The platform sends whatever another window queues as Unicode, whatever the letters.
        const int limit = TerminalFrames::UnicodeLimit;
        if (sent.size() > limit)
            return u"选课通知短信连同学生姓名“%1”共 %2 个字符，超过一条短信的 %3 个字符，请缩短后再发送。"_s
                .arg(r.name)
                .arg(sent.size())
                .arg(limit);
    }
    return {};
}

Result<Queued> send(SendQueue& queue, const QList<NoticeRecipient>& chosen, const QString& message,
                    const std::function<bool(const QString&)>& askInvalid,
                    const std::function<bool(const QString&)>& confirm)
{
    using R = Result<Queued>;
    // The queue window is shown before any check, so the clerk sees it even when the send is
    // refused.
    queue.showForQueueing();
    // The students are checked below with the notice's own message.
    if (const QString refusal = DraftHandOver::refusal(DraftHandOver::Order::QueueFirst, queue.portOpen(), true,
                                                       queue.waitingItems() == 0);
        !refusal.isEmpty())
        return R::failure(refusal);
    // An empty text gets messageRefusal's own empty-text reason before the no-recipient check.
    if (message.trimmed().isEmpty())
        return R::failure(messageRefusal(message, chosen));
    if (chosen.isEmpty())
        return R::failure(u"未选定接收方手机号！"_s);
    if (const QString refusal = messageRefusal(message, chosen); !refusal.isEmpty())
        return R::failure(refusal);
    // Missing phones and valid numbers pass without a question; each invalid non-empty phone is
    // asked about, and a no gives an empty failure, meaning the clerk stopped.
    for (const NoticeRecipient& r : chosen) {
        if (r.phoneMissing() || !DraftHandOver::validNumber(r.phone).isEmpty())
            continue;
        if (!askInvalid(u"所选对象中有手机号不合法的："_s + r.name + r.phone
                        + u" ，发送前需要取消对该对象的选择。  继续检查吗？"_s))
            return R::failure({});
    }
    if (!confirm(u"如果确认所有选择对象手机号无误，则可以准备发送。开始准备吗？（如回答是，则将全部所选对象转抄到收发平台窗口）"_s))
        return R::failure({});
    // Only valid numbers are queued, so with 10 chosen and 2 invalid the summary reads 10 selected
    // and 8 queued.
    Queued out;
    for (const NoticeRecipient& r : chosen)
        if (const QString number = DraftHandOver::validNumber(r.phone); !number.isEmpty())
            out.items << QueueItem{number, message, r.name, QueueItem::State::Waiting, {}};
    queue.append(out.items);
    out.summary = u"当前选中 "_s + QString::number(chosen.size()) + u" 条。 "_s + QString::number(out.items.size())
                  + u" 条记录已转到收发平台窗口左下方列表，等待发送。"_s;
    return out;
}

Result<QString> writeNotice(const QString& dataFolder, const QString& text)
{
    const QString path = QDir(dataFolder).filePath(kNoticeFile);
    // Carriage returns are removed and the text is split on line feeds, so each line reaches
    // writeLines without a stray CR.
    const Status s = TextFile::writeLines(path, QString(text).remove(u'\r').split(u'\n'));
    if (!s)
        return Result<QString>::failure(s.error());
    return path;
}

void print(const QString& text, Printer& printer, const std::function<void(const QString&)>& tell)
{
    // The whole notice goes as one text block in 宋体 12 with 1.5 line spacing; the same CR removal
    // as writeNotice applies.
    printTextBlocks(printer, u"书面通知"_s, {QString(text).remove(u'\r').split(u'\n')},
                    TextPageStyle{u"宋体"_s, 12, kMargin, 1.5}, u"打印完成。"_s, tell);
}

} // namespace ChoiceNotice
