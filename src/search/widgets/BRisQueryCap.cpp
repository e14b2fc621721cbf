#include "search/widgets/BRisQueryCap.h"

#include "interaction/ScreenText.h"
#include "interaction/Twips.h"
#include "search/widgets/ResultsLayout.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace {
// The window's width in twips: the text box and its margins.
constexpr int WindowWidth = 6975;
}  // namespace

BRisQueryCap::BRisQueryCap(BRisQueryCapModel &model, BRisQuery &results, const ResultsPrinting &printing)
    : QDialog(&results), m_model(model), m_results(results), m_printing(printing)
{
    setObjectName(QStringLiteral("BRisQueryCap"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    // Typing is allowed but never kept: the text is rebuilt from the row at every move.
    m_txtCapArt = new QPlainTextEdit(this);
    m_txtCapArt->setObjectName(QStringLiteral("txtCapArt"));
    m_txtCapArt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    place(m_txtCapArt, 120, 120, 6735, 2775);

    const MoveRow moves = AddMoveRow(this, {120, 480, 2280, 2655}, 3000, 3120);
    m_lblInfo = moves.lblInfo;

    m_chkScheda = new QCheckBox(QStringLiteral("scheda selezionata"), this);
    m_chkScheda->setObjectName(QStringLiteral("chkScheda"));
    place(m_chkScheda, 3240, 3000, 2160, 375);
    m_cmdPrint = PrintButton(this);
    place(m_cmdPrint, 6480, 3000, 375, 375);

    const AbstractControls abstract = AddAbstract(this, {5520, 3000}, 3600, 6735);
    m_lblAbstract = abstract.lblAbstract;
    m_txtAbstract = abstract.txtAbstract;

    // Larger than drawn, the chapter text takes the room; the row under it keeps to the bottom.
    m_form = new GrowingForm(this);
    m_form->add(m_txtCapArt, {0, 0, 1, 1});
    for (QWidget *w : {static_cast<QWidget *>(moves.cmdFirst), static_cast<QWidget *>(moves.cmdPrev),
                       static_cast<QWidget *>(moves.lblInfo), static_cast<QWidget *>(moves.cmdNext),
                       static_cast<QWidget *>(moves.cmdLast), static_cast<QWidget *>(m_chkScheda)})
        m_form->add(w, {0, 1, 0, 1});
    m_form->add(abstract.cmdAbstract, {1, 1, 1, 1});
    m_form->add(m_cmdPrint, {1, 1, 1, 1});
    m_form->add(m_lblAbstract, {0, 1, 0, 1});
    m_form->add(m_txtAbstract, {0, 1, 1, 1});

    ConnectMoveRow(moves, &m_model);
    connect(m_chkScheda, &QCheckBox::toggled, &m_model, &BRisQueryCapModel::setChkScheda);
    connect(abstract.cmdAbstract, &QPushButton::clicked, &m_model, &BRisQueryCapModel::toggleAbstract);
    connect(m_cmdPrint, &QToolButton::clicked, this, &BRisQueryCap::print);
    connect(&m_model, &BRisQueryCapModel::changed, this, &BRisQueryCap::refresh);
    m_cmdPrint->setEnabled(bool(m_printing.printSubRecords));

    refresh();
}

BRisQueryCap::~BRisQueryCap() = default;

void BRisQueryCap::refresh()
{
    setWindowTitle(m_model.caption());
    m_txtCapArt->setPlainText(ScreenLineBreaks(m_model.txtCapArt()));
    m_txtAbstract->setPlainText(ScreenLineBreaks(m_model.txtAbstract()));
    ShowPosition(m_lblInfo, m_model.lblInfo());
    {
        const QSignalBlocker block(m_chkScheda);
        m_chkScheda->setChecked(m_model.chkScheda());
    }
    m_lblAbstract->setVisible(m_model.abstractVisible());
    m_txtAbstract->setVisible(m_model.abstractVisible());
    m_form->setDesignedSize(
        QSize(TwipsToPixels(WindowWidth, logicalDpiX()), FormClientHeight(m_model.heightTwips(), logicalDpiX())));
}

void BRisQueryCap::print()
{
    emit printRequested();
    if (m_printing.printSubRecords)
        m_printing.printSubRecords(*this, m_results);
}
