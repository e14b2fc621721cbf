#pragma once

#include "store/CatalogueTransfer.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

// A catalogue being copied to a server or into a file: the rows copied of
// all, a bar, and "Annulla". The copy runs on the window's own thread; the
// dialog is modal, repaints and takes "Annulla" every few moments.
class XCopiaCatalogo : public QDialog {
    Q_OBJECT
public:
    // where: the copy's destination, as the user is shown it.
    XCopiaCatalogo(const QString &where, QWidget *parent = nullptr);
    // For the copy: shows done of total and answers false once "Annulla" was pressed.
    TransferProgress progress();
    bool cancelled() const { return m_cancelled; }

    // Esc and the window's close box cancel as "Annulla" does.
    void reject() override;

private:
    bool tell(qint64 done, qint64 total);

    QLabel *lblStato;
    QProgressBar *prgCopia;
    QPushButton *cmdAnnulla;
    bool m_cancelled = false;
    QElapsedTimer m_sinceEvents;
};
