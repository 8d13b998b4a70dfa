/*
 * Round-trips PrintOptions through an ini file under a named section. A section never saved must
 * come back as the defaults the caller passes, and a saved layout code outside the offered ones
 * must fall back.
 */
#include "printing/printoptions.h"

#include "platform/settings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(PrintOptions, SavedOptionsComeBackPerSection)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(u"settings.ini"_s);
    PrintOptions teacher;
    teacher.layoutCode = u"jskd16b"_s;
    teacher.fontName = u"仿宋_GB2312"_s;
    teacher.printTitle = false;
    // The blanks around the title, the null remark and the WindowTextColor marker among plain RGB
    // values must all come back equal after load.
    teacher.title = u" 教师课程表 "_s;
    teacher.printDate = false;
    teacher.printRemark = true;
    teacher.remark = QString();
    teacher.colors = {0x0000FF, PrintOptions::WindowTextColor, 0, 0xFFFFFF};
    PrintOptions combinedDefaults;
    combinedDefaults.title = u"组合"_s;
    {
        AppSettings settings(ini);
        teacher.save(settings, u"TeacherPrint"_s);
        settings.sync();
    }
    const AppSettings settings(ini);
    EXPECT_EQ(PrintOptions::load(settings, u"TeacherPrint"_s, PrintOptions()), teacher);
    // A window that never saved starts from its own defaults.
    EXPECT_EQ(PrintOptions::load(settings, u"CombinedPrint"_s, combinedDefaults), combinedDefaults);
}

TEST(PrintOptions, ASavedLayoutTheWindowsDoNotOfferFallsBackToTheDefault)
{
    QTemporaryDir dir;
    AppSettings settings(dir.filePath(u"settings.ini"_s));
    PrintOptions saved;
    saved.layoutCode = u"bj2b"_s;
    saved.save(settings, u"TeacherPrint"_s);
    // bj2b is not a code the windows offer, so the loaded code becomes js4b instead of the saved
    // one.
    EXPECT_EQ(PrintOptions::load(settings, u"TeacherPrint"_s, PrintOptions()).layoutCode, u"js4b"_s);
}

} // namespace
