#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class VarGlobal;
class XtreeModel;

// What the find-card dialog needs of the card editors: the open editor's show
// operation (VisualizzaLibro, VisualizzaRivista, VisualizzaNbm,
// VisualizzaLettGrigia) by kind. The main window's assembly answers it.
class CardEditorAccess {
public:
    virtual ~CardEditorAccess() = default;
    // Shows the card in the open editor of that kind; false when there is none.
    virtual bool showCard(int kind, qint32 id) = 0;
};

// BTrova: a card opened by kind and record number. The card-type leaf of the
// card's classification is selected in the tree and double-clicked there, so
// that the editor opens exactly as from the tree, and is then asked to show
// the card. One editor at a time: while one is open, however it was opened,
// "Trova" is off and the dialog does not give back toolbar buttons 3 and 4.
class FindCardModel : public QObject {
    Q_OBJECT
public:
    static inline const QString MissingNumber = QStringLiteral("Specificare il numero di inventario!");
    static inline const QString InvalidNumber = QStringLiteral("Numero di record non valido");
    static inline const QString NotFound = QStringLiteral("Scheda non trovata!");
    static inline const QString NoClassification = QStringLiteral("Errore: classificazione non trovata!");
    static inline const QString MissingType = QStringLiteral("Specificare il tipo di scheda!");
    static inline const QString CannotFind = QStringLiteral("Impossibile cercare la scheda.");

    FindCardModel(VarGlobal &vars, XtreeModel &tree, CardEditorAccess &editors, QObject *parent = nullptr);
    ~FindCardModel() override;

    // The entries of cmbTipoScheda, in order: the display names of the four kinds.
    static QStringList cardTypes();

    // Load: buttons 3 and 4 off, the first entry chosen, no number, FindDialogOpen.
    void Load();
    // Unload ("Esci", the main window closing): FindDialogOpen off, buttons 3
    // and 4 back unless an editor is open. Runs once.
    void Unload();
    bool isLoaded() const { return m_loaded; }

    QString cardTypeText() const { return m_cardType; }
    void setCardTypeText(const QString &text) { m_cardType = text; }
    QString idText() const { return m_idText; }
    void setIdText(const QString &text) { m_idText = text; }

    // "Trova" can be pressed: no card editor is open.
    bool findEnabled() const;
    // True when the card was found and shown: the dialog has unloaded.
    bool Trova();

signals:
    void findEnabledChanged(bool enabled);
    // The dialog hides before the editor opens, and shows again when the editor did not open.
    void hideRequested();
    void showRequested();
    void unloaded();

private:
    bool find();
    void editorOpenedOrClosed(bool treeEnabled);
    void setSearchButtons(bool enabled);

    VarGlobal &m_vars;
    XtreeModel &m_tree;
    CardEditorAccess &m_editors;
    QString m_cardType;
    QString m_idText;
    bool m_loaded = false;
};
