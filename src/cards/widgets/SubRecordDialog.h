#pragma once

#include <QDialog>
#include <QHash>

class CardFieldBox;
class SubRecordDialogModel;

// The window of a sub-record dialog (BCapitoli, BArticoli): at least its designed size, modal,
// centred on the screen; the kind's fields top to bottom, the minor
// descriptors, "Esci" and "Memorizza". One window for both kinds.
class SubRecordDialog : public QDialog {
    Q_OBJECT
public:
    SubRecordDialog(SubRecordDialogModel &model, QWidget *parent = nullptr);

    QWidget *fieldBox(const QString &control) const;

protected:
    bool event(QEvent *event) override;
    void reject() override;

private:
    void refresh();

    SubRecordDialogModel &m_model;
    QHash<QString, CardFieldBox *> m_boxes;
};
