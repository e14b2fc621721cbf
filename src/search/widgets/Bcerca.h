#pragma once

#include <QWidget>

class BcercaModel;
class QComboBox;
class QLabel;
class QPushButton;

// The search window: the scope of a search and of a whole-catalogue load, the
// card type and order boxes, "Cerca", "Stampa" and "Chiudi". Closing it
// unloads the query dialogs and turns the toolbar's two buttons back on.
class Bcerca : public QWidget {
    Q_OBJECT
public:
    // The model is loaded with rootPath as the scope shown.
    Bcerca(BcercaModel &model, const QString &rootPath, QWidget *parent = nullptr);
    ~Bcerca() override;

    BcercaModel &model() const { return m_model; }

public slots:
    void btnCerca_Click();
    void BtnStampa_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    BcercaModel &m_model;
    QLabel *lblClass;
    QComboBox *cmbQueryScheda;
    QPushButton *btnCerca;
    QLabel *lblClassStampa;
    QComboBox *cmbQuerySchedaStampa;
    QComboBox *cmbOrdinaStampa;
    QPushButton *BtnStampa;
    QPushButton *CloseBtn;
};
