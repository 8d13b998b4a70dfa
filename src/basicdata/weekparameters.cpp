/*
 * Turns the typed week and class capacity into checked whole numbers, words the confirmation
 * question, and writes or reads the single 参数 row through BasicDataStorage. check runs before
 * confirmation and store. load reads the row back position by position and judges it against
 * WeekLimits, so a stored row can be shown even when it is not taken as the week.
 */
#include "basicdata/weekparameters.h"

#include "basicdata/basicdatastorage.h"
#include "core/helpers.h"
#include "core/weeklimits.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A whole number, halves to the even neighbour, as every number the clerk types is rounded.
double rounded(const QString& text)
{
    return std::nearbyint(Helpers::leadingNumber(text));
}

bool isWhole(double v)
{
    // True only for a value with no fractional part: 6.0 passes, 5.5 fails.
    return v == std::trunc(v);
}

Result<WeekValues> refuse(const QString& message)
{
    return Result<WeekValues>::failure(message);
}

std::optional<QString> position(const QVariantList& row, int at)
{
    // A row shorter than four fields reads its missing positions as empty, the same as a Null.
    if (at >= row.size() || row[at].isNull())
        return std::nullopt;
    return Helpers::valueText(row[at]);
}

} // namespace

namespace WeekParameters {

Result<WeekValues> check(const WeekInput& input)
{
    WeekValues v;
    // Letters are refused with the range message of their box rather than read as the number in
    // front of them: "5O" seats are not 5.
    const std::optional<double> typedCapacity = Helpers::typedNumber(input.capacity);
    // An unreadable capacity becomes -1 so the range test refuses it; "60.5" rounds to 60 and
    // passes, and anything above 120 fails.
    const double capacity = typedCapacity ? std::nearbyint(*typedCapacity) : -1;
    if (capacity < 0 || capacity > 120)
        return refuse(u"班级容量的最大人数值不合法!"_s);
    v.capacity = static_cast<int>(capacity);
    v.withWeek = input.weekOpen;
    // With the week locked, only the capacity is checked and stored.
    if (!v.withWeek)
        return v;

    if (input.days.isEmpty() || input.periods.isEmpty() || input.morning.isEmpty())
        return refuse(u"作息时间的三个参数不能为空。"_s);
    // Days and periods are not rounded and must be whole. Unreadable text becomes 0 and meets the
    // range refusal; "5.5" days passes the range and then fails the whole-number test.
    const double days = Helpers::typedNumber(input.days).value_or(0);
    const double periods = Helpers::typedNumber(input.periods).value_or(0);
    // Unlike days and periods, the morning count is rounded before its checks: "3.5" becomes 4.
    const double morning = std::nearbyint(Helpers::typedNumber(input.morning).value_or(0));
    if (days > 7 || days < 1)
        return refuse(u"每周上课天数不合法。"_s);
    if (!isWhole(days))
        return refuse(u"每周上课天数必须是1到7之间的整数。"_s);
    if (periods > 12 || periods < 1)
        return refuse(
            u"每天上课节数不合法。如果正课加早晚课的节数和超过12节，则建议将早课（读）晚课（自习）课另设单独编排。"_s);
    if (!isWhole(periods))
        return refuse(u"每天上课节数必须是1到12之间的整数。"_s);
    if (morning > 7 || morning < 1)
        return refuse(u"每天上午节数不合法。"_s);
    if (morning > periods)
        return refuse(u"上午上课节数不能多于每天上课节数。"_s);
    v.days = static_cast<int>(days);
    v.periods = static_cast<int>(periods);
    v.morning = static_cast<int>(morning);
    return v;
}

QString confirmation(const WeekValues& v)
{
    return u"每周上课日数,每天上课节数,上午上课节数 分别是："_s + QString::number(v.days) + u' '
        + QString::number(v.periods) + u' ' + QString::number(v.morning)
        + u" 三参数一经确认则不能更改。现在确认保存吗？"_s;
}

Status store(const BasicDataStorage& storage, const WeekValues& v)
{
    return v.withWeek ? storage.storeWeek(v.days, v.periods, v.morning, v.capacity) : storage.storeCapacity(v.capacity);
}

Result<StoredWeek> load(const BasicDataStorage& storage)
{
    StoredWeek stored;
    const Result<QVariantList> row = storage.parameters();
    if (!row)
        return Result<StoredWeek>::failure(row.error());
    stored.days = position(*row, 0);
    stored.periods = position(*row, 1);
    stored.morning = position(*row, 2);
    stored.capacity = position(*row, 3);
    // An empty position counts as 0, so a row holding only the capacity gives 0 for all three week
    // values and weekSet stays false.
    const auto number = [](const std::optional<QString>& text) { return text ? rounded(*text) : 0.0; };
    const double days = number(stored.days), periods = number(stored.periods), morning = number(stored.morning);
    stored.refusal = WeekLimits::refusal(days, periods, morning, number(stored.capacity));
    // refusal above also judges the stored capacity; weekSet passes 0 in its place.
    stored.weekSet = days > 0 && periods > 0 && morning > 0 && WeekLimits::refusal(days, periods, morning, 0).isEmpty();
    return stored;
}

} // namespace WeekParameters
