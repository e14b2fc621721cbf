#pragma once

#include <QDialog>

class CardEditorAccess;
class FindCardModel;
class QComboBox;
class QLineEdit;
class QPushButton;
class VarGlobal;
class XtreeModel;

// The find-card dialog: not modal, fixed size, centred on the screen. It
// deletes itself when it closes, after the model's Unload.
class BTrova : public QDialog {
    Q_OBJECT
public:
    BTrova(VarGlobal &vars, XtreeModel &tree, CardEditorAccess &editors, QWidget *parent = nullptr);
    ~BTrova() override;

    FindCardModel &model() const { return *m_model; }
    QComboBox *cmbTipoScheda() const { return m_type; }
    QLineEdit *txtId() const { return m_id; }
    QPushButton *btnTrova() const { return m_find; }
    QPushButton *btnEsci() const { return m_exit; }

    // Escape unloads, as "Esci" does.
    void reject() override { close(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    FindCardModel *m_model;
    QComboBox *m_type;
    QLineEdit *m_id;
    QPushButton *m_find;
    QPushButton *m_exit;
};
