#include "platform/ui/systemprinter.h"

#include "support/scripteddialogs.h"

#include <QPrinterInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Without a printer the pages go to a PDF file; its dialog starts in the data folder, whatever
// folder the program was started from, and a job name is never taken for a path.
TEST(SystemPrinter, PrintToPdfStartsInTheDataFolder)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a default printer is set up: the pages would go to it";
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    struct Case {
        QString job;
        QString proposed;
    };
    const Case cases[] = {
        {u"固二走一学生课表"_s, data.path() + u"/固二走一学生课表.pdf"_s},
        {u"高一1/高一2 课表"_s, data.path() + u"/高一1_高一2 课表.pdf"_s},
    };
    for (const Case& c : cases) {
        ScriptedDialogs dialogs;
        SystemPrinter printer(dialogs, [&] { return data.path(); });
        dialogs.answerFile(QString()); // cancelled: nothing printed
        const auto opened = printer.open(c.job);
        EXPECT_FALSE(opened.ok());
        ASSERT_EQ(dialogs.asked().size(), 1);
        EXPECT_EQ(dialogs.asked().first().kind, u"save"_s);
        EXPECT_EQ(dialogs.asked().first().proposed, c.proposed);
    }
}

} // namespace
