/*
 * Teacher table model. nameRefusal and cellRefusal check names, grades and phones typed in the
 * grid or in the add box. add reloads and returns the existing row for a name already listed.
 * phoneOffer then asks whether the typed phone should replace that row's phone, and storePhone
 * writes it. search, firstSurplusDuplicate and names read the rows as currently loaded and sorted,
 * while setSorted switches the order field and rereads.
 */
#include "basicdata/teachermodel.h"

#include "core/helpers.h"
#include "core/namerules.h"
#include "core/textrules.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {
const QString kName = u"教师名"_s;
const QString kPhone = u"手机号"_s;
}

TeacherModel::TeacherModel(std::unique_ptr<RowSource> rows, QObject* parent)
    : RowTableModel(std::move(rows), parent)
{
}

QString TeacherModel::nameRefusal(const QString& typedName)
{
    const QString name = NameRules::taken(typedName);
    // Length is checked first, so an empty name gets the length message rather than a character
    // refusal.
    if (!NameRules::lengthFits(ValueKind::Teacher, name))
        return u"要求先在框内输入合法教师名（4个字以内，不能为空），才能添加到教师名列表。"_s;
    if (name.contains(u' '))
        return u"不接受包含空格的姓名。"_s;
    if (QString refused = NameRules::characterRefusal(ValueKind::Teacher, name); !refused.isEmpty())
        return refused;
    return TextRules::totalNameRefusal(kName, name);
}

QString TeacherModel::repeatRefusal(int row, const QString& field, const QString& text) const
{
    if (field != kName)
        return {};
    for (int r = 0; r < rowCount(); ++r)
        if (r != row && NameRules::taken(this->text(r, kName)) == text)
            return u"教师名“"_s + NameRules::shown(text) + u"”已在第 "_s + QString::number(r + 1) + u" 行，第 "_s
                + QString::number(row + 1) + u" 行不能也改为这个名字：一位教师在名单中只能有一行"_s
                + u"（确是同名的两位教师，请写成“"_s + NameRules::shown(text) + u"2”等加以区分）。"_s;
    return {};
}

QString TeacherModel::cellRefusal(const QString& field, const QString& text) const
{
    if (field == kName)
        return nameRefusal(text);
    // The teacher's grade is matched against the grades by name, so it follows their rule.
    if (field == u"年级"_s)
        return NameRules::refusal(ValueKind::Grade, text.trimmed());
    if (field == kPhone)
        return NameRules::phoneRefusal(kPhone, text);
    return {};
}

Result<int> TeacherModel::add(const QString& typedName, const QString& typedPhone)
{
    if (const QString refusal = nameRefusal(typedName); !refusal.isEmpty())
        return Result<int>::failure(refusal);
    // The phone is folded before its check; an empty phone leaves the phone field out of the
    // insert.
    const QString phone = NameRules::taken(typedPhone);
    if (const QString refusal = NameRules::phoneRefusal(kPhone, phone); !refusal.isEmpty())
        return Result<int>::failure(refusal);
    const QString name = NameRules::taken(typedName);
    // Read afresh: a teacher another window stored since this grid read the table (the division's
    // update adds teachers) is found, not added a second time.
    if (const Status read = reload(); !read)
        return Result<int>::failure(read.error());
    // names() gives the stored text unfolded, so this match is exact against the folded typed
    // name.
    const int existing = static_cast<int>(names().indexOf(name));
    // A found row is returned with its phone untouched; phoneOffer decides whether to ask about
    // it.
    if (existing >= 0)
        return existing;
    QVariantMap row{{kName, name}};
    if (!phone.isEmpty())
        row.insert(kPhone, phone);
    Result<QVector<qint64>> ids = insertRows({row});
    if (!ids)
        return Result<int>::failure(ids.error());
    return rowOfId(ids->first());
}

QString TeacherModel::phoneOffer(int row, const QString& typedPhone) const
{
    // An empty typed phone never produces an offer, so a blank box cannot replace a stored phone.
    if (row < 0 || row >= rowCount() || typedPhone.isEmpty())
        return {};
    const QString stored = text(row, kPhone);
    // Asks nothing when the row already holds this phone.
    if (stored == typedPhone)
        return {};
    const QString name = text(row, kName);
    if (stored.isEmpty())
        return u"教师 "_s + name + u" 已在名单中（第 "_s + QString::number(row + 1) + u" 行），没有添加新行；该行尚无手机号。要存入刚输入的手机号 "_s
               + typedPhone + u" 吗？"_s;
    return u"教师 "_s + name + u" 已在名单中（第 "_s + QString::number(row + 1) + u" 行），没有添加新行；该行手机号为 "_s + stored
           + u"。要改为刚输入的手机号 "_s + typedPhone + u" 吗？"_s;
}

bool TeacherModel::storePhone(int row, const QString& phone)
{
    const int column = static_cast<int>(fields().indexOf(kPhone));
    if (row < 0 || row >= rowCount() || column < 0)
        return false;
    // Goes through setData, so the phone rule applies and a refusal is reported through
    // writeFailed.
    return setData(index(row, column), phone);
}

QList<int> TeacherModel::search(const QString& name, const QString& phone) const
{
    QList<int> rows;
    for (int r = 0; r < rowCount(); ++r) {
        const QString rowPhone = text(r, kPhone);
        const QString rowName = text(r, kName);
        // A phone must match exactly, while a name matches by substring; empty search texts match
        // nothing.
        const bool byPhone = !phone.isEmpty() && !rowPhone.isEmpty() && rowPhone == phone;
        const bool byName = !name.isEmpty() && !rowName.isEmpty() && rowName.contains(name);
        if (byPhone || byName)
            rows << r;
    }
    return rows;
}

int TeacherModel::firstSurplusDuplicate() const
{
    QSet<QString> seen;
    for (int r = 0; r < rowCount(); ++r) {
        const QVariant name = value(r, kName);
        // A null name counts as surplus too. The row reported is the later occurrence: names A, B,
        // A give row 2.
        if (name.isNull() || seen.contains(name.toString()))
            return r;
        seen.insert(name.toString());
    }
    return -1;
}

Status TeacherModel::setSorted(bool sorted)
{
    // An empty order field means plain rowid order at the reload.
    setOrderField(sorted ? kName : QString());
    return reload();
}

QStringList TeacherModel::names() const
{
    QStringList out;
    for (int r = 0; r < rowCount(); ++r)
        out << text(r, kName);
    return out;
}

QStringList TeacherModel::identityFields() const
{
    return {u"教师名"_s};
}
