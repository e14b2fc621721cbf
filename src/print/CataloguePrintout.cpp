#include "print/CataloguePrintout.h"

#include "catalogue/SearchResult.h"
#include "interaction/UserPrompt.h"
#include "interaction/VarGlobal.h"
#include "print/DRptCatalogo.h"
#include "print/ReportViewer.h"
#include "store/CatalogueConnection.h"
#include "store/Recordset.h"
#include "store/SavepointStep.h"
#include "store/Schema.h"
#include "store/StoreError.h"

#include <QDate>
#include <QLocale>

const QString CataloguePrintout::NothingChecked = QStringLiteral("Nessuna scheda selezionata per la stampa.");
const QString CataloguePrintout::NoPrinter = QStringLiteral("Si è verificato un errore durante la stampa. ")
                                             + QStringLiteral("Controllare che sia installata una stampante.");

namespace {

const QString NL = QStringLiteral("\r\n");
// The report header breaks its lines with a bare CR.
const QString CR = QStringLiteral("\r");

// Share of the preparation taken by the print rows; the pages take the rest.
constexpr int RowsShare = 30;

}  // namespace

CataloguePrintout::CataloguePrintout(VarGlobal &vars, const SearchResult &result, ReportViewer &viewer)
    : g(vars), result_(result), viewer_(viewer)
{
}

QString CataloguePrintout::kindWord(const QString &resultTable)
{
    return resultTable.compare(QLatin1String("Libri"), Qt::CaseInsensitive) == 0 ? QStringLiteral("capitoli")
                                                                                 : QStringLiteral("Articoli");
}

bool CataloguePrintout::printCards(const QVector<PunctuatedCard> &cards, const Progress &progress)
{
    return print(Rows::Cards, cards, progress);
}

bool CataloguePrintout::printSubRecords(const QVector<PunctuatedCard> &items, const Progress &progress)
{
    return print(Rows::SubRecords, items, progress);
}

bool CataloguePrintout::print(Rows kind, const QVector<PunctuatedCard> &items, const Progress &progress)
{
    if (items.isEmpty()) {
        g.prompt().notice(NothingChecked, Titles::App, UserPrompt::Icon::Information);
        return false;
    }
    // Whatever happens once rows are written, they never outlive this printout.
    struct EmptyTmpAfter {
        CataloguePrintout &printout;
        ~EmptyTmpAfter()
        {
            try {
                printout.emptyTmp();
            } catch (...) {
            }
        }
    } emptyAfter{*this};

    DRptCatalogo report;
    report.Error = [this](const ReportError &error) { return DRptCatalogo_Error(error); };
    try {
        writeRows(kind, items, progress);
        setupReport(report, kind, int(items.size()));
    } catch (const StoreError &error) {
        // The engine's own reason, as for every refused statement; nothing is shown.
        g.prompt().notice(error.message(), Titles::App, UserPrompt::Icon::Critical);
        return false;
    }
    try {
        report.paginate(viewer_.pageLayout().fullRect(QPageLayout::Point).size() * Twips::PerPoint,
                        [&](int done, int total) {
                            if (progress)
                                progress(RowsShare + (100 - RowsShare) * done / total);
                        });
    } catch (const ReportError &error) {
        // Paper too small for the report: the user is told, and no preview opens.
        if (report.raiseError(error))
            g.prompt().notice(error.message, Titles::App, UserPrompt::Icon::Exclamation);
        return false;
    }
    viewer_.preview(report);
    return true;
}

void CataloguePrintout::writeRows(Rows kind, const QVector<PunctuatedCard> &items, const Progress &progress)
{
    CatalogueConnection &db = g.connection();
    // The print rows go to a tmp table private to this connection, never to
    // the file's own: printing takes no write lock, so it neither waits for
    // another program writing to the catalogue nor keeps one waiting. The
    // file keeps its tmp table for the tools that read it.
    db.createPrivateTable(QStringLiteral("tmp"));
    // One commit for the whole printout; inside an open transaction a step of its own.
    SavepointStep step(db, QStringLiteral("RigheStampa"));
    db.execute(QStringLiteral("DELETE FROM tmp"));
    const QString insertCard = QStringLiteral("INSERT INTO tmp (riga0, riga1, riga5) VALUES (?1, ?2, ?3)");
    const QString insertSubRecord = QStringLiteral("INSERT INTO tmp (riga0, riga1, riga2) VALUES (?1, ?2, ?3)");
    const int n = int(items.size());
    for (int i = 0; i < n; ++i) {
        const PunctuatedCard &item = items[i];
        if (kind == Rows::Cards)
            db.execute(insertCard, {item.CardShelfMark, NL + NL + item.CardBody, item.CardClass});
        else
            db.execute(insertSubRecord, {item.CardShelfMark, item.CardBody, QStringLiteral("")});
        if (progress && (i % 256 == 255 || i == n - 1))
            progress(RowsShare * (i + 1) / n);
    }
    step.commit();
}

void CataloguePrintout::setupReport(DRptCatalogo &report, Rows kind, int count)
{
    const QString third = kind == Rows::Cards ? QStringLiteral("riga5") : QStringLiteral("riga2");
    // Read back in the order written: without an order the engine promises none.
    auto rs = OpenRecordset(g.connection(), QStringLiteral("SELECT riga0,riga1,%1 FROM tmp ORDER BY rowid").arg(third));
    ReportData data;
    data.columns = QStringList{QStringLiteral("riga0"), QStringLiteral("riga1"), third};
    data.rows.reserve(rs->RecordCount());
    for (; !rs->isEOF(); rs->MoveNext())
        data.rows.push_back({rs->field(0).toString(), rs->field(1).toString(), rs->field(2).toString()});
    rs->Close();
    report.setDataSource(std::move(data));

    const SearchState &s = g.search;
    const SearchResult &r = result_;
    const QString section = QStringLiteral("Section4");
    report.setCaption(section, QStringLiteral("lblData"),
                      QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    QString title;
    QString info;
    QString countLine;
    if (kind == Rows::Cards) {
        if (r.WholeCatalogueResult) {
            title = QStringLiteral("Lorvane - Catalogo ") + s.PrintCardName;
            info = QStringLiteral("Classificazione : ") + r.CatalogueInfo;
        } else {
            title = QStringLiteral("Lorvane - risultati ricerca");
            info = QStringLiteral("Ricerca in ") + s.SearchCardName + QStringLiteral(" : ") + r.QueryDescription;
        }
        countLine = QStringLiteral("N° schede: ") + QString::number(count);
    } else {
        const QString word = kindWord(r.ResultTable);
        if (r.WholeCatalogueResult) {
            title = QStringLiteral("Lorvane - Catalogo ") + s.PrintCardName + QStringLiteral(" / ") + word;
            info = QStringLiteral("Classificazione : ") + r.CatalogueInfo;
        } else {
            title = QStringLiteral("Lorvane - risultati ricerca");
            info = QStringLiteral("Ricerca in ") + s.SearchCardName + QStringLiteral(" / ") + word
                   + QStringLiteral(" : ") + r.QueryDescription;
        }
        countLine = QStringLiteral("N° ") + word + QStringLiteral(": ") + QString::number(count);
    }
    report.setCaption(section, QStringLiteral("lblTitolo"), title);
    report.setCaption(section, QStringLiteral("lblQueryInfo"), info + CR + countLine + CR);

    const QString detail = QStringLiteral("Section1");
    report.setDataField(detail, QStringLiteral("TextBox1"), QStringLiteral("riga0"));
    report.setDataField(detail, QStringLiteral("TextBox2"), QStringLiteral("riga1"));
    report.setDataField(detail, QStringLiteral("TextBox6"), third);
}

void CataloguePrintout::emptyTmp()
{
    g.connection().execute(QStringLiteral("DELETE FROM tmp"));
}

bool CataloguePrintout::DRptCatalogo_Error(const ReportError &error)
{
    if (error.number != ReportError::NoPrinter)
        return true;
    g.prompt().notice(NoPrinter, Titles::App, UserPrompt::Icon::Exclamation);
    return false;
}
