#pragma once

#include <QString>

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
};

namespace Titles {
inline const QString App = QStringLiteral("Lorvane");
inline const QString Info = QStringLiteral("Informazione di Lorvane");
}  // namespace Titles
