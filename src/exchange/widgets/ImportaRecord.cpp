#include "exchange/widgets/ImportaRecord.h"

#include "exchange/ImportDuplicatesList.h"
#include "exchange/MarcImportModel.h"
#include "exchange/widgets/NamedControls.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// How often a running pass lets the window repaint and take "Annulla".
constexpr int EventsEveryMs = 50;
// The bar's steps: fine enough for a smooth bar, small enough for any file size.
constexpr int BarSteps = 1000;

}  // namespace

ImportaRecord::ImportaRecord(MarcImportModel &model, QWidget *parent)
    : QDialog(parent), m_model(model), m_duplicates(new ImportDuplicatesList(model, this))
{
    setObjectName(QStringLiteral("ImportaRecord"));
    setWindowTitle(MarcImportModel::Title);
    setModal(true);

    txtFile = NamedLine(QStringLiteral("txtFile"), this);
    cmdSfoglia = NamedButton(QStringLiteral("Sfoglia…"), QStringLiteral("cmdSfoglia"), this);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(txtFile, 1);
    fileRow->addWidget(cmdSfoglia);

    cmbFormato = new QComboBox(this);
    cmbFormato->setObjectName(QStringLiteral("cmbFormato"));
    // In the order of ImportFormatChoice.
    cmbFormato->addItems({QStringLiteral("Riconosci dal file"), QStringLiteral("MARC 21"), QStringLiteral("UNIMARC")});

    lblClassificazione = new QLabel(m_model.report().classificationPath, this);
    lblClassificazione->setObjectName(QStringLiteral("lblClassificazione"));
    lblClassificazione->setTextFormat(Qt::PlainText);

    auto *form = new QFormLayout;
    auto *fileLabel = new QLabel(QStringLiteral("&File:"), this);
    fileLabel->setBuddy(txtFile);
    form->addRow(fileLabel, fileRow);
    auto *formatLabel = new QLabel(QStringLiteral("F&ormato dei record:"), this);
    formatLabel->setBuddy(cmbFormato);
    form->addRow(formatLabel, cmbFormato);
    form->addRow(QStringLiteral("Le schede andranno sotto:"), lblClassificazione);

    prgImport = new QProgressBar(this);
    prgImport->setObjectName(QStringLiteral("prgImport"));
    prgImport->setRange(0, BarSteps);
    prgImport->setValue(0);
    prgImport->setAccessibleName(QStringLiteral("Avanzamento dell'importazione"));
    lblStato = new QLabel(this);
    lblStato->setObjectName(QStringLiteral("lblStato"));
    lblStato->setWordWrap(true);
    lblStato->setTextFormat(Qt::PlainText);

    lstDoppioni = new QTreeView(this);
    lstDoppioni->setObjectName(QStringLiteral("lstDoppioni"));
    lstDoppioni->setAccessibleName(QStringLiteral("Doppioni"));
    lstDoppioni->setRootIsDecorated(false);
    lstDoppioni->setUniformRowHeights(true);
    lstDoppioni->setModel(m_duplicates);
    lstDoppioni->header()->setSectionResizeMode(ImportDuplicatesList::TitleColumn, QHeaderView::Stretch);
    auto *duplicatesLabel = new QLabel(QStringLiteral("&Doppioni (spuntare quelli da importare comunque):"), this);
    duplicatesLabel->setBuddy(lstDoppioni);
    cmdSaltaTutti = NamedButton(QStringLiteral("Salta tutti"), QStringLiteral("cmdSaltaTutti"), this);
    cmdImportaTutti = NamedButton(QStringLiteral("Importa tutti"), QStringLiteral("cmdImportaTutti"), this);
    auto *duplicateButtons = new QHBoxLayout;
    duplicateButtons->addStretch(1);
    duplicateButtons->addWidget(cmdSaltaTutti);
    duplicateButtons->addWidget(cmdImportaTutti);

    txtResoconto = new QPlainTextEdit(this);
    txtResoconto->setObjectName(QStringLiteral("txtResoconto"));
    txtResoconto->setReadOnly(true);
    txtResoconto->setAccessibleName(QStringLiteral("Resoconto"));
    auto *reportLabel = new QLabel(QStringLiteral("&Resoconto:"), this);
    reportLabel->setBuddy(txtResoconto);

    cmdLeggi = NamedButton(QStringLiteral("&Leggi il file"), QStringLiteral("cmdLeggi"), this);
    cmdImporta = NamedButton(QStringLiteral("&Importa"), QStringLiteral("cmdImporta"), this);
    cmdAnnulla = NamedButton(QStringLiteral("Annulla"), QStringLiteral("cmdAnnulla"), this);
    cmdSalva = NamedButton(QStringLiteral("&Salva…"), QStringLiteral("cmdSalva"), this);
    cmdChiudi = NamedButton(QStringLiteral("&Chiudi"), QStringLiteral("cmdChiudi"), this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdLeggi, cmdImporta, cmdAnnulla, cmdSalva})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(cmdChiudi);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(prgImport);
    layout->addWidget(lblStato);
    layout->addWidget(duplicatesLabel);
    layout->addWidget(lstDoppioni, 2);
    layout->addLayout(duplicateButtons);
    layout->addWidget(reportLabel);
    layout->addWidget(txtResoconto, 1);
    layout->addLayout(buttons);
    resize(640, 560);

    reportFileChooser = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Salva il resoconto"), QString(),
                                            QStringLiteral("Testo (*.txt);;Tutti i file (*)"));
    };

    connect(cmdSfoglia, &QPushButton::clicked, this, &ImportaRecord::chooseFile);
    connect(txtFile, &QLineEdit::textChanged, this, &ImportaRecord::refresh);
    connect(cmdLeggi, &QPushButton::clicked, this, &ImportaRecord::leggi);
    connect(cmdImporta, &QPushButton::clicked, this, &ImportaRecord::importa);
    connect(cmdAnnulla, &QPushButton::clicked, this, &ImportaRecord::reject);
    connect(cmdSalva, &QPushButton::clicked, this, &ImportaRecord::salva);
    connect(cmdChiudi, &QPushButton::clicked, this, &ImportaRecord::reject);
    connect(cmdSaltaTutti, &QPushButton::clicked, this, [this] { m_duplicates->setAll(false); });
    connect(cmdImportaTutti, &QPushButton::clicked, this, [this] { m_duplicates->setAll(true); });
    connect(&m_model, &MarcImportModel::stateChanged, this, &ImportaRecord::refresh);
    m_model.setProgressHandler([this](const ImportProgress &p) { showProgress(p); });
    refresh();
}

ImportaRecord::~ImportaRecord()
{
    m_model.setProgressHandler({});
}

void ImportaRecord::chooseFile()
{
    const QString path
        = QFileDialog::getOpenFileName(this, QStringLiteral("Scegli il file di record"), txtFile->text(),
                                       QStringLiteral("Record MARC (*.mrc *.iso *.marc *.xml);;Tutti i file (*)"));
    if (!path.isEmpty())
        txtFile->setText(path);
}

void ImportaRecord::setRunning(bool running)
{
    m_running = running;
    m_sinceEvents.start();
    if (running)
        prgImport->setValue(0);
    refresh();
}

void ImportaRecord::leggi()
{
    if (m_running || txtFile->text().trimmed().isEmpty())
        return;
    m_model.setFormatChoice(static_cast<ImportFormatChoice>(cmbFormato->currentIndex()));
    txtResoconto->clear();
    setRunning(true);
    m_model.read(txtFile->text().trimmed());
    setRunning(false);
    if (m_model.state() != MarcImportModel::State::Read)
        txtResoconto->setPlainText(m_model.report().lines().join(QLatin1Char('\n')));
}

void ImportaRecord::importa()
{
    if (m_running || m_model.state() != MarcImportModel::State::Read)
        return;
    setRunning(true);
    m_model.write();
    setRunning(false);
    txtResoconto->setPlainText(m_model.report().lines().join(QLatin1Char('\n')));
}

void ImportaRecord::salva()
{
    const QString path = reportFileChooser ? reportFileChooser() : QString();
    if (!path.isEmpty())
        m_model.saveReport(path);
}

void ImportaRecord::reject()
{
    if (m_running) {
        m_model.cancel();
        return;
    }
    QDialog::reject();
}

void ImportaRecord::showProgress(const ImportProgress &p)
{
    // The last step gets no further word until it is over: it is always shown.
    if (m_sinceEvents.elapsed() < EventsEveryMs && !p.finishing)
        return;
    if (p.finishing) {
        prgImport->setValue(BarSteps);
        lblStato->setText(QStringLiteral("Aggiornamento degli indici e salvataggio di %1 schede…").arg(p.total));
        // A click on "Annulla" made while the last cards were written is
        // taken first, and still cancels; past this point nothing would take
        // one until the end.
        QCoreApplication::processEvents();
        cmdAnnulla->setEnabled(false);
    } else if (p.writing) {
        prgImport->setValue(p.total > 0 ? int(qint64(p.records) * BarSteps / p.total) : 0);
        lblStato->setText(QStringLiteral("Scrittura delle schede: %1 di %2").arg(p.records).arg(p.total));
    } else {
        prgImport->setValue(p.totalBytes > 0 ? int(p.bytes * BarSteps / p.totalBytes) : 0);
        lblStato->setText(
            QStringLiteral("Lettura del file: %1 record, %2 di %3 byte").arg(p.records).arg(p.bytes).arg(p.totalBytes));
    }
    // The window repaints and "Annulla" is taken; the dialog is modal, so no
    // other window acts meanwhile, and its own buttons are off while running.
    QCoreApplication::processEvents();
    m_sinceEvents.start();
}

void ImportaRecord::refresh()
{
    const MarcImportModel::State state = m_model.state();
    const bool read = state == MarcImportModel::State::Read;
    const bool idle = !m_running;
    txtFile->setEnabled(idle);
    cmdSfoglia->setEnabled(idle);
    cmbFormato->setEnabled(idle);
    cmdLeggi->setEnabled(idle && !txtFile->text().trimmed().isEmpty());
    cmdImporta->setEnabled(idle && read);
    cmdAnnulla->setEnabled(m_running);
    cmdChiudi->setEnabled(idle);
    const bool hasDuplicates = read && !m_model.duplicates().isEmpty();
    lstDoppioni->setEnabled(idle && hasDuplicates);
    cmdSaltaTutti->setEnabled(idle && hasDuplicates);
    cmdImportaTutti->setEnabled(idle && hasDuplicates);
    cmdSalva->setEnabled(idle
                         && (state == MarcImportModel::State::Imported || state == MarcImportModel::State::Failed
                             || state == MarcImportModel::State::Cancelled));
    if (!m_running) {
        lblStato->setText(m_model.statusText());
        // The last record ends where the file does, whatever the reader's last
        // position: a file read or imported whole shows a full bar.
        if (read || state == MarcImportModel::State::Imported)
            prgImport->setValue(BarSteps);
    }
    if (idle && read)
        cmdImporta->setDefault(true);
    else if (idle)
        cmdLeggi->setDefault(true);
}
