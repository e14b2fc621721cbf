#pragma once

#include <QObject>

class QComboBox;
class QListView;
class QPushButton;
class QStringListModel;
class TermIndex;

// Binds a term picker, its term list and the "Aggiungi" and "Rimuovi" buttons
// to one vocabulary of an editor's indexing model. The removed-term list is
// model state and is never shown.
class TermIndexView : public QObject {
    Q_OBJECT
public:
    TermIndexView(TermIndex &index, QComboBox *picker, QListView *list, QPushButton *add, QPushButton *remove,
                  QObject *parent = nullptr);

private:
    void refreshPicker();
    void refreshTerms();

    TermIndex &m_index;
    QComboBox *m_picker;
    QListView *m_list;
    QStringListModel *m_pickerModel;
    QStringListModel *m_termsModel;
    bool m_updating = false;
};
