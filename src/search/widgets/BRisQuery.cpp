#include "search/widgets/BRisQuery.h"

#include "interaction/ScreenText.h"
#include "interaction/Twips.h"
#include "interaction/VarGlobal.h"
#include "search/widgets/BRisQueryCap.h"
#include "search/widgets/ResultsLayout.h"
#include "search/widgets/ResultsListView.h"

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

namespace {
// The window's width in twips: the list and its margins.
constexpr int WindowWidth = 7455;
// The title column as drawn; a wider list gives the title all the room the other columns leave.
constexpr int TitleColumnTwips = 2400;
// Of the height the window gains, the list takes this share and the card text the rest.
constexpr qreal ListShare = 0.6;
}  // namespace

BRisQuery::BRisQuery(VarGlobal &vars, SearchResult &result, ResultsPrinting printing, QWidget *parent)
    : QDialog(parent), m_vars(vars), m_printing(std::move(printing)), m_model(vars, result)
{
    setObjectName(QStringLiteral("BRisQuery"));
    setWindowTitle(QStringLiteral("Risultati ricerca"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    m_list = new ResultsListView(this);
    m_list->setObjectName(QStringLiteral("RisQueryListView"));
    m_list->setAccessibleName(QStringLiteral("Risultati ricerca"));
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);  // 25,000 lines are laid out without measuring each
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSortingEnabled(false);
    m_list->header()->setSectionsMovable(false);
    m_list->header()->setDefaultSectionSize(TwipsToPixels(1200, logicalDpiX()));
    m_list->setModel(&m_model.list());
    // The title wider than the rest; every refill of the list keeps it.
    connect(&m_model.list(), &QAbstractItemModel::modelReset, this, &BRisQuery::fitTitleColumn);
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    place(m_list, 120, 120, 7215, 2055);

    const MoveRow moves = AddMoveRow(this, {120, 480, 2280, 2640}, 2200, 2280);
    m_lblInfo = moves.lblInfo;

    auto *btnSelectDel = new QPushButton(QStringLiteral("Cancella selezione"), this);
    btnSelectDel->setObjectName(QStringLiteral("btnSelectDel"));
    place(btnSelectDel, 4320, 2200, 1695, 375);
    auto *btnSelectAll = new QPushButton(QStringLiteral("Seleziona tutto"), this);
    btnSelectAll->setObjectName(QStringLiteral("btnSelectAll"));
    place(btnSelectAll, 6120, 2200, 1215, 375);
    // The two buttons keep their captions whole in larger screen fonts: they grow to the left.
    FitCaptionLeftwards(btnSelectAll, TwipsToPixels(7335, logicalDpiX()));
    FitCaptionLeftwards(btnSelectDel, btnSelectAll->x() - TwipsToPixels(105, logicalDpiX()));

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    place(line, 120, 2640, 7215, 30);

    m_txtScheda = ReadOnlyText(this, QStringLiteral("txtScheda"), QStringLiteral("Scheda"));
    place(m_txtScheda, 120, 2880, 6255, 2415);

    m_cmdCapArt = new QPushButton(this);
    m_cmdCapArt->setObjectName(QStringLiteral("cmdCapArt"));
    place(m_cmdCapArt, 6480, 2880, 855, 375);
    m_cmdEsporta = new QPushButton(QStringLiteral("Esporta…"), this);
    m_cmdEsporta->setObjectName(QStringLiteral("cmdEsporta"));
    m_cmdEsporta->setToolTip(QStringLiteral("Esporta le schede selezionate in un file"));
    place(m_cmdEsporta, 6480, 3840, 855, 375);
    m_cmdPrint = PrintButton(this);
    place(m_cmdPrint, 6960, 4920, 375, 375);

    const AbstractControls abstract = AddAbstract(this, {6480, 3360}, 5400, 7215);
    m_lblAbstract = abstract.lblAbstract;
    m_txtAbstract = abstract.txtAbstract;

    m_frame1 = new QFrame(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setFrameShape(QFrame::NoFrame);
    m_frame1->setAutoFillBackground(true);
    place(m_frame1, 1560, 3000, 4000, 1335);
    m_frame1Label = new QLabel(QStringLiteral("Elaborazione anteprima di stampa in corso..."), m_frame1);
    m_frame1Label->setObjectName(QStringLiteral("Label1"));
    m_frame1Label->setFrameShape(QFrame::Box);
    m_frame1Label->setAlignment(Qt::AlignCenter);
    m_frame1Label->setWordWrap(true);
    m_frame1Label->setGeometry(m_frame1->rect());
    m_frame1->hide();

    // Drawn at its designed size, the window grows with the screen: the list and
    // the card text take the room, the buttons keep to their edges.
    constexpr Anchor Stay{0, ListShare, 0, ListShare};
    constexpr Anchor Right{1, ListShare, 1, ListShare};
    m_form = new GrowingForm(this);
    m_form->add(m_list, {0, 0, 1, ListShare});
    for (QWidget *w : {static_cast<QWidget *>(moves.cmdFirst), static_cast<QWidget *>(moves.cmdPrev),
                       static_cast<QWidget *>(moves.lblInfo), static_cast<QWidget *>(moves.cmdNext),
                       static_cast<QWidget *>(moves.cmdLast)})
        m_form->add(w, Stay);
    for (QWidget *w : {static_cast<QWidget *>(btnSelectDel), static_cast<QWidget *>(btnSelectAll),
                       static_cast<QWidget *>(m_cmdCapArt), static_cast<QWidget *>(abstract.cmdAbstract),
                       static_cast<QWidget *>(m_cmdEsporta)})
        m_form->add(w, Right);
    m_form->add(line, {0, ListShare, 1, ListShare});
    m_form->add(m_txtScheda, {0, ListShare, 1, 1});
    m_form->add(m_cmdPrint, {1, 1, 1, 1});
    m_form->add(m_lblAbstract, {0, 1, 0, 1});
    m_form->add(m_txtAbstract, {0, 1, 1, 1});
    m_form->add(m_frame1, {0.5, 0.5, 0.5, 0.5});

    ConnectMoveRow(moves, &m_model);
    connect(btnSelectAll, &QPushButton::clicked, &m_model, &BRisQueryModel::selectAll);
    connect(btnSelectDel, &QPushButton::clicked, &m_model, &BRisQueryModel::clearSelection);
    connect(abstract.cmdAbstract, &QPushButton::clicked, &m_model, &BRisQueryModel::toggleAbstract);
    connect(m_cmdCapArt, &QPushButton::clicked, this, &BRisQuery::openCapArt);
    connect(m_cmdPrint, &QToolButton::clicked, this, &BRisQuery::print);
    connect(m_list, &QTreeView::clicked, this,
            [this](const QModelIndex &index) { m_model.chooseLine(index.row() + 1); });
    connect(&m_model, &BRisQueryModel::changed, this, &BRisQuery::refresh);
    connect(&m_model, &BRisQueryModel::lineMoved, this, &BRisQuery::lineMoved);
    m_cmdPrint->setEnabled(bool(m_printing.printResults));
    m_cmdEsporta->setVisible(bool(m_printing.exportResults));
    connect(m_cmdEsporta, &QPushButton::clicked, this, [this] {
        if (m_printing.exportResults)
            m_printing.exportResults(*this);
    });

    refresh();
}

BRisQuery::~BRisQuery() = default;

void BRisQuery::refresh()
{
    m_txtScheda->setPlainText(ScreenLineBreaks(m_model.txtScheda()));
    m_txtAbstract->setPlainText(ScreenLineBreaks(m_model.txtAbstract()));
    ShowPosition(m_lblInfo, m_model.lblInfo());
    m_cmdCapArt->setText(m_model.capArtCaption());
    m_cmdCapArt->setVisible(m_model.capArtVisible());
    m_lblAbstract->setVisible(m_model.abstractVisible());
    m_txtAbstract->setVisible(m_model.abstractVisible());
    m_form->setDesignedSize(
        QSize(TwipsToPixels(WindowWidth, logicalDpiX()), FormClientHeight(m_model.heightTwips(), logicalDpiX())));
}

void BRisQuery::fitTitleColumn()
{
    QHeaderView *header = m_list->header();
    if (header->count() == 0)
        return;
    int others = 0;
    for (int i = 1; i < header->count(); ++i)
        others += header->sectionSize(i);
    header->resizeSection(
        0, std::max(TwipsToPixels(TitleColumnTwips, logicalDpiX()), m_list->viewport()->width() - others));
}

void BRisQuery::lineMoved(int line)
{
    m_model.list().ensureLine(line);
    const QModelIndex index = m_model.list().index(line - 1, 0);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index);
    m_list->setFocus();
}

bool BRisQuery::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyRelease)
        m_model.chooseLine(m_list->currentIndex().row() + 1);
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        fitTitleColumn();
    return QDialog::eventFilter(watched, event);
}

void BRisQuery::openCapArt()
{
    BRisQueryCapModel chapters(m_vars, m_model.result());
    if (chapters.open()) {
        BRisQueryCap window(chapters, *this, m_printing);
        window.exec();
    }
    chapters.close();
}

void BRisQuery::print()
{
    emit printRequested();
    if (m_printing.printResults)
        m_printing.printResults(*this);
}

void BRisQuery::showFrame1(const QString &text)
{
    m_frame1Label->setText(text);
    m_frame1->show();
    m_frame1->raise();
    repaint();
}

void BRisQuery::hideFrame1()
{
    m_frame1->hide();
}
