#pragma once

#include <QDialog>
#include <QVector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QueryDialogModel;

// The one query dialog design (QLibri, QRiviste, QNbm, QLettGrigia), laid out
// from the rows of its model's member. "OK" runs the search while the dialog
// stays on screen and hides it afterwards; the title-bar box closes it without
// a search (the dialog is then rejected).
class QueryDialog : public QDialog {
    Q_OBJECT
public:
    explicit QueryDialog(QueryDialogModel &model, QWidget *parent = nullptr);

    QCheckBox *chkParametro(int index) const { return m_chk.at(index); }
    QCheckBox *chkNotParametro(int index) const { return m_not.at(index); }
    QLineEdit *txtParametro(int index) const { return m_txt.at(index); }
    // nullptr for the rows without a connective box.
    QComboBox *cmbParametro(int index) const { return m_cmb.at(index); }
    QComboBox *cmbResp() const { return m_resp; }
    QComboBox *cmbTipoDoc() const { return m_tipoDoc; }
    QComboBox *cmbOrder() const { return m_order; }
    QPushButton *btnOk() const { return m_ok; }
    QPushButton *BtnAnnulla() const { return m_annulla; }

private:
    void refresh();

    QueryDialogModel &m_model;
    QVector<QCheckBox *> m_chk;
    QVector<QCheckBox *> m_not;
    QVector<QLineEdit *> m_txt;
    QVector<QComboBox *> m_cmb;
    QComboBox *m_resp = nullptr;
    QComboBox *m_tipoDoc = nullptr;
    QComboBox *m_order;
    QPushButton *m_annulla;
    QPushButton *m_ok;
};
