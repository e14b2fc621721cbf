#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class BcercaModel;
class QComboBox;
class QLabel;
class QPushButton;
class ResultsPresenter;
class VarGlobal;

// Makes the results window that shows the current result, over parent.
using ResultsPresenterFactory = std::function<std::unique_ptr<ResultsPresenter>(VarGlobal &g, QWidget *parent)>;

// The search window: the scope of a search and of a whole-catalogue load, the
// card type and order boxes, "Cerca", "Stampa" and "Chiudi". Closing it
// unloads the query dialogs and turns the toolbar's two buttons back on.
class Bcerca : public QWidget {
    Q_OBJECT
public:
    // Opens with rootPath as the scope shown; results are shown in the windows results makes.
    Bcerca(VarGlobal &g, const QString &rootPath, ResultsPresenterFactory results, QWidget *parent = nullptr);
    ~Bcerca() override;

    BcercaModel &model() const { return *m_model; }

public slots:
    void btnCerca_Click();
    void BtnStampa_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    std::unique_ptr<ResultsPresenter> m_presenter;
    std::unique_ptr<BcercaModel> m_model;
    QLabel *lblClass;
    QComboBox *cmbQueryScheda;
    QPushButton *btnCerca;
    QLabel *lblClassStampa;
    QComboBox *cmbQuerySchedaStampa;
    QComboBox *cmbOrdinaStampa;
    QPushButton *BtnStampa;
    QPushButton *CloseBtn;
};
