#include "platform/ui/desktopfileopener.h"
#include "support/scripteddialogs.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A launcher the way xdg-open behaves: the file's path arrives as its last argument ($1).
QStringList shell(const QString& script)
{
    return {u"/bin/sh"_s, u"-c"_s, script, u"launcher"_s};
}

} // namespace

TEST(DesktopFileOpener, ALauncherThatCannotShowTheFileEndsInWhereItWasSaved)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"总课表.xlsx"_s);
    const struct {
        const char* what;
        QStringList launcher;
        bool told;
    } cases[] = {
        {"no program for the file type (xdg-open's 3)", shell(u"exit 3"_s), true},
        {"the launcher crashes", shell(u"kill -SEGV $$"_s), true},
        {"no launcher on the machine", {dir.filePath(u"没有的程序"_s)}, true},
        {"the program was started", shell(u"test -n \"$1\""_s), false},
    };
    for (const auto& c : cases) {
        ScriptedDialogs dialogs;
        DesktopFileOpener opener(dialogs, c.launcher);
        opener.open(path);
        EXPECT_TRUE(QTest::qWaitFor([&] { return opener.watching() == 0; }, 5000)) << c.what;
        if (c.told)
            EXPECT_EQ(dialogs.messages(), QStringList{FileOpener::notOpenedMessage(path)}) << c.what;
        else
            EXPECT_TRUE(dialogs.asked().isEmpty()) << c.what;
    }
}
