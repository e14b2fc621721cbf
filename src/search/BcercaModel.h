#pragma once

#include "search/QueryDialogModel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class ResultsPresenter;
class VarGlobal;
struct CardKindInfo;
struct SearchConditions;
struct SearchResult;

// The search window Bcerca: the scope taken from the tree, the card type and
// order of a search or of a whole-catalogue load, the four query dialogs it
// loads, and cerca, which turns the query state into the SQL text, opens the
// result and hands it to the results window.
class BcercaModel : public QObject {
    Q_OBJECT
public:
    // What the user is told when the catalogue refuses a search or a whole-catalogue load.
    static inline const QString SearchFailed = QStringLiteral("Impossibile eseguire la ricerca.");

    BcercaModel(VarGlobal &g, ResultsPresenter &presenter, QObject *parent = nullptr);
    ~BcercaModel() override;

    // Opening: the toolbar's "Trova scheda" and "Ricerca nel catalogo" off, the
    // whole catalogue as scope with rootPath in both scope labels, "Libri" in
    // both card-type boxes, the four query dialogs loaded.
    void Load(const QString &rootPath);
    // Closing: the query dialogs unloaded, the two toolbar buttons on again.
    void Unload();
    bool isLoaded() const { return m_loaded; }

    QString lblClass() const { return m_scopePath; }
    QString lblClassStampa() const { return m_scopePath; }
    QString cmbQueryScheda() const;
    QString cmbQuerySchedaStampa() const;
    bool cardTypeBoxesEnabled() const { return m_boxesEnabled; }
    QStringList orderNames() const { return m_orderNames; }
    QString cmbOrdinaStampa() const { return m_order; }

    void setQuerySchedaText(const QString &text);
    // Refills the order list for the card type (message "Scheda non valida!" and
    // an empty list for any other text) and selects its first entry.
    void setQuerySchedaStampaText(const QString &text);
    void setOrdinaStampaText(const QString &text);
    // A left click in the tree: the node's path; a card-type leaf fixes both boxes to its text.
    void setScope(const QString &path, bool cardTypeBoxesEnabled, const QString &cardTypeText);

    // "Cerca": the query dialog of the chosen card type, or nullptr after "Specificare una scheda!".
    QueryDialogModel *Cerca();
    // The loaded query dialog of a card kind (1 to 4), nullptr while the window is not loaded.
    QueryDialogModel *dialog(int kind) const;
    // A dialog closed by its title-bar box comes back with its initial settings.
    void dialogClosed(int kind);

    // Runs the query the dialog wrote and shows the result; the result is closed when this returns.
    void cerca();
    // "Stampa": every card of the chosen type inside the scope, in the chosen order.
    void Stampa();

    // Order names of the whole-catalogue load for a card type, and the column of one of them.
    static QStringList OrderNames(const QString &cardType);
    static QString OrderColumn(const QString &orderName, const QString &cardType);
    // The SQL text cerca runs for the current state.
    QString SearchText(const CardKindInfo &kind) const;
    // The SQL text "Stampa" runs, empty when the print card type is not one of the four.
    QString WholeCatalogueText() const;

signals:
    void changed();

private:
    QString scopeCondition() const;
    // Opens the result's rows and shows them; the rows close with the result when the caller drops it.
    // Opens sqlToRun, the same search as result.sql reaching its rows through the indexes.
    void openAndPresent(SearchResult &result, const QString &sqlToRun);
    SearchConditions conditions() const;

    VarGlobal &m_g;
    ResultsPresenter &m_presenter;
    bool m_loaded = false;
    QString m_scopePath;
    bool m_boxesEnabled = true;
    QStringList m_orderNames;
    QString m_order;
    std::array<std::unique_ptr<QueryDialogModel>, 4> m_dialogs;
};

// The card type of a display name ("Libri", "Lett. Grigia" ...), nullptr for any other text.
const CardKindInfo *CardKindNamed(const QString &displayName);
