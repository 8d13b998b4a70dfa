/*
 * Builds each teacher's invigilation message and files a batch of them as SMS drafts. text walks
 * every grade, exam column and room row for whole-name matches. notices keeps only the non-empty
 * texts, and lengthWarning measures them with NoticeComposer. titleTaken and writeDrafts work only
 * on DraftStorage rows of kind 监考.
 */
#include "invigilation/invigilationnotice.h"

#include "sms/draftstorage.h"
#include "sms/noticecomposer.h"
#include "sms/terminalframes.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace InvigilationNotice {

namespace {
// Marks invigilation drafts; titleTaken counts only drafts of this kind, and replaceTitled is
// given it along with the title.
const QString Kind = u"监考"_s;
}

QString text(const InvigilationPlan& plan, const QString& teacher)
{
    // Cells are matched with the trimmed name, but the opening of the message uses teacher as
    // given.
    const QString name = teacher.trimmed();
    QString items;
    for (const GradeTable& t : plan.grades)
        for (int c = GradeTable::FirstExamColumn; c < t.columnCount(); ++c)
            for (int r = GradeTable::FirstRoomRow; r < t.rowCount(); ++r)
                if (t.isInvigilationCell(r, c) && cellHolds(t.text(r, c), name))
                    items += t.text(r, GradeTable::LabelColumn) + u' ' + t.text(r, GradeTable::AddressColumn) + u' '
                           + t.text(r, GradeTable::ClassColumn) + u' ' + t.text(GradeTable::SubjectRow, c)
                           + t.text(GradeTable::DateRow, c) + u'/' + t.text(GradeTable::StartRow, c) + u'-'
                           + t.text(GradeTable::EndRow, c);
    return items.isEmpty() ? QString() : teacher + u"老师请监考： "_s + items;
}

QVector<Notice> notices(const InvigilationPlan& plan, const QStringList& teachers)
{
    QVector<Notice> out;
    for (const QString& teacher : teachers)
        if (const QString t = text(plan, teacher); !t.isEmpty())
            out << Notice{teacher, t};
    return out;
}

QString lengthWarning(const QVector<Notice>& notices)
{
    QStringList longOnes;
    for (const Notice& n : notices)
        if (NoticeComposer::tooLong(n.teacher, n.text))
            longOnes << n.teacher + u"（"_s + QString::number(n.text.size()) + u"字）"_s;
    if (longOnes.isEmpty())
        return {};
    return u"以下教师的监考通知超过一条短信的 "_s + QString::number(TerminalFrames::UnicodeLimit)
         + u" 字，发送前请在短信草稿箱中删减或分条：\n"_s + longOnes.join(u"、"_s);
}

Result<bool> titleTaken(const DraftStorage& store, const QString& title)
{
    const Result<QList<Draft>> titled = store.rowsTitled(title);
    if (!titled)
        return Result<bool>::failure(titled.error());
    // Drafts of other kinds under the same title do not count as taken.
    return std::any_of(titled->cbegin(), titled->cend(), [](const Draft& d) { return d.kind == Kind; });
}

Status writeDrafts(DraftStorage& store, const QVector<Notice>& notices, const QString& title, bool replace)
{
    QList<Draft> drafts;
    for (const Notice& n : notices) {
        Draft d;
        d.kind = Kind;
        d.title = title;
        d.recipient = n.teacher;
        d.text = n.text;
        drafts << d;
    }
    // With replace, the whole batch and the title go to replaceTitled in one call; otherwise
    // addMany adds the batch and leaves existing drafts in place.
    const Status written = replace ? store.replaceTitled(Kind, title, drafts) : store.addMany(drafts);
    if (!written)
        return Status::failure(u"监考通知短信没有写入草稿箱。"_s + written.error());
    return {};
}

QString reminder()
{
    return u"提示：在导出监考短信之前，请先确认名单正确性并输入开考时间和终考时间。"_s;
}

QString titlePrompt()
{
    return u"请输入这一批次监考短信的名称："_s;
}

QString replaceQuestion(const QString& title)
{
    return u"当前草稿箱有标题为 ："_s + title
         + u" 的记录，要先把它们删除再添加新的监考通知短信吗，如不删除则保留这些记录并添加新的监考通知短信。删除吗？"_s;
}

QString openDraftsQuestion()
{
    return u"已完成监考通知短信的导出。现在打开短信草稿箱吗？"_s;
}

} // namespace InvigilationNotice
