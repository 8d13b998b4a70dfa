/*
 * Checks the stored days, daily periods, morning periods and class capacity against the week's
 * limits. When one fails, it builds a message telling the clerk that the stored settings are
 * treated as not entered.
 */
#include "core/weeklimits.h"

using namespace Qt::StringLiterals;

namespace WeekLimits {

QString refusal(double days, double periods, double morning, double capacity)
{
    const struct {
        QString name;
        double value;
        int low;
        int high;
    } values[] = {
        {u"每周上课天数"_s, days, 1, MaxDays},
        {u"每天上课节数"_s, periods, 1, MaxPeriods},
        {u"上午上课节数"_s, morning, 1, MaxMorning},
        {u"班级容量"_s, capacity, 0, MaxCapacity},
    };
    QString wrong;
    for (const auto& v : values) {
        // NaN compares false both ways, so it is caught by asking for the range, not outside it.
        if (v.value == 0 || (v.value >= v.low && v.value <= v.high))
            continue;
        // For periods 13 this gives 每天上课节数 13（应为 1 到 12）.
        wrong = v.name + u" "_s + QString::number(v.value, 'g', 12) + u"（应为 "_s + QString::number(v.low)
            + u" 到 "_s + QString::number(v.high) + u"）"_s;
        break;
    }
    // Reached only when every value is in range. A morning or period count of 0 means not entered
    // and skips the comparison.
    if (wrong.isEmpty() && morning > 0 && periods > 0 && morning > periods)
        wrong = u"上午上课节数 "_s + QString::number(morning) + u" 多于每天上课节数 "_s + QString::number(periods);
    if (wrong.isEmpty())
        return {};
    return u"数据库中保存的作息参数不合理："_s + wrong
        + u"。本系统不能按这样的作息参数安排课表，作息参数按未输入处理；请在【年级 教师 作息】窗口中重新输入。"_s;
}

} // namespace WeekLimits
