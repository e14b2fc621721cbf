#include "tree/FindCardModel.h"

#include "catalogue/CardKind.h"
#include "interaction/ErrorBoundary.h"
#include "interaction/VarGlobal.h"
#include "store/CatalogueConnection.h"
#include "tree/XtreeModel.h"

#include <QRegularExpression>

FindCardModel::FindCardModel(VarGlobal &vars, XtreeModel &tree, CardEditorAccess &editors, QObject *parent)
    : QObject(parent), m_vars(vars), m_tree(tree), m_editors(editors)
{
    // The tree goes off exactly while a card editor is open.
    connect(&m_vars.commands(), &MainCommands::treeEnabledChanged, this, &FindCardModel::editorOpenedOrClosed);
}

FindCardModel::~FindCardModel()
{
    Unload();
}

QStringList FindCardModel::cardTypes()
{
    QStringList types;
    for (const CardKindInfo &k : CardKinds())
        types << k.displayName;
    return types;
}

void FindCardModel::setSearchButtons(bool enabled)
{
    m_vars.commands().setButtonEnabled(MainCommands::TrovaScheda, enabled);
    m_vars.commands().setButtonEnabled(MainCommands::RicercaCatalogo, enabled);
}

void FindCardModel::Load()
{
    setSearchButtons(false);
    m_cardType = cardTypes().first();
    m_idText.clear();
    m_vars.FindDialogOpen = true;
    m_loaded = true;
    emit findEnabledChanged(findEnabled());
}

void FindCardModel::Unload()
{
    if (!m_loaded)
        return;
    m_loaded = false;
    m_vars.FindDialogOpen = false;
    // Under an open editor the two buttons stay off; the editor's closing gives them back.
    if (m_vars.OpenCardKind == 0)
        setSearchButtons(true);
    emit unloaded();
}

bool FindCardModel::findEnabled() const
{
    return m_vars.OpenCardKind == 0 && m_vars.commands().treeEnabled();
}

void FindCardModel::editorOpenedOrClosed(bool treeEnabled)
{
    // An editor closing while the dialog stays gives back every main command;
    // the dialog's two stay off for as long as it is open.
    if (treeEnabled && m_loaded)
        setSearchButtons(false);
    emit findEnabledChanged(treeEnabled);
}

bool FindCardModel::Trova()
{
    bool shown = false;
    GuardUserAction(m_vars.prompt(), CannotFind, [this, &shown] { shown = find(); });
    return shown;
}

bool FindCardModel::find()
{
    if (!m_loaded || !findEnabled())
        return false;
    UserPrompt &prompt = m_vars.prompt();
    if (m_idText.isEmpty()) {
        prompt.notice(MissingNumber, Titles::App, UserPrompt::Icon::None);
        return false;
    }
    const int kindIndex = int(cardTypes().indexOf(m_cardType));
    if (kindIndex < 0) {
        prompt.notice(MissingType, Titles::App, UserPrompt::Icon::None);
        return false;
    }
    const CardKindInfo &kind = CardKinds().at(kindIndex);
    // Only a number the program read itself reaches the statement.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    bool ok = number.match(m_idText).hasMatch();
    const qint32 id = ok ? m_idText.trimmed().toInt(&ok) : 0;
    if (!ok || id == -1) {
        prompt.notice(InvalidNumber, Titles::App, UserPrompt::Icon::None);
        return false;
    }
    const QVariant classification = m_vars.connection().queryValue(
        QStringLiteral("SELECT IdClassificazione FROM %1 WHERE %2=?1").arg(kind.table, kind.idColumn), {id});
    if (!classification.isValid()) {
        prompt.notice(NotFound, Titles::App, UserPrompt::Icon::None);
        return false;
    }
    const QModelIndex leaf
        = m_tree.tree().indexOfKey(kind.leafKeyPrefix + QString::number(classification.toLongLong()));
    if (!leaf.isValid()) {
        prompt.notice(NoClassification, Titles::App, UserPrompt::Icon::None);
        return false;
    }
    emit hideRequested();
    m_tree.selectNode(leaf);
    m_tree.DoubleClick();
    if (m_vars.OpenCardKind != kind.kind) {
        // The editor did not open (the user has been told why): the dialog stays.
        emit showRequested();
        return false;
    }
    m_editors.showCard(kind.kind, id);
    Unload();
    return true;
}
