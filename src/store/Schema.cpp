/*
 * Builds the catalogue's SQLite schema from one fixed table of descriptions and turns each
 * description into DDL text. CatalogueSchema holds every table's id, integer, text, index and
 * sort-key columns. SchemaTableNamed looks a table up by name. CreateTableStatement,
 * TableStatements and CatalogueSchemaStatements expand descriptions into CREATE TABLE, CREATE
 * INDEX and ALTER TABLE statements. Nothing here runs SQL; callers execute the returned strings in
 * order.
 */
#include "store/Schema.h"

#include "store/StoreError.h"

namespace {

const QStringList kCardCore = {"Resp", "LuogoPub", "Collocazione", "Note", "Soggetto", "Cdd", "Abstract"};

// Every card table gets an integer IdClassificazione defaulting to -1 with a plain index on it.
SchemaTable card(const QString &name, const QString &id, const QStringList &texts)
{
    // The title for searching has a key: the whole catalogue listed by title
    // is read in the key's index, its first lines at once.
    return {name, id, {"IdClassificazione"}, {-1}, texts, {"IdClassificazione"}, {"TitoloRIC"}};
}

// A link row holds two integer columns, both defaulting to 0 and each indexed, and no text
// columns.
SchemaTable link(const QString &name, const QString &owner, const QString &other)
{
    // A surrogate id of its own, so that a link row has a stable key.
    return {name, "Id", {owner, other}, {0, 0}, {}, {owner, other}};
}

}  // namespace

const std::vector<SchemaTable> &CatalogueSchema()
{
    // Built once on first call as a function-local static, so the returned reference stays valid
    // for the program's life.
    static const std::vector<SchemaTable> tables = {
        {"Classificazione", "IdClassificazione", {"IdGenitore"}, {0}, {"Descrizione"}, {"IdGenitore"}, {"Descrizione"}},
        card("Libri", "IdLibro",
             {"Titolo",          "TitoloRIC", "TitoloStampa", "ComplementoTitolo", "TitoloParallelo", "Resp",
              "Edizione",        "LuogoPub",  "AnnoPub",      "Editore",           "Descrizione",     "Serie",
              "AnnoEdizione",    "Isbn",      "Note",         "Collocazione",      "AutorePers",      "AutoreEnte",
              "TitoloUniforme",  "Coautore",  "Curatore",     "Commentatore",      "Traduttore",      "AutoreEnte2",
              "TitoloUniforme2", "Soggetto",  "Cdd",          "Abstract"}),
        card("Riviste", "IdRivista",
             {"Titolo", "TitoloRIC", "TitoloStampa", "LuogoPub", "Numerazione", "Resp", "Consistenza", "Collocazione",
              "Issn", "Note", "Soggetto", "Cdd", "Abstract"}),
        card("Nbm", "IdNbm",
             {"Titolo", "TitoloRIC", "TitoloStampa", "TipoMateriale", "CompTitolo", "Resp", "Edizione", "LuogoPub",
              "AnnoPub", "Editore", "DescrMateriale", "Serie", "Note", "Collocazione", "Soggetto", "Cdd", "Abstract"}),
        card("LettGrigia", "IdLettGrigia",
             {"TitoloPrin", "TitoloRIC", "TitoloStampa", "TitoloPar", "CompTitolo", "Resp", "Edizione", "TipoDoc",
              "LuogoPub", "AnnoPub", "Editore", "Lingua", "Collocazione", "Note", "Soggetto", "Cdd", "Abstract"}),
        {"Capitoli",
         "IdCapitoli",
         {},
         {},
         {"Autore", "Enti", "Intestazione", "TitoloParallelo", "Soggetti", "Abstract", "Note"},
         {}},
        {"Articoli",
         "IdArticoli",
         {},
         {},
         {"Autore", "Intestazione", "Titolo", "DataPub", "Consistenza", "Soggetti", "Abstract", "Note"},
         {}},
        {"Descrittori", "IDDescrittore", {}, {}, {"Descrizione"}, {}, {"Descrizione"}},
        {"Thesaurus", "IDThesaurus", {}, {}, {"Descrizione"}, {}, {"Descrizione"}},
        link("Libri_Descrittori", "IdLibro", "IDDescrittore"),
        link("Libri_Thesaurus", "IdLibro", "IDThesaurus"),
        link("Riviste_Descrittori", "IdRivista", "IDDescrittore"),
        link("Riviste_Thesaurus", "IdRivista", "IDThesaurus"),
        link("Nbm_Descrittori", "IdNbm", "IDDescrittore"),
        link("Nbm_Thesaurus", "IdNbm", "IDThesaurus"),
        link("LettGrigia_Descrittori", "IdLettGrigia", "IDDescrittore"),
        link("LettGrigia_Thesaurus", "IdLettGrigia", "IDThesaurus"),
        link("Capitoli_DescrMinori", "IdCapitoli", "IDDescrittore"),
        link("Articoli_DescrMinori", "IdArticoli", "IDDescrittore"),
        link("Libri_Capitoli", "IdLibro", "IdCapitoli"),
        link("Riviste_Articoli", "IdRivista", "IdArticoli"),
        {"tmp", {}, {}, {}, {"riga0", "riga1", "riga2", "riga5"}, {}},
        // The record a card came from (TipoScheda is the card kind, 1 to 4;
        // Formato "MARC21" or "UNIMARC"; MarcXml its MARCXML in UTF-8).
        {"RecordOrigine",
         "IdRecordOrigine",
         {"TipoScheda", "IdScheda"},
         {0, 0},
         {"Formato", "MarcXml"},
         {"IdScheda"},
         {},
         true},
    };
    return tables;
}

// For table Libri and column TitoloRIC this yields an ALTER TABLE adding a BLOB column named by
// SortKeyColumn, then an index named Libri_ followed by that name. The ALTER must run before the
// index.
QStringList SortKeyColumnStatements(const QString &table, const QString &column)
{
    const QString key = SortKeyColumn(column);
    return {QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 BLOB").arg(table, key),
            QStringLiteral("CREATE INDEX %1_%2 ON %1 (%2)").arg(table, key)};
}

// Matching ignores letter case and returns the first table found. An unknown name throws
// StoreError rather than returning an empty description.
const SchemaTable &SchemaTableNamed(const QString &name)
{
    for (const SchemaTable &t : CatalogueSchema())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    throw StoreError(QStringLiteral("Tabella inesistente: %1").arg(name));
}

// For Descrittori this gives "CREATE TABLE Descrittori (IDDescrittore INTEGER PRIMARY KEY
// AUTOINCREMENT, Descrizione TEXT NOT NULL DEFAULT '' COLLATE NOCASE)". A table with an empty
// idColumn, such as tmp, gets no key column.
QString CreateTableStatement(const SchemaTable &t, bool temporary)
{
    QStringList cols;
    if (!t.idColumn.isEmpty())
        cols << t.idColumn + " INTEGER PRIMARY KEY AUTOINCREMENT";
    // integerDefaults is read by the same index as integerColumns, so it must be at least as long.
    for (int i = 0; i < t.integerColumns.size(); ++i)
        cols << QStringLiteral("%1 INTEGER DEFAULT %2").arg(t.integerColumns[i]).arg(t.integerDefaults[i]);
    for (const QString &c : t.textColumns)
        cols << c + " TEXT NOT NULL DEFAULT '' COLLATE NOCASE";
    // The temporary form adds IF NOT EXISTS, so it can be issued again on a connection that
    // already holds the table.
    return QStringLiteral("CREATE %1 %2 (%3)")
        .arg(temporary ? QStringLiteral("TEMP TABLE IF NOT EXISTS") : QStringLiteral("TABLE"), t.name, cols.join(", "));
}

QStringList TableStatements(const SchemaTable &t)
{
    QStringList out{CreateTableStatement(t)};
    // No index may be built on a NOCASE text column: the program compares
    // those its own way, and other SQLite programs would then read the
    // index as damaged. Sort keys carry the indexed look-ups instead.
    for (const QString &c : t.indexes)
        out << QStringLiteral("CREATE INDEX %1_%2 ON %1 (%2)").arg(t.name, c);
    // Each keyed column adds two statements, the BLOB sort-key column and then its index, after
    // the CREATE TABLE.
    for (const QString &c : t.keyedColumns)
        out << SortKeyColumnStatements(t.name, c);
    return out;
}

// Statements follow schema order, and each table's CREATE comes before its indexes and sort-key
// columns.
QStringList CatalogueSchemaStatements()
{
    QStringList out;
    for (const SchemaTable &t : CatalogueSchema())
        out << TableStatements(t);
    return out;
}
