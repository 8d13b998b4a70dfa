#include "basicdata/weekparameters.h"

#include "core/helpers.h"
#include "core/weeklimits.h"
#include "platform/database.h"
#include "platform/failuredetail.h"

#include <QSqlError>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A whole number, halves to the even neighbour, as the old runtime rounded.
double rounded(const QString& text)
{
    return std::nearbyint(Helpers::leadingNumber(text));
}

bool isWhole(double v)
{
    return v == std::trunc(v);
}

Result<WeekValues> refuse(const QString& message)
{
    return Result<WeekValues>::failure(message);
}

std::optional<QString> position(const RowSet& rows, int at)
{
    if (rows.rows.isEmpty() || at >= rows.fields.size() || rows.rows.first()[at].isNull())
        return std::nullopt;
    return Helpers::valueText(rows.rows.first()[at]);
}

} // namespace

namespace WeekParameters {

Result<WeekValues> check(const WeekInput& input)
{
    WeekValues v;
    // Letters are refused with the range message of their box rather than read as the number in
    // front of them: "5O" seats are not 5.
    const std::optional<double> typedCapacity = Helpers::typedNumber(input.capacity);
    const double capacity = typedCapacity ? std::nearbyint(*typedCapacity) : -1;
    if (capacity < 0 || capacity > 120)
        return refuse(u"班级容量的最大人数值不合法!"_s);
    v.capacity = static_cast<int>(capacity);
    v.withWeek = input.weekOpen;
    if (!v.withWeek)
        return v;

    if (input.days.isEmpty() || input.periods.isEmpty() || input.morning.isEmpty())
        return refuse(u"作息时间的三个参数不能为空。"_s);
    const double days = Helpers::typedNumber(input.days).value_or(0);
    const double periods = Helpers::typedNumber(input.periods).value_or(0);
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

Status store(const Database& db, const WeekValues& v)
{
    QSqlDatabase conn = db.connection();
    Transaction tx(conn);
    if (v.withWeek) {
        if (Status s = execute(conn, u"DELETE FROM 参数"_s); !s)
            return s;
        if (Status s = execute(conn, u"INSERT INTO 参数 (每周天数, 每天节数, 上午节数, 班容量) VALUES (?, ?, ?, ?)"_s,
                               {v.days, v.periods, v.morning, v.capacity});
            !s)
            return s;
    } else if (Status s = execute(conn, u"UPDATE 参数 SET 班容量 = ? WHERE rowid = (SELECT min(rowid) FROM 参数)"_s,
                                  {v.capacity});
               !s) {
        return s;
    }
    if (!tx.commit())
        return Status::failure(FailureDetail::attach(u"写入数据失败。"_s, conn.lastError().text()));
    return {};
}

Result<StoredWeek> load(const Database& db)
{
    StoredWeek stored;
    const Result<RowSet> rows = selectRows(db.connection(), u"SELECT * FROM 参数 ORDER BY rowid LIMIT 1"_s);
    if (!rows)
        return Result<StoredWeek>::failure(rows.error());
    stored.days = position(*rows, 0);
    stored.periods = position(*rows, 1);
    stored.morning = position(*rows, 2);
    stored.capacity = position(*rows, 3);
    const auto number = [](const std::optional<QString>& text) { return text ? rounded(*text) : 0.0; };
    stored.refusal = WeekLimits::refusal(number(stored.days), number(stored.periods), number(stored.morning),
                                         number(stored.capacity));
    return stored;
}

} // namespace WeekParameters
