/*
 * Builds the two fixed sub-record kinds: chapters under card kind 1 and articles under card kind
 * 2. It also deletes sub-records whose links still carry the connection's pending card id. Each
 * kind takes its tables and card column from CardKindOf and sets everything else here: the list
 * and menu texts, the dialog's fields and the descriptor controls. DiscardPendingLinks gathers the
 * linked ids of one kind and deletes each sub-record. DiscardLeftoverPendingLinks does this for
 * both kinds inside one transaction of its own, and ReadLeftoverPendingLinksAhead announces the
 * same two look-ups, in the same order, beforehand.
 */
#include "cards/SubRecordKind.h"

#include "catalogue/CardCascade.h"
#include "store/CatalogueConnection.h"
#include "store/Recordset.h"
#include "store/StoreError.h"

namespace {

// A field of a dialog's single frame.
CardField field(const char *column, const char *caption, const char *control, int maxLength,
                CardControl kind = CardControl::Line)
{
    // Every field is built by this helper, so a field not given a control kind is a single Line;
    // only the TextArea fields pass one.
    CardField f;
    f.column = QString::fromUtf8(column);
    f.caption = QString::fromUtf8(caption);
    f.control = QString::fromUtf8(control);
    f.maxLength = maxLength;
    f.kind = kind;
    return f;
}

SubRecordKind makeChapterKind()
{
    SubRecordKind k;
    k.tables = *CardKindOf(1).subRecords;
    k.cardColumn = CardKindOf(1).idColumn;
    k.headingColumn = QStringLiteral("Intestazione");
    k.listControl = QStringLiteral("listcapitoli");
    k.listHeader = QStringLiteral("Capitoli");
    k.largeIcon = 2;
    k.smallIcon = 18;
    k.insertCommand = QStringLiteral("Inserisci Capitolo");
    k.insertMenu = QStringLiteral("minscap");
    k.deleteCommand = QStringLiteral("Elimina Capitolo");
    k.deleteMenu = QStringLiteral("mdelcap");
    k.deleteQuestion = QStringLiteral("Eliminare il capitolo [");
    k.shareTransaction = false;
    k.window = QStringLiteral("BCapitoli");
    k.caption = QStringLiteral("Inserimento Capitolo");
    k.sizeTwips = QSize(8475, 6330);
    k.fields = {
        field("Autore", "Autore", "txtautori", 250),
        field("Enti", "Autore ente", "txtenti", 250),
        field("Intestazione", "Intestazione", "txtintest", 250),
        field("TitoloParallelo", "Titolo ", "txttitpara", 250),
        field("Soggetti", "Soggetti", "txtsogg", 250),
        field("Abstract", "Abstract", "txtabstract", 1000, CardControl::TextArea),
        field("Note", "Note", "txtnote", 250, CardControl::TextArea),
    };
    // Chapters write their columns in the order the dialog shows them, so this order has the same
    // seven columns.
    for (const CardField &f : k.fields)
        k.writeOrder << f.column;
    k.picker = QStringLiteral("cmbDescr");
    k.list = QStringLiteral("ListDescr");
    k.removedList = QStringLiteral("List4");
    k.addButton = QStringLiteral("cmdaggdscmin");
    k.removeButton = QStringLiteral("cmdrimdscmin");
    return k;
}

SubRecordKind makeArticleKind()
{
    SubRecordKind k;
    k.tables = *CardKindOf(2).subRecords;
    k.cardColumn = CardKindOf(2).idColumn;
    k.headingColumn = QStringLiteral("Intestazione");
    k.listControl = QStringLiteral("listarticoli");
    k.listHeader = QStringLiteral("Articoli");
    k.largeIcon = 1;
    k.smallIcon = 1;
    k.insertCommand = QStringLiteral("Inserisci Articolo");
    k.insertMenu = QStringLiteral("minsart");
    k.deleteCommand = QStringLiteral("Elimina Articolo");
    k.deleteMenu = QStringLiteral("mdelart");
    k.deleteQuestion = QStringLiteral("Eliminare l'articolo [");
    k.shareTransaction = true;
    k.window = QStringLiteral("BArticoli");
    k.caption = QStringLiteral("Inserimento Articolo");
    k.sizeTwips = QSize(8310, 6540);
    // Only articles set a frame colour; chapters keep 0, which means the window's own colour.
    k.frameColor = qRgb(0xFF, 0xE0, 0xC0);
    k.fields = {
        field("Autore", "Autore", "txtAutore", 250),
        field("Intestazione", "Intestazione", "txtintest", 250),
        field("Titolo", "Titolo", "txtTitolo", 250),
        field("DataPub", "Data di pubblicazione", "txtDataPub", 50),
        field("Consistenza", "Consistenza", "txtConsistenza", 250),
        field("Soggetti", "Soggetti", "txtsogg", 250),
        field("Abstract", "Abstract", "txtabstract", 1000, CardControl::TextArea),
        field("Note", "Note", "txtnote", 250, CardControl::TextArea),
    };
    // Articles are written in an order of their own: DataPub and Consistenza go before
    // Intestazione and Titolo, unlike the order on screen.
    k.writeOrder = {QStringLiteral("Autore"),       QStringLiteral("DataPub"), QStringLiteral("Consistenza"),
                    QStringLiteral("Intestazione"), QStringLiteral("Titolo"),  QStringLiteral("Soggetti"),
                    QStringLiteral("Abstract"),     QStringLiteral("Note")};
    k.picker = QStringLiteral("cmbdescrmin");
    k.list = QStringLiteral("List2");
    k.removedList = QStringLiteral("List4");
    k.addButton = QStringLiteral("cmdaggdscmin");
    k.removeButton = QStringLiteral("cmdrimdscmin");
    // Only articles select the first picker entry again on activation; chapters keep the default
    // false.
    k.reselectFirstOnActivate = true;
    return k;
}

}  // namespace

const SubRecordKind &ChapterKind()
{
    // A function-local static is built once, on the first call, so every caller shares one
    // instance that lives until the program ends.
    static const SubRecordKind kind = makeChapterKind();
    return kind;
}

const SubRecordKind &ArticleKind()
{
    static const SubRecordKind kind = makeArticleKind();
    return kind;
}

namespace {

// This workstation's own: another's pending sub-records are not its to drop.
QString pendingLinksQuery(CatalogueConnection &connection, const SubRecordDescription &tables,
                          const QString &cardColumn)
{
    // With link table L and card column C the query reads SELECT * FROM L WHERE C=<pending id>, so
    // only links carrying this connection's pending id are found.
    return QStringLiteral("SELECT * FROM %1 WHERE %2=%3")
        .arg(tables.linkTable, cardColumn)
        .arg(connection.pendingCardId());
}

}  // namespace

void DiscardPendingLinks(CatalogueConnection &connection, const SubRecordDescription &tables, const QString &cardColumn)
{
    QStringList ids;
    // A failed read is swallowed, and the loop below deletes whatever ids reached the list.
    try {
        FillListFromQuery(connection, pendingLinksQuery(connection, tables, cardColumn), tables.idColumn, ids);
    } catch (const StoreError &) {
    }
    // Each sub-record goes with its links, and cascade errors are ignored, so one failure does not
    // stop the rest.
    for (const QString &id : ids)
        DeleteSubRecord(connection, tables, id.toInt(), CascadeErrors::Ignore);
}

void ReadLeftoverPendingLinksAhead(CatalogueConnection &connection)
{
    // Builds the same two queries, chapters then articles, that DiscardLeftoverPendingLinks will
    // run.
    for (const SubRecordKind *kind : {&ChapterKind(), &ArticleKind()})
        connection.readAhead(pendingLinksQuery(connection, kind->tables, kind->cardColumn));
}

void DiscardLeftoverPendingLinks(CatalogueConnection &connection)
{
    // The clean-up commits on its own; inside someone else's transaction it waits for the next opening.
    if (connection.inTransaction())
        return;
    // A StoreError raised while opening or committing the transaction is swallowed, and the caller
    // goes on as if the clean-up had run.
    try {
        Transaction cleanup(connection);
        for (const SubRecordKind *kind : {&ChapterKind(), &ArticleKind()})
            DiscardPendingLinks(connection, kind->tables, kind->cardColumn);
        cleanup.commit();
    } catch (const StoreError &) {
    }
}
