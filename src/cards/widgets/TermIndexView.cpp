#include "cards/widgets/TermIndexView.h"

#include "cards/Indexing.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>

TermIndexView::TermIndexView(TermIndex &index, QComboBox *picker, QListView *list, QPushButton *add,
                             QPushButton *remove, QObject *parent)
    : QObject(parent),
      m_index(index),
      m_picker(picker),
      m_list(list),
      m_pickerModel(new QStringListModel(this)),
      m_termsModel(new QStringListModel(this))
{
    m_picker->setEditable(true);
    // The vocabulary grows only through the model, after its question.
    m_picker->setInsertPolicy(QComboBox::NoInsert);
    m_picker->setModel(m_pickerModel);
    m_list->setModel(m_termsModel);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

    connect(m_picker, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        if (!m_updating)
            m_index.setPickerText(text);
    });
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_updating)
                    m_index.setSelectedTerm(current.isValid() ? current.row() : -1);
            });
    connect(add, &QPushButton::clicked, this, [this] {
        m_index.setPickerText(m_picker->currentText());
        m_index.Aggiungi();
    });
    connect(remove, &QPushButton::clicked, &m_index, &TermIndex::Rimuovi);
    // A reading-room login sees the terms and changes none.
    for (QWidget *command :
         {static_cast<QWidget *>(m_picker), static_cast<QWidget *>(add), static_cast<QWidget *>(remove)})
        command->setEnabled(m_index.editable());
    connect(&m_index, &TermIndex::pickerChanged, this, &TermIndexView::refreshPicker);
    connect(&m_index, &TermIndex::termsChanged, this, &TermIndexView::refreshTerms);
    refreshPicker();
    refreshTerms();
}

void TermIndexView::refreshPicker()
{
    m_updating = true;
    if (m_pickerModel->stringList() != m_index.pickerEntries())
        m_pickerModel->setStringList(m_index.pickerEntries());
    const int row = int(m_index.pickerEntries().indexOf(m_index.pickerText()));
    m_picker->setCurrentIndex(row);
    m_picker->setEditText(m_index.pickerText());
    m_updating = false;
}

void TermIndexView::refreshTerms()
{
    m_updating = true;
    m_termsModel->setStringList(m_index.terms());
    const int selected = m_index.selectedTerm();
    if (selected >= 0)
        m_list->setCurrentIndex(m_termsModel->index(selected));
    else
        m_list->selectionModel()->clear();
    m_updating = false;
}
