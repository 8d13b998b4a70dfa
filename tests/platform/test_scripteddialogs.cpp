/*
 * Tests that ScriptedDialogs holds a test to its script. A question that finds no queued answer of
 * its own kind fails the enclosing test. An answer still queued when the script is cleared, or
 * when the object goes out of scope, also fails it. Queued answers go to questions by kind, each
 * question taking the oldest answer of its kind, while messages take none.
 */
#include "support/scripteddialogs.h"

#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The tests' dialogs hold a test to its script: a question it did not answer, or answered with
// an answer of another kind, fails it, and so does an answer no question took.
TEST(ScriptedDialogs, AQuestionWithoutItsAnswerFailsTheTest)
{
    // Each case first queues its answers through `script`, then puts its questions through `ask`.
    const struct {
        const char* what;
        std::function<void(ScriptedDialogs&)> script;
        std::function<void(ScriptedDialogs&)> ask;
    } cases[] = {
        {"yes or no", [](ScriptedDialogs&) {}, [](ScriptedDialogs& d) { EXPECT_FALSE(d.askYesNo(u"删除吗？"_s, {})); }},
        {"a file for a yes", [](ScriptedDialogs& d) { d.answerFile(u"a.txt"_s); },
         [](ScriptedDialogs& d) {
             // The queued file does not answer a yes/no question, so this reports the failure and
             // returns false. The file is then taken below, so no leftover answer adds a second
             // failure.
             EXPECT_FALSE(d.askYesNo(u"删除吗？"_s, {}));
             EXPECT_EQ(d.openFileName(u"打开"_s, {}, {}), u"a.txt"_s);   // the file waits for its own question
         }},
        {"an input", [](ScriptedDialogs&) {}, [](ScriptedDialogs& d) { EXPECT_EQ(d.input(u"年级："_s, {}, {}), std::nullopt); }},
        {"a colour", [](ScriptedDialogs&) {}, [](ScriptedDialogs& d) { EXPECT_EQ(d.chooseColor(0), std::nullopt); }},
        {"a file", [](ScriptedDialogs&) {}, [](ScriptedDialogs& d) { EXPECT_EQ(d.openFileName(u"打开"_s, {}, {}), QString()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // EXPECT_NONFATAL_FAILURE passes only when the block raises exactly one nonfatal failure
        // holding this text. A stray extra failure, such as an unused answer, breaks the case too.
        EXPECT_NONFATAL_FAILURE(
            {
                ScriptedDialogs d;
                c.script(d);
                c.ask(d);
            },
            "unscripted question");
    }
}

TEST(ScriptedDialogs, AnAnswerNoQuestionTookFailsTheTest)
{
    // The Yes is taken and the input is not, so the failure names the leftover answer by its kind
    // and its text.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs d;
            d.answerYes();
            d.answerInput(u"高一"_s);
            EXPECT_TRUE(d.askYesNo(u"继续吗？"_s, {}));
        },
        "scripted answer never asked for: input \"高一\"");
    // Calling clear() does not discard an unused answer quietly: the No still fails the test.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs d;
            d.answerNo();
            d.clear();
        },
        "scripted answer never asked for: No");
}

TEST(ScriptedDialogs, EachAnswerGoesToTheQuestionOfItsKindInOrder)
{
    ScriptedDialogs d;
    d.answerYes();
    d.answerInput(u"高一"_s);
    // An input cancel answers chooseItem here, so inputs and item choices draw from the same kind
    // of answer.
    d.answerInputCancel();
    // A file answer serves saveFileName here, as it serves openFileName elsewhere.
    d.answerFile(u"a.xlsx"_s);
    d.answerColorCancel();
    d.message(u"开始"_s);   // a message takes no answer
    EXPECT_TRUE(d.askYesNo(u"继续吗？"_s, {}));
    EXPECT_EQ(d.input(u"年级："_s, {}, {}), std::optional<QString>(u"高一"_s));
    EXPECT_EQ(d.chooseItem(u"课程："_s, {}, {u"语文"_s}, {}), std::nullopt);
    EXPECT_EQ(d.saveFileName(u"保存"_s, {}, {}), u"a.xlsx"_s);
    EXPECT_EQ(d.chooseColor(0), std::nullopt);
    EXPECT_TRUE(d.allAnswersUsed());
    // texts() records message and question texts in the order they were shown; only the first four
    // are checked.
    EXPECT_EQ(d.texts().mid(0, 4), (QStringList{u"开始"_s, u"继续吗？"_s, u"年级："_s, u"课程："_s}));
}

} // namespace
