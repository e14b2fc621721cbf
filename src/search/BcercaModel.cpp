#include "search/BcercaModel.h"

#include "catalogue/CardKind.h"
#include "catalogue/ClassificationFilter.h"
#include "catalogue/SearchResult.h"
#include "interaction/ErrorBoundary.h"
#include "interaction/SearchState.h"
#include "interaction/UserPrompt.h"
#include "interaction/VarGlobal.h"
#include "search/ResultsPresenter.h"
#include "search/SearchSql.h"
#include "store/Recordset.h"

namespace {

const QString kChooseCard = QStringLiteral("Specificare una scheda!");
const QString kInvalidCard = QStringLiteral("Scheda specificata non valida!");
const QString kInvalidPrintCard = QStringLiteral("Scheda non valida!");
const QString kNothingFound = QStringLiteral("Nessun elemento trovato!");

}  // namespace

const CardKindInfo *CardKindNamed(const QString &displayName)
{
    for (const CardKindInfo &k : CardKinds())
        if (k.displayName == displayName)
            return &k;
    return nullptr;
}

BcercaModel::BcercaModel(VarGlobal &g, ResultsPresenter &presenter, QObject *parent)
    : QObject(parent), m_g(g), m_presenter(presenter)
{
}

BcercaModel::~BcercaModel()
{
    if (m_loaded)
        Unload();
}

void BcercaModel::Load(const QString &rootPath)
{
    MainCommands &commands = m_g.commands();
    commands.setButtonEnabled(MainCommands::TrovaScheda, false);
    commands.setButtonEnabled(MainCommands::RicercaCatalogo, false);
    // The labels show the root, so the search covers the whole catalogue.
    m_g.CurrentClassificationId = QStringLiteral("-1");
    m_scopePath = rootPath;
    m_boxesEnabled = true;
    const QString books = CardKindOf(1).displayName;
    m_g.search.SearchCardName = books;
    setQuerySchedaStampaText(books);
    for (int kind = 1; kind <= 4; ++kind)
        dialogClosed(kind);
    m_loaded = true;
    m_g.SearchWindowOpen = true;
    emit changed();
}

void BcercaModel::Unload()
{
    for (auto &d : m_dialogs)
        d.reset();
    MainCommands &commands = m_g.commands();
    commands.setButtonEnabled(MainCommands::TrovaScheda, true);
    commands.setButtonEnabled(MainCommands::RicercaCatalogo, true);
    m_g.SearchWindowOpen = false;
    m_loaded = false;
    emit changed();
}

QString BcercaModel::cmbQueryScheda() const
{
    return m_g.search.SearchCardName;
}

QString BcercaModel::cmbQuerySchedaStampa() const
{
    return m_g.search.PrintCardName;
}

void BcercaModel::setQuerySchedaText(const QString &text)
{
    if (m_g.search.SearchCardName == text)
        return;
    m_g.search.SearchCardName = text;
    emit changed();
}

void BcercaModel::setQuerySchedaStampaText(const QString &text)
{
    m_g.search.PrintCardName = text;
    m_orderNames = OrderNames(text);
    m_order = m_orderNames.isEmpty() ? QString() : m_orderNames.first();
    emit changed();
    if (m_orderNames.isEmpty())
        m_g.prompt().notice(kInvalidPrintCard, Titles::App, UserPrompt::Icon::None);
}

void BcercaModel::setOrdinaStampaText(const QString &text)
{
    if (m_order == text)
        return;
    m_order = text;
    emit changed();
}

void BcercaModel::setScope(const QString &path, bool cardTypeBoxesEnabled, const QString &cardTypeText)
{
    m_scopePath = path;
    m_boxesEnabled = cardTypeBoxesEnabled;
    if (!cardTypeBoxesEnabled) {
        m_g.search.SearchCardName = cardTypeText;
        setQuerySchedaStampaText(cardTypeText);
    }
    emit changed();
}

QueryDialogModel *BcercaModel::Cerca()
{
    const CardKindInfo *k = CardKindNamed(cmbQueryScheda());
    if (!k) {
        m_g.prompt().notice(kChooseCard, Titles::App, UserPrompt::Icon::None);
        return nullptr;
    }
    return dialog(k->kind);
}

QueryDialogModel *BcercaModel::dialog(int kind) const
{
    return m_dialogs.at(kind - 1).get();
}

void BcercaModel::dialogClosed(int kind)
{
    m_dialogs.at(kind - 1)
        = std::make_unique<QueryDialogModel>(QueryMember(kind), m_g.search, m_g.prompt(), [this] { cerca(); });
}

QStringList BcercaModel::OrderNames(const QString &cardType)
{
    const CardKindInfo *k = CardKindNamed(cardType);
    if (!k)
        return {};
    switch (k->kind) {
    case 1:
        return {"Titolo", "Responsabilità", "Edizione", "Editore", "Anno di pubblicazione", "Serie", "ISBN",
                "Note",   "Collocazione",   "Soggetto", "CDD/CDU", "Numero di record"};
    case 2:
        return {"Titolo", "Responsabilità", "ISSN", "Note", "Collocazione", "Soggetto", "CDD/CDU", "Numero di record"};
    case 3:
        return {"Titolo", "Responsabilità", "Edizione", "Editore", "Anno di pubblicazione",
                "Serie",  "Collocazione",   "Soggetto", "CDD/CDU", "Numero di record"};
    default:
        return {"Titolo",       "Responsabilità", "Edizione", "Anno di pubblicazione", "Tipo di documento", "Note",
                "Collocazione", "Soggetto",       "CDD/CDU",  "Numero di record"};
    }
}

QString BcercaModel::OrderColumn(const QString &orderName, const QString &cardType)
{
    static const QList<std::pair<QString, QString>> columns = {
        {"Titolo", "TitoloRIC"},
        {"Responsabilità", "Resp"},
        {"Edizione", "Edizione"},
        {"Editore", "Editore"},
        {"Anno di pubblicazione", "AnnoPub"},
        {"Serie", "Serie"},
        {"ISBN", "Isbn"},
        {"ISSN", "Issn"},
        {"Note", "Note"},
        {"Collocazione", "Collocazione"},
        {"Soggetto", "Soggetto"},
        {"CDD/CDU", "Cdd"},
        {"Tipo di documento", "TipoDoc"},
    };
    if (orderName == QLatin1String("Numero di record")) {
        if (const CardKindInfo *k = CardKindNamed(cardType))
            return k->idColumn;
    }
    for (const auto &[name, column] : columns)
        if (name == orderName)
            return column;
    return QStringLiteral("TitoloRIC");
}

QString BcercaModel::scopeCondition() const
{
    bool ok = false;
    const qint32 id = m_g.CurrentClassificationId.trimmed().toInt(&ok);
    if (!ok || id == -1)
        return {};
    return ClassificationSubtreeFilter(m_g.connection(), QString(), id, QString());
}

SearchConditions BcercaModel::conditions() const
{
    const SearchState &s = m_g.search;
    SearchConditions c;
    c.where = s.QueryWhere;
    c.usesDescriptor = s.QueryUsesDescriptor;
    c.descriptorText = s.QueryDescriptorText;
    c.descriptorOperator = s.QueryDescriptorOperator;
    c.usesThesaurus = s.QueryUsesThesaurus;
    c.thesaurusText = s.QueryThesaurusText;
    c.thesaurusOperator = s.QueryThesaurusOperator;
    c.orderBy = s.QueryOrderBy;
    return c;
}

QString BcercaModel::SearchText(const CardKindInfo &kind) const
{
    return SearchSql(kind, scopeCondition(), conditions());
}

void BcercaModel::cerca()
{
    const SearchState &s = m_g.search;
    const CardKindInfo *k = CardKindNamed(cmbQueryScheda());
    if (!k) {
        m_g.prompt().notice(kInvalidCard, Titles::App, UserPrompt::Icon::None);
        return;
    }
    SearchResult result;
    result.ResultTable = k->table;
    result.QueryDescription = s.QueryDescription;
    result.joined = s.QueryUsesDescriptor || s.QueryUsesThesaurus;
    // The scope's subtree is read while the text is built: a refusal there is told like one of the search.
    GuardUserAction(m_g.prompt(), SearchFailed, [&] {
        const QString scope = scopeCondition();
        const SearchConditions c = conditions();
        result.sql = SearchSql(*k, scope, c);
        openAndPresent(result, SearchSqlToRun(*k, scope, c, m_g.connection()));
    });
}

void BcercaModel::Stampa()
{
    SearchState &s = m_g.search;
    s.QueryUsesDescriptor = false;
    s.QueryUsesThesaurus = false;
    const CardKindInfo *k = CardKindNamed(cmbQuerySchedaStampa());
    if (!k) {
        m_g.prompt().notice(kInvalidCard, Titles::App, UserPrompt::Icon::None);
        return;
    }
    SearchResult result;
    result.ResultTable = k->table;
    result.WholeCatalogueResult = true;
    result.CatalogueInfo = lblClassStampa() + QStringLiteral(" ORDINA PER ") + m_order;
    GuardUserAction(m_g.prompt(), SearchFailed, [&] {
        const QString scope = scopeCondition();
        const QString order = OrderColumn(m_order, cmbQuerySchedaStampa());
        result.sql = WholeCatalogueSql(*k, scope, order);
        openAndPresent(result, WholeCatalogueSqlToRun(*k, scope, order));
    });
}

QString BcercaModel::WholeCatalogueText() const
{
    const CardKindInfo *k = CardKindNamed(cmbQuerySchedaStampa());
    return k ? WholeCatalogueSql(*k, scopeCondition(), OrderColumn(m_order, cmbQuerySchedaStampa())) : QString();
}

void BcercaModel::openAndPresent(SearchResult &result, const QString &sqlToRun)
{
    result.ResultSet = OpenRecordset(m_g.connection(), sqlToRun);
    if (result.ResultSet->RecordCount() <= 0) {
        m_g.prompt().notice(kNothingFound, Titles::App, UserPrompt::Icon::None);
        return;
    }
    result.ResultSet->MoveFirst();
    m_presenter.showResults(result);
}
