/*
 * Builds the field names of 分层计划 and the small naming rules that plan readers and writers share.
 * fields() assembles 27 names once: eleven fixed fields, then a count field and a place field for
 * each of the seven subject initials, then 自习配置 and 学生名单, matching the Position enum.
 */
#include "choicetables/planlayout.h"

using namespace Qt::StringLiterals;

namespace PlanLayout {

const QStringList& fields()
{
    // A function-local static's initialiser runs only on first call.
    static const QStringList all = [] {
        QStringList out{u"编号"_s, u"年级"_s, u"班别"_s, u"走一"_s, u"单元名称"_s, u"固二"_s, u"单元描述"_s,
                        u"学生数"_s, u"上课地点"_s, u"授课教师"_s, u"节数"_s};
        for (int s = 0; s < AcademicSubjects; ++s)
            out << academicCountField(s) << academicPlaceField(s);
        out << u"自习配置"_s << u"学生名单"_s;
        return out;
    }();
    return all;
}

QString field(int position)
{
    // A position outside 0–26 yields an empty string.
    return fields().value(position);
}

bool isNumberField(const QString& name)
{
    // This matches 业物人数 through 业信人数 but never 业物地点.
    return name == u"学生数"_s || name == u"节数"_s || (name.startsWith(u'业') && name.endsWith(u"人数"_s));
}

const QString& initials()
{
    static const QString all = u"物化生历地政信"_s;
    return all;
}

QString academicCountField(int subject)
{
    // Subject must be 0–6; subject 2 gives 业生人数.
    return u"业"_s + initials().at(subject) + u"人数"_s;
}

QString academicPlaceField(int subject)
{
    return u"业"_s + initials().at(subject) + u"地点"_s;
}

QString movingLabel(QChar initial)
{
    return QString(initial) + u'走';
}

bool isAdministrative(const QString& unitName)
{
    // "行政" anywhere in the name counts, as in "行政班5".
    return unitName.contains(u"行政"_s);
}

QString undecidedGrade()
{
    return u"待定"_s;
}

} // namespace PlanLayout
