/*
 * Stands in for the user's dialogs in tests. Each expect call appends a step to a queue. Each
 * notice, question or choice raised by the code under test is recorded in m_shown, then matched
 * against the front of that queue and popped from it, so steps must be scripted in the order the
 * code shows them. A mismatch or an empty queue records a QTest failure and stores the text in
 * m_unexpected, without returning from the test function. Afterwards, scriptDone and pending tell
 * whether every scripted step was used.
 */
#pragma once

#include "interaction/UserPrompt.h"

#include <QStringList>
#include <QTest>
#include <deque>

// Answers the models' questions from a script and records every text shown.
// A question or notice that the script did not expect fails the test.
class ScriptedPrompt : public UserPrompt {
public:
    struct Shown {
        bool isQuestion;
        QString text;
        QString title;
        Icon icon;
    };

    // Expect a notice (OK only) with this exact text, title and icon.
    void expectNotice(const QString &text, const QString &title, Icon icon)
    {
        // A notice's answer is never read, and false only completes the Step.
        m_script.push_back({false, text, title, icon, false});
    }
    // Expect a question with this exact text, title and icon, answered Yes or No.
    void expectQuestion(const QString &text, const QString &title, Icon icon, bool answerYes)
    {
        m_script.push_back({true, text, title, icon, answerYes});
    }

    // Expect a choice among exactly these answers, and choose the one at index (-1: none).
    void expectChoice(const QString &text, const QString &title, Icon icon, const QStringList &answers, int chosen)
    {
        // The answer field stays false here, since choice returns chosen instead; a non-empty
        // answers list is what marks the step as a choice.
        m_script.push_back({true, text, title, icon, false, answers, chosen});
    }

    void notice(const QString &text, const QString &title, Icon icon) override
    {
        // Recorded before the check, so even an unexpected message appears in shown().
        m_shown.push_back({false, text, title, icon});
        check(false, text, title, icon);
    }
    bool question(const QString &text, const QString &title, Icon icon) override
    {
        m_shown.push_back({true, text, title, icon});
        return check(true, text, title, icon);
    }

    int choice(const QString &text, const QString &title, Icon icon, const QStringList &answers) override
    {
        m_shown.push_back({true, text, title, icon});
        // A step counts as a choice only when its answers list is non-empty. With no script left,
        // chosen is -1 and check reports the unexpected message.
        const bool expected = !m_script.empty() && !m_script.front().answers.isEmpty();
        const int chosen = expected ? m_script.front().chosen : -1;
        const QStringList wanted = expected ? m_script.front().answers : QStringList();
        if (!m_script.empty() && !expected)
            QTest::qFail(qPrintable(QStringLiteral("a choice shown where the script expected otherwise: ") + text),
                         __FILE__, __LINE__);
        // check pops the step and compares its text, title and icon. Its returned answer is
        // ignored, because a choice returns the scripted index.
        check(true, text, title, icon);
        if (expected && wanted != answers)
            QTest::qFail(qPrintable(QStringLiteral("choice offered %1 instead of %2")
                                        .arg(answers.join(QLatin1Char('|')), wanted.join(QLatin1Char('|')))),
                         __FILE__, __LINE__);
        return chosen;
    }

    const std::vector<Shown> &shown() const { return m_shown; }
    bool scriptDone() const { return m_script.empty(); }
    int pending() const { return int(m_script.size()); }
    QStringList unexpected() const { return m_unexpected; }

private:
    struct Step {
        bool isQuestion;
        QString text;
        QString title;
        Icon icon;
        bool answer;
        QStringList answers = {};  // a choice's answers
        int chosen = -1;
    };

    bool check(bool isQuestion, const QString &text, const QString &title, Icon icon)
    {
        // With nothing scripted, the call fails and answers No (false).
        if (m_script.empty()) {
            m_unexpected << text;
            QTest::qFail(qPrintable(QStringLiteral("unexpected message: ") + text), __FILE__, __LINE__);
            return false;
        }
        const Step step = m_script.front();
        m_script.pop_front();
        // The step is consumed even on a mismatch, so later messages are compared with later steps
        // rather than all failing in turn.
        if (step.isQuestion != isQuestion || step.text != text || step.title != title || step.icon != icon) {
            m_unexpected << text;
            QTest::qFail(qPrintable(QStringLiteral("expected %1 \"%2\" [%3, icon %4], shown %5 \"%6\" [%7, icon %8]")
                                        .arg(kindOf(step.isQuestion), step.text, step.title)
                                        .arg(int(step.icon))
                                        .arg(kindOf(isQuestion), text, title)
                                        .arg(int(icon))),
                         __FILE__, __LINE__);
        }
        return step.answer;
    }

    static QString kindOf(bool isQuestion)
    {
        return isQuestion ? QStringLiteral("question") : QStringLiteral("notice");
    }

    std::deque<Step> m_script;
    std::vector<Shown> m_shown;
    QStringList m_unexpected;
};
