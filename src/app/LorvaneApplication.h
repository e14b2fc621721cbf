#pragma once

#include <QApplication>
#include <QString>

class UserPrompt;

// The application object, with the last line of defence of the error
// boundary: an exception that a slot or an event handler let escape is caught
// where Qt delivers events, shown as the Italian notice, and the program keeps
// running. Qt cannot carry an exception through its event loop; without this
// it would end the program.
class LorvaneApplication : public QApplication {
    Q_OBJECT
public:
    // What the notice says could not be done when nothing closer to the user
    // action caught the error.
    static inline const QString ActionFailed = QStringLiteral("Impossibile completare l'operazione.");

    LorvaneApplication(int &argc, char **argv);

    // The prompt that shows the notice; until it is set, the error goes to the log only.
    void setPrompt(UserPrompt *prompt) { m_prompt = prompt; }

    bool notify(QObject *receiver, QEvent *event) override;

private:
    UserPrompt *m_prompt = nullptr;
};
