// A window handed no check of student weeks makes nothing from them: the unset check refuses,
// saying it is missing and what is therefore not done.
#include "core/studentweekguard.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(StudentWeekGuard, AnUnsetCheckRefusesAndASetOneDecides)
{
    const QString notDone = u"学生课表未打印"_s;
    const RowSet rows;
    // Default-constructed, with neither stored nor copy set, so both of its checks must answer
    // with the missing-check refusal rather than pass.
    const StudentWeekGuard unset;
    StudentWeekGuard current;
    // Both callbacks answer with no refusal, so the checks of current pass whatever rows or
    // wording they are given.
    current.stored = [](const QString&) { return std::optional<StudentWeekRefusal>(); };
    current.copy = [](const RowSet&, const QString&) { return std::optional<StudentWeekRefusal>(); };
    StudentWeekGuard stale;
    // Each stale callback puts its own prefix before the wording it receives, so the expected
    // texts show that each check passes notDone through unchanged.
    stale.stored = [](const QString& what) { return std::optional(StudentWeekRefusal{u"已过时，"_s + what, {u"周一第1节"_s}}); };
    stale.copy = [](const RowSet&, const QString& what) { return std::optional(StudentWeekRefusal{u"副本，"_s + what, {}}); };

    struct Case {
        const char* name;
        std::optional<StudentWeekRefusal> refusal;
        QString text;   // empty: nothing refused
    };
    const QString missing = u"缺少学生课表的核对，无法确认学生课表与目前的班级课表和走班单元计划相符，学生课表未打印。"_s;
    const Case cases[] = {
        {"stored, unset", unset.checkStored(notDone), missing},
        {"copy, unset", unset.checkCopy(rows, notDone), missing},
        {"stored, current", current.checkStored(notDone), QString()},
        {"copy, current", current.checkCopy(rows, notDone), QString()},
        {"stored, stale", stale.checkStored(notDone), u"已过时，学生课表未打印"_s},
        {"copy, stale", stale.checkCopy(rows, notDone), u"副本，学生课表未打印"_s},
    };
    // SCOPED_TRACE names the case, so a failure shows which guard and which check gave it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refusal must be present exactly when the case expects text; its wording is compared
        // only then.
        ASSERT_EQ(c.refusal.has_value(), !c.text.isEmpty());
        if (c.refusal) {
            EXPECT_EQ(c.refusal->text, c.text);
        }
    }
}
