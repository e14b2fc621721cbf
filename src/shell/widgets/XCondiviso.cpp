/*
 * Edits where a shared catalogue lives: four line edits seeded from a ServerPlace, a form with
 * access-key captions, and Apri, which stays disabled until server, database and port are valid.
 * place() reads the fields back, trimmed, once the dialog is accepted.
 */
#include "shell/widgets/XCondiviso.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A line edit with its object name and starting text, owned by parent.
QLineEdit *field(const QString &name, const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

}  // namespace

XCondiviso::XCondiviso(const ServerPlace &place, QWidget *parent)
    : QDialog(parent),
      txtServer(field(QStringLiteral("txtServer"), place.host, this)),
      txtPorta(field(QStringLiteral("txtPorta"), place.port, this)),
      txtDatabase(field(QStringLiteral("txtDatabase"), place.database, this)),
      txtUtente(field(QStringLiteral("txtUtente"), place.user, this)),
      cmdApri(nullptr)
{
    setObjectName(QStringLiteral("XCondiviso"));
    setWindowTitle(QStringLiteral("Apri catalogo condiviso"));
    // Only 1 to 65535 is acceptable: an empty port, "0" or "70000" leaves hasAcceptableInput
    // false.
    txtPorta->setValidator(new QIntValidator(1, 65535, txtPorta));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Il catalogo tenuto da un server PostgreSQL, condiviso fra le "
                                                "postazioni.\nLa password, se il server la chiede, viene chiesta "
                                                "all'apertura e non viene salvata."),
                                 this));
    // Each caption is its field's buddy: screen readers announce it, and its letter reaches the field.
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Server:"), txtServer);
    form->addRow(QStringLiteral("&Porta:"), txtPorta);
    form->addRow(QStringLiteral("&Database:"), txtDatabase);
    form->addRow(QStringLiteral("&Utente:"), txtUtente);
    layout->addLayout(form);

    auto *buttons = new QDialogButtonBox(this);
    cmdApri = buttons->addButton(QStringLiteral("Apri"), QDialogButtonBox::AcceptRole);
    cmdApri->setObjectName(QStringLiteral("cmdApri"));
    cmdApri->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdAnnulla"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The server and the database must be named; the port must be one.
    auto follow = [this] {
        // Blanks alone do not count as a name: "  " as the server keeps Apri disabled. The user
        // may stay empty.
        cmdApri->setEnabled(!txtServer->text().trimmed().isEmpty() && !txtDatabase->text().trimmed().isEmpty()
                            && txtPorta->hasAcceptableInput());
    };
    // The user field is not watched, since it plays no part in the rule.
    for (QLineEdit *edit : {txtServer, txtPorta, txtDatabase})
        connect(edit, &QLineEdit::textChanged, this, follow);
    // Run once so the button starts in the right state for the seeded values.
    follow();
    // The first field still empty, or the server when all are filled in.
    for (QLineEdit *edit : {txtServer, txtPorta, txtDatabase, txtUtente}) {
        // Fields are checked in form order, so an empty port with the server filled in puts the
        // cursor in the port.
        if (edit->text().isEmpty()) {
            edit->setFocus();
            return;
        }
    }
    txtServer->setFocus();
}

ServerPlace XCondiviso::place() const
{
    // Fields in the order host, port, database, user; " srv " comes back as "srv".
    return {txtServer->text().trimmed(), txtPorta->text().trimmed(), txtDatabase->text().trimmed(),
            txtUtente->text().trimmed()};
}
