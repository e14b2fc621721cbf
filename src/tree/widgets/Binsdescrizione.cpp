/*
 * Lays out the modal new-classification dialog and forwards its buttons to a BinsdescrizioneModel
 * that it references but does not own. The model decides when the dialog ends. Its closeRequested
 * ends it as accepted when a node was added and as rejected otherwise, and closeEvent asks
 * closeAllowed before a title-bar close may go through.
 */
#include "tree/widgets/Binsdescrizione.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Binsdescrizione::Binsdescrizione(BinsdescrizioneModel &model, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_model(model),
      Label1(new QLabel(QStringLiteral("Classificazione"), this)),
      Text1(new QLineEdit(this)),
      cmdok(new QPushButton(QStringLiteral("OK"), this)),
      cmdannulla(new QPushButton(QStringLiteral("Annulla"), this))
{
    setObjectName(QStringLiteral("Binsdescrizione"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1->setObjectName(QStringLiteral("Text1"));
    cmdok->setObjectName(QStringLiteral("cmdok"));
    cmdannulla->setObjectName(QStringLiteral("cmdannulla"));
    setWindowTitle(QStringLiteral("Nuova Classificazione"));
    setModal(true);

    Text1->setMaxLength(BinsdescrizioneModel::MaxLength);
    Label1->setBuddy(Text1);
    cmdok->setDefault(true);
    cmdok->setAutoDefault(true);
    // Only OK responds to Enter; Annulla has to be clicked or reached with Escape.
    cmdannulla->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdok);
    buttons->addWidget(cmdannulla);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Text1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Text1->setMinimumWidth(320);

    // The name is read at the moment of the click, not as it is typed.
    connect(cmdok, &QPushButton::clicked, this, [this] { m_model.cmdok_Click(Text1->text()); });
    connect(cmdannulla, &QPushButton::clicked, this, [this] { m_model.cmdannulla_Click(); });
    connect(&m_model, &BinsdescrizioneModel::closeRequested, this, [this] {
        // The caller reads addedNode after exec, so the result code only mirrors it.
        if (m_model.addedNode().isValid())
            QDialog::accept();
        else
            QDialog::reject();
    });
}

void Binsdescrizione::reject()
{
    // Escape is "Annulla".
    m_model.cmdannulla_Click();
}

void Binsdescrizione::closeEvent(QCloseEvent *event)
{
    if (!m_model.closeAllowed()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
