#include "PrintFixture.h"
#include "print/ReportEngine.h"

#include <QtTest>

namespace {

ReportControl text(ReportControl::Kind kind, const QString &name, int top, const QString &captionOrField)
{
    ReportControl c;
    c.kind = kind;
    c.name = name;
    c.rect = QRect(0, top, 4000, 400);
    (kind == ReportControl::Kind::TextBox ? c.dataField : c.caption) = captionOrField;
    return c;
}

// A report of round sizes: margins of 1000 twips, a report header of 2000,
// a page header of 100, a page footer of 1000 and an empty report footer of
// 600, like the catalogue's. Each detail band shows its row's text at its top
// and "Fine" at endText, and is detailHeight tall. On paper 15100 twips tall
// the first page holds 10000 twips of bands, every later page 12000.
struct RoundReport : Report {
    RoundReport(int rows, int detailHeight, int endText)
    {
        ReportWidth = 8000;
        LeftMargin = RightMargin = TopMargin = BottomMargin = 1000;
        fontFamily = QStringLiteral("Arial");
        fontPoints = 10;
        section(Band::ReportHeader).height = 2000;
        section(Band::ReportHeader).controls
            << text(ReportControl::Kind::Label, QStringLiteral("Titolo"), 0, QStringLiteral("Intestazione"));
        section(Band::PageHeader).height = 100;
        ReportSection &detail = section(Band::Detail);
        detail.height = detailHeight;
        detail.controls << text(ReportControl::Kind::TextBox, QStringLiteral("Testo"), 0, QStringLiteral("testo"));
        detail.controls << text(ReportControl::Kind::Label, QStringLiteral("Fine"), endText, QStringLiteral("Fine"));
        section(Band::PageFooter).height = 1000;
        section(Band::PageFooter).controls
            << text(ReportControl::Kind::PageNumber, QStringLiteral("Pagina"), 300, QStringLiteral("Pagina %p di %P"));
        section(Band::ReportFooter).height = 600;
        ReportData data;
        data.columns = QStringList{QStringLiteral("testo")};
        for (int i = 1; i <= rows; ++i)
            data.rows.push_back({QStringLiteral("Riga%1").arg(i)});
        setDataSource(std::move(data));
    }
};

}  // namespace

class tst_ReportEngine : public QObject {
    Q_OBJECT

private slots:
    // Every page holds a detail band, also when the last band ends exactly at
    // the footer or leaves less room than the report footer, and when the
    // blank end of a band taller than a page is all that is left of it.
    void noPageWithoutABand_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("detailHeight");
        QTest::addColumn<int>("endText");
        QTest::addColumn<int>("paperHeight");
        QTest::addColumn<int>("pages");
        QTest::newRow("first page filled to the footer") << 5 << 2000 << 1500 << 15100 << 1;
        QTest::newRow("second page filled to the footer") << 11 << 2000 << 1500 << 15100 << 2;
        QTest::newRow("less room left than the report footer") << 5 << 2000 << 1500 << 15100 + 400 << 1;
        QTest::newRow("room left for the report footer") << 5 << 2000 << 1500 << 15100 + 800 << 1;
        QTest::newRow("one band more than a page") << 6 << 2000 << 1500 << 15100 << 2;
        QTest::newRow("blank end of a band taller than a page") << 1 << 20000 << 9000 << 15100 << 1;
    }
    void noPageWithoutABand()
    {
        QFETCH(int, rows);
        QFETCH(int, detailHeight);
        QFETCH(int, endText);
        QFETCH(int, paperHeight);
        QFETCH(int, pages);
        RoundReport report(rows, detailHeight, endText);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("pagine.pdf"));
        report.exportPdf(pdf, QPageSize(QSizeF(595, paperHeight / Twips::PerPoint), QPageSize::Point));
        QCOMPARE(report.paperSize().height(), double(paperHeight));
        QCOMPARE(report.pageCount(), pages);
        QString missing;
        QStringList all;
        for (int i = 1; i <= rows; ++i)
            all << QStringLiteral("Riga%1").arg(i) << QStringLiteral("Fine");
        QVERIFY2(InOrder(PdfText(pdf), all, &missing), qPrintable(missing));
        for (int page = 1; page <= pages; ++page) {
            const QString onPage = PdfText(pdf, page, page);
            QVERIFY2(onPage.contains(QStringLiteral("Riga")) || onPage.contains(QStringLiteral("Fine")),
                     qPrintable(QStringLiteral("page %1: %2").arg(page).arg(onPage)));
            QVERIFY2(onPage.contains(QStringLiteral("Pagina %1 di %2").arg(page).arg(pages)), qPrintable(onPage));
        }
    }
};

QTEST_MAIN(tst_ReportEngine)
#include "tst_ReportEngine.moc"
