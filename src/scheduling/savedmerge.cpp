/*
 * Words the clerk-facing notes of SavedMerge: a cell given up to another window's save, a lesson
 * to take off, and the heading counting the notes.
 */
#include "scheduling/savedmerge.h"

#include "timetable/lessontext.h"

using namespace Qt::StringLiterals;

namespace SavedMerge {

QString givenUpNote(const QString& owner, Slot slot, const QString& theirs, const QString& mine)
{
    // An empty theirs reads as cleared elsewhere, an empty mine as an unsaved removal.
    return owner + u" "_s + LessonText::slotName(slot)
        + (theirs.isEmpty() ? u"已由其他窗口清空"_s : u"已由其他窗口排入"_s + theirs) + u"，本窗口在该节未保存的"_s
        + (mine.isEmpty() ? u"撤课"_s : mine) + u"已放弃。"_s;
}

QString misfitNote(const QString& owner, const QString& misfit)
{
    return owner + u" "_s + misfit + u"（其他窗口保存的内容与本窗口未保存的排课合并所致），保存前须撤下该节。"_s;
}

QString heading(qsizetype notes)
{
    return u"其他窗口保存的内容与本窗口未保存的排课有以下 "_s + QString::number(notes) + u" 处冲突："_s;
}

} // namespace SavedMerge
