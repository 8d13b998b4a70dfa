#pragma once

#include "choosethree/combinationstatistics.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <array>
#include <optional>

// The two forms of the choose-three window: six electives (物理 … 政治) or seven (and 信息).
enum class ChooseThreeForm { Six, Seven };

// What one choose-three window keeps between its operations: its form, the class capacity its
// load read, the per-subject choice counts, the merge allowance and the last statistics total.
// It belongs to the window (a second window has its own), never to the shared state.
class ChooseThreeSession {
public:
    explicit ChooseThreeSession(ChooseThreeForm form);

    ChooseThreeForm form() const { return m_form; }
    bool sevenSubjects() const { return m_form == ChooseThreeForm::Seven; }
    // The form's electives in canonical order, 物理 first.
    const QStringList& subjects() const { return m_subjects; }

    // The load: the capacity becomes 参数's 班容量 when the first row of 参数 holds one
    // (`parameterCapacity` not null), else `startCapacity`, what the program loaded at start;
    // the counts and the allowance start afresh.
    void load(const QVariant& parameterCapacity, int startCapacity);
    // LblMax: "最大班级人数 45" when 参数 gave the capacity, " 当前班级容量 45" when it did not.
    QString capacityCaption() const;

    int classCapacity = 0;
    bool capacityFromParameters = false;
    // Students who chose each subject of `subjects()`, in that order.
    QVector<int> subjectChoiceCounts;
    // The most free seats an automatic merge may leave; "2.取整班" sets it back to DefaultAllowance.
    int mergeGapAllowance = DefaultAllowance;
    // Students counted by the last statistics, and its combinations (none before the first run).
    int choiceTotal = 0;
    std::optional<CombinationCounts> statistics;
    // The character positions (from 1) of the three subjects in a choice string.
    std::array<int, 3> choiceSubjectPositions{2, 5, 8};

    static constexpr int DefaultAllowance = 2;

private:
    ChooseThreeForm m_form;
    QStringList m_subjects;
};
