#pragma once

#include "interaction/UserPrompt.h"

// Benchmarks run unattended: every question is answered Yes, and the last
// notice is kept so that a benchmark can report what went wrong.
class AnswerYes : public UserPrompt {
public:
    void notice(const QString &text, const QString &, Icon) override { lastNotice = text; }
    bool question(const QString &, const QString &, Icon) override { return true; }
    QString lastNotice;
};
