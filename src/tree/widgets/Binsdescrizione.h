#pragma once

#include "tree/BinsdescrizioneModel.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The new-classification dialog. Its title-bar close box does nothing while it
// is open: "OK" with an accepted name or "Annulla" (Escape) close it.
class Binsdescrizione : public QDialog {
    Q_OBJECT
public:
    explicit Binsdescrizione(BinsdescrizioneModel &model, QWidget *parent = nullptr);

    QLineEdit *nameEdit() const { return Text1; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    BinsdescrizioneModel &m_model;
    QLabel *Label1;
    QLineEdit *Text1;
    QPushButton *cmdok;
    QPushButton *cmdannulla;
};
