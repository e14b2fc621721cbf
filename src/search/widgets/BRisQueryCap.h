#pragma once

#include "search/BRisQueryCapModel.h"
#include "search/widgets/BRisQuery.h"

#include <QDialog>

class GrowingForm;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;

// The chapters or articles of the card shown in the results window, one at a
// time, each with its "scheda selezionata" box. Shown modally over the results window.
class BRisQueryCap : public QDialog {
    Q_OBJECT
public:
    // model has been opened (BRisQueryCapModel::open) on the current card of results.
    BRisQueryCap(BRisQueryCapModel &model, BRisQuery &results, const ResultsPrinting &printing = {});
    ~BRisQueryCap() override;

    BRisQueryCapModel &model() const { return m_model; }
    BRisQuery &results() const { return m_results; }

signals:
    void printRequested();

private:
    void refresh();
    void print();

    BRisQueryCapModel &m_model;
    BRisQuery &m_results;
    ResultsPrinting m_printing;
    QPlainTextEdit *m_txtCapArt;
    QLabel *m_lblInfo;
    QCheckBox *m_chkScheda;
    QToolButton *m_cmdPrint;
    QLabel *m_lblAbstract;
    QPlainTextEdit *m_txtAbstract;
    GrowingForm *m_form;
};
