#pragma once

// A plan that holds something of every kind (the division, the weeks, a condition, students, their
// replies and weeks, the mail, substitutions and swaps) open in the main window with every window
// of the catalogue registered, and the main window's 一键备份, 一键清空 and 一键恢复 as a clerk runs
// them.
#include "app/ui/mainwindow.h"
#include "app/ui/windowcatalog.h"
#include "core/sharedstate.h"
#include "core/statereloader.h"
#include "division/planstatesource.h"
#include "platform/settings.h"

#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace everykindplan {
using namespace Qt::StringLiterals;

class EveryKindPlan {
public:
    EveryKindPlan()
        : settings(t.folder() + u"settings.ini"_s)
        , reloader(std::make_unique<PlanStateSource>(t.db), state, t.notifier)
        , window(AppContext{t.db, state, dialogs, settings, opener, t.notifier, [] { return QDate(2024, 3, 1); }},
                 reloader)
    {
        t.runScript(u"division/backup/plan.sql"_s);
        t.exec(u"INSERT INTO 学生 (年级, 行政班号, 姓名, 性别, 手机号) VALUES ('高一', '1', '慕容雪', '女', '13900000011')"_s);
        t.exec(u"INSERT INTO 选课回信 (学号, 班级, 姓名, 选课回信, 导师班) VALUES ('2024001', '高一1', '慕容雪', '物化生', '1')"_s);
        t.exec(u"INSERT INTO 分层计划 (年级, 班别, 单元名称, 单元描述, 学生名单, 学生数) VALUES ('高一', '1', '物10', '物理', '慕容雪', 1)"_s);
        t.exec(u"INSERT INTO 信箱 (手机号, 内容, 日期, 时间, 收发) VALUES ('13900000011', '物化生/慕容雪', '2024/3/1', '2024/3/108:00:00', '收')"_s);
        for (const QString& kind : {u"课表"_s, u"调课"_s, u"监考"_s})
            t.exec(u"INSERT INTO 草稿箱 (类型, 标题, 收信人, 手机号, 内容) VALUES (?, '期中', '周九', '13900000003', '周九老师好')"_s, {kind});
        t.exec(u"INSERT INTO 代课信息 (日期, 代课人, 被代人, 代课信息) VALUES ('2024年03月01日', '孙八', '钱七', '孙八代钱七')"_s);
        t.exec(u"INSERT INTO 换课信息 (日期, 换课人, 被换人, 换课信息) VALUES ('2024年03月01日', '钱七 ', '周九 ', '互换=钱七<-->周九')"_s);
        t.exec(u"INSERT INTO 分层班级名单 (层名, 总人数, 班名姓名串, 开课班及人数, 上课名单) VALUES ('语A', '1', '高一1慕容雪', '高一1(1)', '慕容雪')"_s);
        t.exec(u"INSERT INTO 学生调整 (学号, 班级, 姓名, 选课回信, 导师班) VALUES ('2024001', '高一1', '慕容雪', '物化生', '1')"_s);
        t.exec(u"INSERT INTO 学生课表 (学号, 姓名, 导师班, 节序, 周一) VALUES ('2024001', '慕容雪', '1', 1, '物10')"_s);
        state.startUp(t.folder());
        registerWindows(window);
        window.loadState();
    }

    // The plan as 一键清空 leaves it, from the main window's menu: a fresh file swapped in.
    void clear()
    {
        dialogs.answerYes();
        dialogs.answerYes();
        dialogs.answerYes();
        trigger(u"mnuClear"_s);
        ASSERT_TRUE(dialogs.lastText().startsWith(u"已完成一键清空操作。"_s)) << dialogs.lastText().toStdString();
    }
    // The backup taken before the clear brought back into the new file by 一键恢复.
    void restore()
    {
        dialogs.answerYes();
        dialogs.answerFile(m_backup);
        dialogs.answerYes();
        trigger(u"mnuHF"_s);
        ASSERT_TRUE(dialogs.lastText().startsWith(u"已完成一键恢复！"_s)) << dialogs.lastText().toStdString();
    }
    void backup()
    {
        m_backup = t.folder() + u"全校方案.txt"_s;
        dialogs.answerFile(m_backup);
        dialogs.answerYes();
        trigger(u"mnuBF"_s);
        ASSERT_TRUE(dialogs.lastText().startsWith(u"已完成一键备份"_s)) << dialogs.lastText().toStdString();
    }
    void trigger(const QString& entry)
    {
        QAction* action = window.menuBar()->findChild<QAction*>(entry);
        ASSERT_TRUE(action && action->isEnabled()) << entry.toStdString();
        action->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TestDb t;
    SharedState state;
    ScriptedDialogs dialogs;
    AppSettings settings;
    RecordingOpener opener;
    StateReloader reloader;
    MainWindow window;

private:
    QString m_backup;
};

} // namespace everykindplan

using everykindplan::EveryKindPlan;
