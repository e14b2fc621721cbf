#pragma once

#include "shell/ServerConnection.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Apri catalogo condiviso…": the server, port, database and user of a
// catalogue held by a PostgreSQL server. No password here: the server asks
// for one when it wants it, and it is kept nowhere.
class XCondiviso : public QDialog {
    Q_OBJECT
public:
    explicit XCondiviso(const ServerPlace &place, QWidget *parent = nullptr);
    // What the user typed, without blanks around it.
    ServerPlace place() const;

private:
    QLineEdit *txtServer;
    QLineEdit *txtPorta;
    QLineEdit *txtDatabase;
    QLineEdit *txtUtente;
    QPushButton *cmdApri;
};
