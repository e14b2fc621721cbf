#pragma once

#include <QString>
#include <QStringList>

// How models talk to the user: a notice with OK, or a question with Yes and No.
// The views answer with message boxes; tests answer from a script.
// Texts keep their own line breaks (bare CR, or CR LF in the save question);
// the view turns them into screen line breaks.
class UserPrompt {
public:
    enum class Icon { None, Information, Exclamation, Critical, Question };

    virtual ~UserPrompt() = default;
    virtual void notice(const QString &text, const QString &title, Icon icon) = 0;
    // True when the user answers Yes.
    virtual bool question(const QString &text, const QString &title, Icon icon) = 0;
    // One of several named answers: its index, or -1 when the user closes the
    // box without choosing (Escape). A prompt that cannot offer choices (an
    // unattended run) chooses nothing.
    virtual int choice(const QString &text, const QString &title, Icon icon, const QStringList &answers)
    {
        (void)text, (void)title, (void)icon, (void)answers;
        return -1;
    }
};

namespace Titles {
inline const QString App = QStringLiteral("Lorvane");
inline const QString Info = QStringLiteral("Informazione di Lorvane");
}  // namespace Titles
