/*
 * Builds the card editor window from the model's member description: a header band in the member's
 * colour, one grid frame per tab, a toolbar of card actions and a command line for the remote
 * search and the notice of others' changes. Subclass constructors fill the frames with the add
 * helpers. Each box goes through createBox, is registered in m_boxes by control name and sends its
 * edits to the model's setFieldText. The subclass then calls bind(), which locks boxes for a
 * read-only card and shows the card. From then on the model drives the window: its refreshed
 * signal pushes texts, record number, enabled actions and tab back in, and its closed signal
 * closes the window.
 */
#include "cards/widgets/CardEditorWindow.h"

#include "cards/CardEditorModel.h"
#include "cards/Indexing.h"
#include "cards/widgets/CardTextBoxes.h"
#include "cards/widgets/DesktopShelfMarkOpener.h"
#include "cards/widgets/TermIndexView.h"
#include "exchange/widgets/RemoteCatalogueDialog.h"
#include "interaction/Twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One toolbar action's icon resource and shortcut, indexed by CardAction value.
struct ActionLook {
    const char *picture;
    QKeySequence shortcut;
};

const std::array<ActionLook, CardActionCount> &actionLooks()
{
    // Entries follow the CardAction order, since the constructor indexes this array by action
    // number.
    static const std::array<ActionLook, CardActionCount> looks{{
        {":/cards/primo.png", QKeySequence(Qt::ALT | Qt::Key_Home)},
        {":/cards/precedente.png", QKeySequence(Qt::ALT | Qt::Key_Left)},
        {":/cards/nuovo.png", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {":/cards/elimina.png", QKeySequence(Qt::ALT | Qt::Key_Delete)},
        {":/cards/esci.png", QKeySequence(Qt::CTRL | Qt::Key_F4)},
        {":/cards/annulla.png", QKeySequence(Qt::ALT | Qt::Key_Backspace)},
        {":/cards/successivo.png", QKeySequence(Qt::ALT | Qt::Key_Right)},
        {":/cards/ultimo.png", QKeySequence(Qt::ALT | Qt::Key_End)},
    }};
    return looks;
}

// For the Window role auto-fill is switched on, because a plain QWidget does not paint its
// background otherwise.
void paint(QWidget *w, QPalette::ColorRole role, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
    if (role == QPalette::Window)
        w->setAutoFillBackground(true);
}

}  // namespace

CardEditorWindow::CardEditorWindow(CardEditorModel *model, QWidget *parent)
    : QWidget(parent),
      m_model(model),
      m_tabs(new QTabWidget(this)),
      m_toolbar(new QToolBar(this)),
      m_shelfMarkOpener(std::make_unique<DesktopShelfMarkOpener>())
{
    // As a QObject child the model is deleted by the QWidget base destructor, after this class's
    // own members such as the opener, which is why the destructor clears the model's raw pointer
    // to it first.
    m_model->setParent(this);
    m_model->setShelfMarkOpener(m_shelfMarkOpener.get());
    const CardMember &member = m_model->member();
    const QColor colour = QColor::fromRgb(member.headerColor);
    setObjectName(member.window);
    setWindowTitle(member.headerCaption);
    // A closed editor frees itself, so nobody may keep its pointer past editorClosed.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *header = new QLabel(member.headerCaption, this);
    header->setObjectName(QStringLiteral("lblHeader"));
    header->setAlignment(Qt::AlignCenter);
    QFont font = header->font();
    // Families are tried in order, and the label's own family is the last resort.
    font.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"), font.family()});
    font.setPointSizeF(14.25);
    font.setBold(true);
    header->setFont(font);
    header->setContentsMargins(0, 3, 0, 3);
    paint(header, QPalette::Window, colour);

    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    // Frames are named from 1 to match the 1-based tab numbers that frame() and frameGrid() take.
    // Columns 1 and 3 stretch because they hold boxes, while columns 0 and 2 hold captions.
    for (int i = 0; i < member.tabs.size(); ++i) {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("FrameTab%1").arg(i + 1));
        paint(page, QPalette::Window, colour);
        auto *grid = new QGridLayout(page);
        grid->setContentsMargins(6, 6, 6, 6);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(3);
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(3, 1);
        m_tabs->addTab(page, member.tabs.at(i));
    }

    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setIconSize(QSize(24, 24));
    // A separator goes before every action but the first, so actions sit at odd positions: action
    // index 2 is at position 5, which is index 4 of the toolbar's action list that
    // toolbarAction(int) reads.
    for (int a = 0; a < CardActionCount; ++a) {
        if (a > 0)
            m_toolbar->addSeparator();
        const CardAction action = CardAction(a);
        const QString tip = member.tooltip(action);
        QAction *act = m_toolbar->addAction(QIcon(QString::fromLatin1(actionLooks()[a].picture)), tip);
        act->setObjectName(QStringLiteral("Toolbar1_%1").arg(ToolbarPosition(action)));
        act->setToolTip(tip);
        act->setShortcut(actionLooks()[a].shortcut);
        // Shortcuts fire only while focus is inside this editor, so several open editors do not
        // compete for the same keys.
        act->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(act);
        if (QWidget *button = m_toolbar->widgetForAction(act))
            button->setAccessibleName(tip);
        m_actions[a] = act;
        // The action is captured by value, so each button runs its own CardAction on the model.
        connect(act, &QAction::triggered, this, [this, action] { m_model->runAction(action); });
    }

    m_remoteSearch = new QPushButton(QStringLiteral("Cerca in un catalogo remoto…"), this);
    m_remoteSearch->setObjectName(QStringLiteral("cmdCatalogoRemoto"));
    m_remoteSearch->setAutoDefault(false);
    connect(m_remoteSearch, &QPushButton::clicked, this, [this] {
        // A click that comes after the model has closed does nothing.
        if (m_model->isOpen())
            OpenRemoteCatalogue(*m_model, this);
    });
    // Unobtrusive: a line beside the commands, no box to answer, the card left where it is.
    m_othersChanged = new QLabel(CardEditorModel::OthersChangedText, this);
    m_othersChanged->setObjectName(QStringLiteral("lblAggiornamento"));
    m_othersChanged->setAccessibleName(CardEditorModel::OthersChangedText);
    m_othersChanged->setVisible(false);
    QFont noticeFont = m_othersChanged->font();
    noticeFont.setBold(true);
    m_othersChanged->setFont(noticeFont);
    paint(m_othersChanged, QPalette::WindowText, QColor(0x9A, 0x4A, 0x00));
    auto *commands = new QHBoxLayout;
    commands->setContentsMargins(6, 3, 6, 3);
    commands->addWidget(m_othersChanged);
    commands->addStretch(1);
    commands->addWidget(m_remoteSearch);

    // F5 reads the card set again.
    auto *refresh = new QAction(this);
    refresh->setObjectName(QStringLiteral("aggiorna"));
    refresh->setShortcut(QKeySequence::Refresh);
    refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(refresh);
    // The model reads the card set again and the window learns of it through the refreshed signal.
    connect(refresh, &QAction::triggered, m_model, &CardEditorModel::Refresh);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(commands);
    layout->addWidget(m_toolbar);
    // Drawn at its designed size, which is its least; it takes the room the main window gives.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The starting size is the member's designed size in twips, converted at the logical DPI, and
    // bind() later makes it the minimum.
    resize(TwipsToPixels(member.windowTwips, logicalDpiX()));

    // Qt counts tabs from 0 and the model from 1. The m_refreshing guard stops refresh()'s own
    // setCurrentIndex from being sent back to the model as a user's choice.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (!m_refreshing)
            m_model->setCurrentTab(index + 1);
    });
    connect(m_model, &CardEditorModel::refreshed, this, &CardEditorWindow::refresh);
    connect(m_model, &CardEditorModel::closed, this, &CardEditorWindow::modelClosed);
}

CardEditorWindow::~CardEditorWindow()
{
    // The model outlives the opener it points to, so the pointer is cleared before the opener is
    // destroyed.
    m_model->setShelfMarkOpener(nullptr);
}

bool CardEditorWindow::open()
{
    // Watching other workstations starts only after a successful Open.
    if (!m_model->Open())
        return false;
    m_model->startWatchingOtherWorkstations();
    return true;
}

bool CardEditorWindow::requestClose()
{
    // A model already closed has no Exit steps left to refuse.
    if (!m_model->isOpen())
        return true;
    return m_model->Exit();
}

QAction *CardEditorWindow::toolbarAction(int position) const
{
    // QList::value gives nullptr outside the list: position 0 or one past the end returns nullptr,
    // and an even position returns a separator.
    return m_toolbar->actions().value(position - 1);
}

QWidget *CardEditorWindow::frame(int tab) const
{
    return m_tabs->widget(tab - 1);
}

QGridLayout *CardEditorWindow::frameGrid(int tab) const
{
    // This is the grid the constructor gave each frame, and the tab is 1-based.
    return qobject_cast<QGridLayout *>(frame(tab)->layout());
}

QLabel *CardEditorWindow::caption(const QString &text, QWidget *buddy)
{
    // The label stays without a parent until the grid adopts it, and as the buddy the box takes
    // focus from the label's mnemonic.
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

QWidget *CardEditorWindow::fieldBox(const QString &control) const
{
    CardFieldBox *box = m_boxes.value(control);
    return box ? box->widget() : nullptr;
}

QWidget *CardEditorWindow::createBox(const QString &control)
{
    // Edits reach the model by the field's index in the member, not by its control name.
    const int index = m_model->member().controlIndex(control);
    Q_ASSERT_X(index >= 0, "CardEditorWindow", "a box for a field the member does not have");
    CardFieldBox *box = createCardFieldBox(m_model->member().fields.at(index));
    box->onEdited([this, index](const QString &text) { m_model->setFieldText(index, text); });
    // A second box for the same control replaces the first in m_boxes, leaving the first one
    // unbound to refresh.
    m_boxes.insert(control, box);
    return box->widget();
}

QString CardEditorWindow::captionOf(const QString &control) const
{
    return m_model->member().fields.at(m_model->member().controlIndex(control)).caption;
}

void CardEditorWindow::addField(QGridLayout *grid, int row, const QString &control, bool narrow)
{
    QWidget *box = createBox(control);
    grid->addWidget(caption(captionOf(control), box), row, 0);
    // A narrow box covers column 1 only, leaving columns 2 and 3 for a pair partner.
    grid->addWidget(box, row, 1, 1, narrow ? 1 : 3);
}

void CardEditorWindow::addFieldPair(QGridLayout *grid, int row, const QString &left, const QString &right)
{
    addField(grid, row, left, true);
    QWidget *box = createBox(right);
    grid->addWidget(caption(captionOf(right), box), row, 2);
    grid->addWidget(box, row, 3);
}

void CardEditorWindow::addTextArea(QGridLayout *grid, int row, const QString &control, int minimumHeight)
{
    QWidget *box = createBox(control);
    box->setMinimumHeight(minimumHeight);
    grid->addWidget(caption(captionOf(control), box), row, 0, Qt::AlignTop);
    grid->addWidget(box, row, 1, 1, 3);
    // The row stretch lets the text area take the frame's spare height.
    grid->setRowStretch(row, 1);
}

void CardEditorWindow::addHeading(QGridLayout *grid, int row, const QString &text)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setUnderline(true);
    font.setBold(true);
    label->setFont(font);
    grid->addWidget(label, row, 0, 1, 4);
}

void CardEditorWindow::addRecordNumber(QGridLayout *grid, int row, const QString &rightControl)
{
    // The record number is not a field box: bind never locks it, and refresh fills it from idText.
    m_txtId = new QLineEdit;
    m_txtId->setObjectName(m_model->member().idControl);
    m_txtId->setReadOnly(true);
    paint(m_txtId, QPalette::Base, QColor::fromRgb(m_model->member().headerColor));
    grid->addWidget(caption(QStringLiteral("Numero di record"), m_txtId), row, 0);
    grid->addWidget(m_txtId, row, 1);
    // With no right control, columns 2 and 3 of this row stay empty.
    if (rightControl.isEmpty())
        return;
    QWidget *box = createBox(rightControl);
    grid->addWidget(caption(captionOf(rightControl), box), row, 2);
    grid->addWidget(box, row, 3);
}

void CardEditorWindow::addTermPicker(QGridLayout *grid, int row, const QString &text, TermIndex &index,
                                     const TermControls &names)
{
    auto *picker = new QComboBox;
    picker->setObjectName(names.picker);
    auto *add = new QPushButton(QStringLiteral("Aggiungi"));
    add->setObjectName(names.add);
    auto *remove = new QPushButton(QStringLiteral("Rimuovi"));
    remove->setObjectName(names.remove);
    auto *list = new QListView;
    list->setObjectName(names.list);
    list->setAccessibleName(text);
    list->setMinimumHeight(48);

    auto *line = new QHBoxLayout;
    line->setSpacing(4);
    line->addWidget(picker, 1);
    line->addWidget(add);
    line->addWidget(remove);
    grid->addWidget(caption(text, picker), row, 0);
    grid->addLayout(line, row, 1, 1, 3);
    // A term picker takes two rows, the picker line and the list below it, so the next free row is
    // row + 2.
    grid->addWidget(list, row + 1, 1, 1, 3);
    grid->setRowStretch(row + 1, 1);
    // The view is parented to the window and wires the widgets to the index itself, so no pointer
    // to it is kept.
    new TermIndexView(index, picker, list, add, remove, this);
}

void CardEditorWindow::addIndexingFrame(int tab, const TermControls &descriptorNames)
{
    QGridLayout *indexing = frameGrid(tab);
    // Rows are 0 subject, 1–2 descriptors, 3 CDD, 4–5 thesaurus and 6 abstract.
    addField(indexing, 0, QStringLiteral("txtSoggetto"));
    // The box exists because addField has just created it.
    fieldBox(QStringLiteral("txtSoggetto"))->setToolTip(QStringLiteral("Es: 1.Antropologia culturale 2. Riti"));
    addTermPicker(indexing, 1, QStringLiteral("Descrittori"), m_model->descriptors(), descriptorNames);
    addField(indexing, 3, QStringLiteral("txtCdd"));
    addTermPicker(indexing, 4, QStringLiteral("Thesaurus"), m_model->thesaurus(),
                  {QStringLiteral("cmbThesaurus"), QStringLiteral("listThesaurus"), QStringLiteral("cmdAggThesaurus"),
                   QStringLiteral("cmdRimThesaurus")});
    addTextArea(indexing, 6, QStringLiteral("txtAbstract"), 80);
}

void CardEditorWindow::bind()
{
    // Refresh skips fields that have no box, so this debug check is what catches a field left out
    // of the layout.
    for (const CardField &field : m_model->member().fields)
        Q_ASSERT_X(m_boxes.contains(field.control), "CardEditorWindow", "a field without its box");
    // The minimum is the larger of the designed size and what the laid-out frames need.
    setMinimumSize(TwipsToPixels(m_model->member().windowTwips, logicalDpiX()).expandedTo(layout()->minimumSize()));
    for (CardFieldBox *box : std::as_const(m_boxes))
        box->setLocked(m_model->readOnly());
    // Only a member with a shelf-mark box gets the hand cursor and the double-click to open it.
    if (QWidget *shelfMark = fieldBox(QStringLiteral("txtCollocazione"))) {
        shelfMark->setCursor(Qt::PointingHandCursor);
        shelfMark->installEventFilter(this);
    }
    refresh();
}

bool CardEditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The double-click is consumed, and the model opens the shelf mark through the opener given to
    // it in the constructor.
    if (event->type() == QEvent::MouseButtonDblClick && watched == fieldBox(QStringLiteral("txtCollocazione"))) {
        m_model->OpenShelfMark();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CardEditorWindow::refresh()
{
    // The flag is held for the whole push so that the tab change made below is not reported back,
    // and each box ignores its own setCardText through its own guard.
    m_refreshing = true;
    const CardMember &member = m_model->member();
    for (int i = 0; i < member.fields.size(); ++i)
        if (CardFieldBox *box = m_boxes.value(member.fields.at(i).control))
            box->setCardText(m_model->fieldText(i));
    if (m_txtId)
        m_txtId->setText(m_model->idText());
    for (int a = 0; a < CardActionCount; ++a)
        m_actions.at(a)->setEnabled(m_model->commandEnabled(CardAction(a)));
    // Copy cataloguing fills the card: a change of the catalogue as much as typing.
    m_remoteSearch->setEnabled(m_model->isOpen() && !m_model->readOnly());
    m_othersChanged->setVisible(m_model->othersChanged());
    // The model's current tab is 1-based.
    m_tabs->setCurrentIndex(m_model->CurrentTab() - 1);
    m_refreshing = false;
}

void CardEditorWindow::modelClosed()
{
    // The signal goes out before close(), and closeEvent runs Exit only while the model still
    // reports itself open.
    emit editorClosed();
    close();
}

void CardEditorWindow::closeEvent(QCloseEvent *event)
{
    // However the window is closed, it goes through the Exit steps: a card
    // that cannot be left keeps it open.
    if (m_model->isOpen() && !m_model->Exit()) {
        // An ignored close keeps the window, and with it the deletion that WA_DeleteOnClose would
        // make.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
