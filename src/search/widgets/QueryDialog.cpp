/*
 * Lays out one grid row for each row of the model's member and binds each control to its row
 * index. Every row has a tick box and a text box. All rows but the record-number row have a NOT
 * box, one row may carry the responsibility combo and one the document-type combo, and rows with a
 * connective get an AND/OR box. Each control's change calls the model's setter for its row; the
 * model's changed signal runs refresh, which copies the model back with signals blocked.
 */
#include "search/widgets/QueryDialog.h"

#include "catalogue/CardKind.h"
#include "search/QueryDialogModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The object name of a row's control, e.g. indexed("chkParametro", 2) gives "chkParametro_2".
QString indexed(const char *control, int index)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(control)).arg(index);
}

// Shows text in a combo without calling back into the model; null boxes are skipped. A matching
// item is selected, then an editable box takes the text as given, while a fixed-list box with no
// match is left with no item selected.
void setComboText(QComboBox *box, const QString &text)
{
    if (!box || box->currentText() == text)
        return;
    const QSignalBlocker block(box);
    const int i = box->findText(text, Qt::MatchExactly);
    if (i >= 0)
        box->setCurrentIndex(i);
    if (box->isEditable())
        box->setEditText(text);
    else if (i < 0)
        box->setCurrentIndex(-1);
}

}  // namespace

// These window flags give a title bar with a close box and no minimise or maximise boxes.
QueryDialog::QueryDialog(QueryDialogModel &model, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_model(model),
      m_order(new QComboBox(this)),
      m_annulla(new QPushButton(QStringLiteral("Annulla"), this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this))
{
    const QueryDialogMember &member = model.member();
    setObjectName(member.window);
    setWindowTitle(member.caption);
    setModal(true);

    auto *grid = new QGridLayout;
    for (int i = 0; i < member.rowCount(); ++i) {
        auto *chk = new QCheckBox(member.rowCaption(i), this);
        chk->setObjectName(indexed("chkParametro", i));
        m_chk << chk;
        grid->addWidget(chk, i, 0);
        auto *txt = new QLineEdit(this);
        txt->setObjectName(indexed("txtParametro", i));
        txt->setAccessibleName(member.rowCaption(i));
        m_txt << txt;
        // The record-number row has no NOT box: a nullptr keeps m_not indexed by row, and its
        // narrow text box sits at the left of its cell.
        if (i == member.recordNumberRow()) {
            m_not << nullptr;
            txt->setMaximumWidth(90);
            grid->addWidget(txt, i, 2, Qt::AlignLeft);
        } else {
            auto *no = new QCheckBox(QStringLiteral("NOT"), this);
            no->setObjectName(indexed("chkNotParametro", i));
            m_not << no;
            grid->addWidget(no, i, 1);
            if (i == member.respRow) {
                m_resp = new QComboBox(this);
                m_resp->setObjectName(QStringLiteral("cmbResp"));
                m_resp->setEditable(true);
                m_resp->addItems(RespEntries());
                auto *box = new QHBoxLayout;
                box->addWidget(txt, 1);
                box->addWidget(m_resp);
                grid->addLayout(box, i, 2);
            } else if (i == member.tipoDocRow) {
                // The row's value is the chosen document type; its text box stays hidden.
                txt->hide();
                m_tipoDoc = new QComboBox(this);
                m_tipoDoc->setObjectName(QStringLiteral("cmbTipoDoc"));
                m_tipoDoc->addItems(GreyLiteratureDocumentTypes());
                m_tipoDoc->setCurrentIndex(-1);
                m_tipoDoc->setAccessibleName(member.rowCaption(i));
                grid->addWidget(m_tipoDoc, i, 2);
            } else {
                grid->addWidget(txt, i, 2);
            }
        }
        // m_cmb takes a nullptr for rows without a connective, so all four vectors have exactly
        // one entry per row.
        if (member.hasConnective(i)) {
            auto *cmb = new QComboBox(this);
            cmb->setObjectName(indexed("cmbParametro", i));
            cmb->setEditable(true);
            cmb->addItems({QStringLiteral("AND"), QStringLiteral("OR")});
            cmb->setAccessibleName(member.rowCaption(i));
            m_cmb << cmb;
            grid->addWidget(cmb, i, 3);
            connect(cmb, &QComboBox::editTextChanged, this,
                    [this, i](const QString &t) { m_model.setConnective(i, t); });
        } else {
            m_cmb << nullptr;
        }
        // Each lambda captures the row index by value, so a setter always gets the row of the
        // control that changed.
        connect(chk, &QCheckBox::toggled, this, [this, i](bool on) { m_model.setTicked(i, on); });
        if (m_not[i])
            connect(m_not[i], &QCheckBox::toggled, this, [this, i](bool on) { m_model.setNegated(i, on); });
        // A box's value is its text however it got there: typed, pasted, dictated or set by an assistive tool.
        connect(txt, &QLineEdit::textChanged, this, [this, i](const QString &t) { m_model.setText(i, t); });
    }
    grid->setColumnMinimumWidth(2, 320);
    // Laid out at its least size; a wider dialog gives the room to the text boxes.
    grid->setColumnStretch(2, 1);

    if (m_resp)
        connect(m_resp, &QComboBox::editTextChanged, this, [this](const QString &t) { m_model.setRespText(t); });
    if (m_tipoDoc)
        connect(m_tipoDoc, &QComboBox::currentTextChanged, this,
                [this](const QString &t) { m_model.setTipoDocText(t); });

    auto *orderLabel = new QLabel(QStringLiteral("Ordina per :"), this);
    m_order->setObjectName(QStringLiteral("cmbOrder"));
    m_order->setEditable(true);
    m_order->addItems(member.orderEntries);
    orderLabel->setBuddy(m_order);
    connect(m_order, &QComboBox::editTextChanged, this, [this](const QString &t) { m_model.setOrderText(t); });

    m_annulla->setObjectName(QStringLiteral("BtnAnnulla"));
    m_ok->setObjectName(QStringLiteral("btnOk"));
    // OK is the default button, so Enter in a text box presses it; Annulla does not become the
    // default when it takes focus.
    m_ok->setDefault(true);
    m_annulla->setAutoDefault(false);
    connect(m_annulla, &QPushButton::clicked, this, [this] { m_model.Annulla(); });
    // When the model's OK returns false, the dialog stays open.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (m_model.OK())
            accept();
    });

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(orderLabel);
    bottom->addWidget(m_order, 1);
    bottom->addSpacing(24);
    bottom->addWidget(m_annulla);
    bottom->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(bottom);

    // refresh runs once so the controls start from the model's state.
    connect(&m_model, &QueryDialogModel::changed, this, &QueryDialog::refresh);
    refresh();
}

void QueryDialog::refresh()
{
    const QueryDialogMember &member = m_model.member();
    for (int i = 0; i < member.rowCount(); ++i) {
        const QueryDialogModel::Row &r = m_model.row(i);
        const bool enabled = m_model.rowEnabled(i);
        {
            // Tick and NOT boxes are set with signals blocked, so refresh does not feed their
            // state back into setTicked and setNegated.
            const QSignalBlocker block(m_chk[i]);
            m_chk[i]->setChecked(r.ticked);
        }
        m_chk[i]->setEnabled(enabled);
        if (m_not[i]) {
            const QSignalBlocker block(m_not[i]);
            m_not[i]->setChecked(r.negated);
            m_not[i]->setEnabled(enabled);
        }
        // A text box is set only when its text differs, so a refresh during typing leaves its
        // cursor and undo history alone.
        if (m_txt[i]->text() != r.text) {
            const QSignalBlocker block(m_txt[i]);
            m_txt[i]->setText(r.text);
        }
        m_txt[i]->setEnabled(enabled);
        if (m_cmb[i]) {
            setComboText(m_cmb[i], r.connective);
            m_cmb[i]->setEnabled(enabled);
        }
    }
    if (m_resp) {
        setComboText(m_resp, m_model.respText());
        // Both extra combos follow extraComboEnabled, not their row's enabled state.
        m_resp->setEnabled(m_model.extraComboEnabled());
    }
    if (m_tipoDoc) {
        setComboText(m_tipoDoc, m_model.tipoDocText());
        m_tipoDoc->setEnabled(m_model.extraComboEnabled());
    }
    setComboText(m_order, m_model.orderText());
}
