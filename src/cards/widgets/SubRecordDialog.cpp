#include "cards/widgets/SubRecordDialog.h"

#include "cards/SubRecordDialogModel.h"
#include "cards/widgets/CardTextBoxes.h"
#include "cards/widgets/TermIndexView.h"
#include "interaction/Twips.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>

SubRecordDialog::SubRecordDialog(SubRecordDialogModel &model, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_model(model)
{
    const SubRecordKind &kind = model.kind();
    setObjectName(kind.window);
    setWindowTitle(kind.caption);
    setModal(true);
    if (kind.frameColor != 0) {
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor::fromRgb(kind.frameColor));
        setPalette(p);
        setAutoFillBackground(true);
    }

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (int i = 0; i < kind.fields.size(); ++i) {
        const CardField &field = kind.fields.at(i);
        CardFieldBox *box = createCardFieldBox(field);
        box->onEdited([this, i](const QString &text) { m_model.setFieldText(i, text); });
        box->setLocked(model.readOnly());
        m_boxes.insert(field.control, box);
        const bool multiLine = field.kind == CardControl::TextArea;
        if (multiLine)
            box->widget()->setMinimumHeight(48);
        auto *label = new QLabel(field.caption);
        label->setBuddy(box->widget());
        grid->addWidget(label, row, 0, multiLine ? Qt::AlignTop : Qt::Alignment());
        grid->addWidget(box->widget(), row, 1, 1, 3);
        if (multiLine)
            grid->setRowStretch(row, 1);
        ++row;
    }

    auto *picker = new QComboBox;
    picker->setObjectName(kind.picker);
    auto *add = new QPushButton(QStringLiteral("Aggiungi"));
    add->setObjectName(kind.addButton);
    auto *remove = new QPushButton(QStringLiteral("Rimuovi"));
    remove->setObjectName(kind.removeButton);
    auto *list = new QListView;
    list->setObjectName(kind.list);
    list->setAccessibleName(QStringLiteral("Descrittori"));
    list->setMinimumHeight(48);
    auto *label = new QLabel(QStringLiteral("Descrittori"));
    label->setBuddy(picker);
    grid->addWidget(label, row, 0);
    grid->addWidget(picker, row, 1);
    grid->addWidget(add, row, 2);
    grid->addWidget(remove, row, 3);
    ++row;
    grid->addWidget(list, row, 1, 1, 3);
    grid->setRowStretch(row, 1);
    ++row;
    new TermIndexView(model.descriptors(), picker, list, add, remove, this);

    auto *esci = new QPushButton(QStringLiteral("Esci"));
    esci->setObjectName(QStringLiteral("cmdEsci"));
    auto *memorizza = new QPushButton(QStringLiteral("Memorizza"));
    memorizza->setObjectName(QStringLiteral("cmdMemorizza"));
    for (QPushButton *b : {esci, memorizza}) {
        QFont font = b->font();
        font.setBold(true);
        b->setFont(font);
        b->setAutoDefault(false);
    }
    memorizza->setDefault(true);
    memorizza->setEnabled(!model.readOnly());
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(esci);
    buttons->addWidget(memorizza);
    grid->addLayout(buttons, row, 0, 1, 4);
    connect(esci, &QPushButton::clicked, &m_model, &SubRecordDialogModel::Esci);
    connect(memorizza, &QPushButton::clicked, &m_model, &SubRecordDialogModel::Memorizza);
    connect(&m_model, &SubRecordDialogModel::closed, this, &QDialog::accept);
    connect(&m_model, &SubRecordDialogModel::refreshed, this, &SubRecordDialog::refresh);

    // The designed size is the least; larger, the text boxes and the list take the room.
    const QSize designed = TwipsToPixels(kind.sizeTwips, logicalDpiX());
    setMinimumSize(designed.expandedTo(grid->minimumSize()));
    resize(minimumSize());
    if (QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    refresh();
}

QWidget *SubRecordDialog::fieldBox(const QString &control) const
{
    CardFieldBox *box = m_boxes.value(control);
    return box ? box->widget() : nullptr;
}

void SubRecordDialog::refresh()
{
    const SubRecordKind &kind = m_model.kind();
    for (int i = 0; i < kind.fields.size(); ++i)
        if (CardFieldBox *box = m_boxes.value(kind.fields.at(i).control))
            box->setCardText(m_model.fieldText(i));
}

bool SubRecordDialog::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        m_model.activated();
    return QDialog::event(event);
}

void SubRecordDialog::reject()
{
    // Escape and the window's close button are "Esci".
    m_model.Esci();
    QDialog::reject();
}
