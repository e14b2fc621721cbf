#include "shell/widgets/XCopiaCatalogo.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// How often the copy lets the window repaint and take "Annulla".
constexpr int EventsEveryMs = 50;
// The bar's steps: fine enough for a smooth bar, small enough for any catalogue.
constexpr int BarSteps = 1000;

}  // namespace

XCopiaCatalogo::XCopiaCatalogo(const QString &where, QWidget *parent)
    : QDialog(parent),
      lblStato(new QLabel(this)),
      prgCopia(new QProgressBar(this)),
      cmdAnnulla(new QPushButton(QStringLiteral("Annulla"), this))
{
    setObjectName(QStringLiteral("XCopiaCatalogo"));
    setWindowTitle(QStringLiteral("Copia del catalogo"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *caption = new QLabel(QStringLiteral("Copia del catalogo in \"%1\"").arg(where), this);
    caption->setObjectName(QStringLiteral("lblDestinazione"));
    layout->addWidget(caption);
    lblStato->setObjectName(QStringLiteral("lblStato"));
    lblStato->setText(QStringLiteral("Preparazione della copia…"));
    layout->addWidget(lblStato);
    prgCopia->setObjectName(QStringLiteral("prgCopia"));
    prgCopia->setRange(0, BarSteps);
    prgCopia->setValue(0);
    layout->addWidget(prgCopia);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdAnnulla->setAutoDefault(false);
    layout->addWidget(cmdAnnulla, 0, Qt::AlignRight);
    connect(cmdAnnulla, &QPushButton::clicked, this, &XCopiaCatalogo::reject);
    setMinimumWidth(420);
}

TransferProgress XCopiaCatalogo::progress()
{
    return [this](qint64 done, qint64 total) { return tell(done, total); };
}

void XCopiaCatalogo::reject()
{
    // The copy sees it at its next batch of rows and undoes what it wrote.
    m_cancelled = true;
    cmdAnnulla->setEnabled(false);
    lblStato->setText(QStringLiteral("Annullamento della copia…"));
}

bool XCopiaCatalogo::tell(qint64 done, qint64 total)
{
    if (m_cancelled)
        return false;
    if (!isVisible()) {
        QDialog::show();
        m_sinceEvents.start();
        QCoreApplication::processEvents();
    }
    if (m_sinceEvents.elapsed() < EventsEveryMs && done < total)
        return true;
    prgCopia->setValue(total > 0 ? int(done * BarSteps / total) : BarSteps);
    lblStato->setText(done < total ? QStringLiteral("Righe copiate: %1 di %2").arg(done).arg(total)
                                   : QStringLiteral("Righe copiate: %1. Verifica della copia…").arg(done));
    // The window repaints and "Annulla" is taken; the dialog is modal, so no
    // other window acts meanwhile.
    QCoreApplication::processEvents();
    m_sinceEvents.start();
    return !m_cancelled;
}
