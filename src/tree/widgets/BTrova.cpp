/*
 * Builds the non-modal find-card dialog around a FindCardModel that it owns as a child object. The
 * combo box and line edit feed their text into the model, Trova and Esci drive it, and the model's
 * signals enable the button and hide, show or close the window. Load runs once, at construction.
 * Unload runs from closeEvent or the destructor, whichever comes first, and returns at once on a
 * later call.
 */
#include "tree/widgets/BTrova.h"

#include "tree/FindCardModel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

BTrova::BTrova(VarGlobal &vars, XtreeModel &tree, CardEditorAccess &editors, QWidget *parent)
    : QDialog(parent),
      m_model(new FindCardModel(vars, tree, editors, this)),
      m_type(new QComboBox),
      m_id(new QLineEdit),
      m_find(new QPushButton(QStringLiteral("Trova"))),
      m_exit(new QPushButton(QStringLiteral("Esci")))
{
    setObjectName(QStringLiteral("BTrova"));
    setWindowTitle(QStringLiteral("Trova scheda"));
    setModal(false);
    // Each close destroys the dialog, so every find opens a new instance.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *picture = new QLabel;
    picture->setPixmap(QPixmap(QStringLiteral(":/shell/TrovaScheda.png")));
    auto *line = new QLabel(QStringLiteral("Trova la scheda specificando il numero di record."));
    line->setWordWrap(true);
    auto *top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addWidget(line, 1);

    m_type->setObjectName(QStringLiteral("cmbTipoScheda"));
    // Typed text is kept without being added to the list; find rejects any text that is not one of
    // the entries.
    m_type->setEditable(true);
    m_type->setInsertPolicy(QComboBox::NoInsert);
    m_type->setCompleter(nullptr);
    m_type->addItems(FindCardModel::cardTypes());
    auto *typeLabel = new QLabel(QStringLiteral("Tipo scheda :"));
    typeLabel->setBuddy(m_type);
    m_id->setObjectName(QStringLiteral("txtId"));
    auto *idLabel = new QLabel(QStringLiteral("Numero di record :"));
    idLabel->setBuddy(m_id);
    auto *separator = new QFrame;
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    m_exit->setObjectName(QStringLiteral("btnEsci"));
    m_find->setObjectName(QStringLiteral("btnTrova"));
    m_find->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_exit);
    buttons->addWidget(m_find);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(typeLabel);
    layout->addWidget(m_type);
    layout->addWidget(idLabel);
    layout->addWidget(m_id);
    layout->addWidget(separator);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_type, &QComboBox::editTextChanged, m_model, &FindCardModel::setCardTypeText);
    connect(m_id, &QLineEdit::textChanged, m_model, &FindCardModel::setIdText);
    // The bool Trova returns is dropped by this connection.
    connect(m_find, &QPushButton::clicked, m_model, &FindCardModel::Trova);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::close);
    connect(m_model, &FindCardModel::findEnabledChanged, m_find, &QWidget::setEnabled);
    connect(m_model, &FindCardModel::hideRequested, this, &QWidget::hide);
    connect(m_model, &FindCardModel::showRequested, this, &QWidget::show);
    // The close this triggers calls Unload again, which returns at once because the model is
    // already unloaded.
    connect(m_model, &FindCardModel::unloaded, this, &QDialog::close);

    // The widgets are set afterwards to match what Load put into the model: the first type and no
    // number.
    m_model->Load();
    m_type->setCurrentIndex(0);
    m_id->clear();
    m_find->setEnabled(m_model->findEnabled());
    adjustSize();
    // After adjustSize, rect() has its final size, so the centre lands in the middle of the
    // primary screen's free area.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

BTrova::~BTrova()
{
    // Deleted without closing (with the main window): still unloaded, but
    // without calling back into this half-destroyed window.
    disconnect(m_model, nullptr, this, nullptr);
    // Returns at once when closeEvent has already unloaded the model.
    m_model->Unload();
}

void BTrova::closeEvent(QCloseEvent *event)
{
    // Not QDialog's: it would reject(), which closes again.
    m_model->Unload();
    // Accepting lets the close go through, and WA_DeleteOnClose then deletes the dialog.
    event->accept();
}
