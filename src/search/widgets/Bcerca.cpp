/*
 * Builds the search window and keeps it in step with a BcercaModel. Edits in the three boxes go to
 * the model's setters, and the model's changed signal runs refresh. refresh writes the model's
 * labels, texts, enabled states and order list back with the boxes' signals blocked, so the write
 * does not loop back to the model. "Cerca" takes a query dialog model from the model and runs
 * QueryDialog modally over this window; each result is shown through a presenter that asks the
 * factory for a new window. Closing or destroying the window unloads the model when it is still
 * loaded.
 */
#include "search/widgets/Bcerca.h"

#include "catalogue/CardKind.h"
#include "search/BcercaModel.h"
#include "search/ResultsPresenter.h"
#include "search/widgets/QueryDialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QGroupBox *frame(const QString &title, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    // The frame's title only: its controls keep the window's font.
    box->setStyleSheet(
        QStringLiteral("QGroupBox { font-family: \"Comic Sans MS\"; font-size: 9.75pt; font-weight: bold; }"));
    return box;
}

// Editable, so the model's text can show even when it matches no item; NoInsert keeps typed text
// out of the list, which holds only the card kinds' display names in CardKinds order.
QComboBox *cardTypeBox(const QString &name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (const CardKindInfo &k : CardKinds())
        box->addItem(k.displayName);
    return box;
}

// The pale green panel behind an action button.
QFrame *panel(QPushButton *button, QWidget *parent)
{
    auto *p = new QFrame(parent);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xC0));
    p->setPalette(pal);
    auto *l = new QHBoxLayout(p);
    l->setContentsMargins(8, 6, 8, 6);
    l->addWidget(button);
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    // The button's tooltip becomes its accessible name, so the tooltip must be set before this
    // call, as the constructor does for btnCerca and BtnStampa.
    button->setAccessibleName(button->toolTip());
    return p;
}

// Shows text in a box without calling the model back. It returns early when the text is already
// shown and blocks signals so editTextChanged stays quiet. It selects the matching item when there
// is one, then sets the edit text, so a text that is not in the list still shows and the current
// item is left as it was.
void setBoxText(QComboBox *box, const QString &text)
{
    if (box->currentText() == text)
        return;
    const QSignalBlocker block(box);
    const int i = box->findText(text, Qt::MatchExactly);
    if (i >= 0)
        box->setCurrentIndex(i);
    box->setEditText(text);
}

// A results window made for each result, modal over the search window.
class WindowPerResult : public ResultsPresenter {
public:
    WindowPerResult(VarGlobal &g, QWidget *parent, ResultsPresenterFactory factory)
        : m_g(g), m_parent(parent), m_factory(std::move(factory))
    {
    }
    // Nothing is shown when the factory is empty or returns no presenter; otherwise each result
    // gets a presenter of its own, destroyed when this call returns.
    void showResults(SearchResult &result) override
    {
        if (!m_factory)
            return;
        if (std::unique_ptr<ResultsPresenter> window = m_factory(m_g, m_parent))
            window->showResults(result);
    }

private:
    VarGlobal &m_g;
    QWidget *m_parent;
    ResultsPresenterFactory m_factory;
};

}  // namespace

// m_presenter is built before m_model because it is declared first, so the *m_presenter handed to
// the model already exists; in reverse order the model is destroyed first.
Bcerca::Bcerca(VarGlobal &g, const QString &rootPath, ResultsPresenterFactory results, QWidget *parent)
    : QWidget(parent),
      m_presenter(std::make_unique<WindowPerResult>(g, this, std::move(results))),
      m_model(std::make_unique<BcercaModel>(g, *m_presenter)),
      lblClass(new QLabel(QStringLiteral("path di ricerca"), this)),
      cmbQueryScheda(cardTypeBox(QStringLiteral("cmbQueryScheda"), this)),
      btnCerca(new QPushButton(QIcon(QStringLiteral(":/shell/RicercaCatalogo.png")), QStringLiteral("Cerca"), this)),
      lblClassStampa(new QLabel(QStringLiteral("path di ricerca"), this)),
      cmbQuerySchedaStampa(cardTypeBox(QStringLiteral("cmbQuerySchedaStampa"), this)),
      cmbOrdinaStampa(new QComboBox(this)),
      BtnStampa(new QPushButton(QIcon(QStringLiteral(":/shell/Stampa.png")), QStringLiteral("Stampa"), this)),
      CloseBtn(new QPushButton(QIcon(QStringLiteral(":/shell/Esci.png")), QStringLiteral("Chiudi"), this))
{
    setObjectName(QStringLiteral("Bcerca"));
    setWindowTitle(QStringLiteral("Cerca"));
    lblClass->setObjectName(QStringLiteral("lblClass"));
    lblClassStampa->setObjectName(QStringLiteral("lblClassStampa"));
    btnCerca->setObjectName(QStringLiteral("btnCerca"));
    BtnStampa->setObjectName(QStringLiteral("BtnStampa"));
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    cmbOrdinaStampa->setObjectName(QStringLiteral("cmbOrdinaStampa"));
    cmbOrdinaStampa->setEditable(true);
    cmbOrdinaStampa->setInsertPolicy(QComboBox::NoInsert);
    lblClass->setWordWrap(true);
    lblClassStampa->setWordWrap(true);
    btnCerca->setToolTip(QStringLiteral("Avvia la ricerca"));
    BtnStampa->setToolTip(QStringLiteral("Stampa il catalogo"));
    for (QPushButton *b : {btnCerca, BtnStampa, CloseBtn})
        b->setIconSize(QSize(24, 24));

    auto *search = frame(QStringLiteral(" Cerca in ... "), this);
    auto *searchCard = new QLabel(QStringLiteral("Scheda:"), search);
    searchCard->setBuddy(cmbQueryScheda);
    auto *sl = new QGridLayout(search);
    sl->addWidget(lblClass, 0, 0, 1, 3);
    sl->addWidget(searchCard, 1, 0);
    sl->addWidget(cmbQueryScheda, 1, 1);
    sl->addWidget(panel(btnCerca, search), 1, 2);
    sl->setColumnStretch(1, 1);

    auto *print = frame(QStringLiteral(" Stampa tutto il catalogo di ..."), this);
    auto *printCard = new QLabel(QStringLiteral("Scheda:"), print);
    printCard->setBuddy(cmbQuerySchedaStampa);
    auto *orderLabel = new QLabel(QStringLiteral("Ordina per..."), print);
    orderLabel->setBuddy(cmbOrdinaStampa);
    auto *pl = new QGridLayout(print);
    pl->addWidget(lblClassStampa, 0, 0, 1, 3);
    pl->addWidget(printCard, 1, 0);
    pl->addWidget(cmbQuerySchedaStampa, 1, 1);
    pl->addWidget(orderLabel, 2, 0);
    pl->addWidget(cmbOrdinaStampa, 2, 1);
    pl->addWidget(panel(BtnStampa, print), 1, 2, 2, 1);
    pl->setColumnStretch(1, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(CloseBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(search);
    layout->addWidget(print);
    layout->addStretch();
    layout->addLayout(bottom);
    resize(440, 360);

    // Enter on either action button acts as its click.
    btnCerca->installEventFilter(this);
    BtnStampa->installEventFilter(this);
    connect(btnCerca, &QPushButton::clicked, this, &Bcerca::btnCerca_Click);
    connect(BtnStampa, &QPushButton::clicked, this, &Bcerca::BtnStampa_Click);
    connect(CloseBtn, &QPushButton::clicked, this, &QWidget::close);
    connect(cmbQueryScheda, &QComboBox::editTextChanged, m_model.get(), &BcercaModel::setQuerySchedaText);
    connect(cmbQuerySchedaStampa, &QComboBox::editTextChanged, m_model.get(), &BcercaModel::setQuerySchedaStampaText);
    // activated also fires when the current item is picked again, which changes no edit text; the
    // model still gets the chosen text.
    connect(cmbQuerySchedaStampa, &QComboBox::activated, this,
            [this](int) { m_model->setQuerySchedaStampaText(cmbQuerySchedaStampa->currentText()); });
    connect(cmbOrdinaStampa, &QComboBox::editTextChanged, m_model.get(), &BcercaModel::setOrdinaStampaText);
    connect(m_model.get(), &BcercaModel::changed, this, &Bcerca::refresh);

    // refresh runs once after Load, so the window shows the model's state whether or not Load
    // emits changed.
    m_model->Load(rootPath);
    refresh();
}

Bcerca::~Bcerca()
{
    // Unload runs only while loaded, because closeEvent may already have unloaded the model.
    if (m_model->isLoaded())
        m_model->Unload();
}

void Bcerca::refresh()
{
    lblClass->setText(m_model->lblClass());
    lblClassStampa->setText(m_model->lblClassStampa());
    setBoxText(cmbQueryScheda, m_model->cmbQueryScheda());
    setBoxText(cmbQuerySchedaStampa, m_model->cmbQuerySchedaStampa());
    cmbQueryScheda->setEnabled(m_model->cardTypeBoxesEnabled());
    cmbQuerySchedaStampa->setEnabled(m_model->cardTypeBoxesEnabled());
    // The order list is rebuilt only when its items differ from the model's names, with signals
    // blocked so clear and addItems send no passing texts to setOrdinaStampaText. The text is set
    // afterwards, so it can select an item of the new list.
    const QStringList orders = m_model->orderNames();
    QStringList shown;
    for (int i = 0; i < cmbOrdinaStampa->count(); ++i)
        shown << cmbOrdinaStampa->itemText(i);
    if (shown != orders) {
        const QSignalBlocker block(cmbOrdinaStampa);
        cmbOrdinaStampa->clear();
        cmbOrdinaStampa->addItems(orders);
    }
    setBoxText(cmbOrdinaStampa, m_model->cmbOrdinaStampa());
}

void Bcerca::btnCerca_Click()
{
    QueryDialogModel *d = m_model->Cerca();
    // A null dialog model means there is no dialog to open.
    if (!d)
        return;
    // The kind is read before exec, so dialogClosed gets the kind of the dialog this click opened;
    // an accepted dialog reports nothing, and neither does a rejected one once the model is
    // unloaded.
    const int kind = d->member().kind;
    QueryDialog dialog(*d, this);
    if (dialog.exec() == QDialog::Rejected && m_model->isLoaded())
        m_model->dialogClosed(kind);
}

void Bcerca::BtnStampa_Click()
{
    m_model->Stampa();
}

void Bcerca::closeEvent(QCloseEvent *event)
{
    if (m_model->isLoaded())
        m_model->Unload();
    QWidget::closeEvent(event);
}

bool Bcerca::eventFilter(QObject *watched, QEvent *event)
{
    // Return or Enter on a focused action button clicks it and is consumed; any other key or
    // watched object goes on to QWidget's handling.
    if ((watched == btnCerca || watched == BtnStampa) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            static_cast<QPushButton *>(watched)->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
