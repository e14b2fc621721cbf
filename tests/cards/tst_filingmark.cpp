/*
 * Data-driven tests for how a typed title with an optional asterisk filing mark is split into a
 * filing form and a print form, and for the trimmed pair that DeriveTitles stores. The rows show
 * that the filing form is the text after the first asterisk, that the print form replaces that
 * asterisk with one blank, and that the stored fields are those two forms with outer blanks
 * removed. A second table shows that TrimBlanks strips only the space character at both ends.
 */
#include "cards/FilingMark.h"

#include <QTest>

class TestFilingMark : public QObject {
    Q_OBJECT
private slots:
    void derivedTitles_data();
    void derivedTitles();
    void onlyBlanksAreTrimmed_data();
    void onlyBlanksAreTrimmed();
};

void TestFilingMark::derivedTitles_data()
{
    // filing and print are the raw results of FilingTitle and PrintTitle; titoloRIC and
    // titoloStampa are what DeriveTitles stores, which every row shows equal to those two with
    // outer blanks trimmed.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filing");
    QTest::addColumn<QString>("print");
    QTest::addColumn<QString>("titoloRIC");
    QTest::addColumn<QString>("titoloStampa");

    QTest::newRow("mark after the article") << "La*storia della città"
                                            << "storia della città"
                                            << "La storia della città"
                                            << "storia della città"
                                            << "La storia della città";
    // The typed blank stays and the asterisk becomes a second blank, so the print form has two;
    // filing starts just after the mark, so it has none.
    QTest::newRow("blank before the mark gives two blanks") << "La *storia della città"
                                                            << "storia della città"
                                                            << "La  storia della città"
                                                            << "storia della città"
                                                            << "La  storia della città";
    // The print form " Abc" starts with the blank that replaced the mark; only the stored
    // TitoloStampa loses it.
    QTest::newRow("mark first: the leading blank is trimmed") << "*Abc"
                                                              << "Abc"
                                                              << " Abc"
                                                              << "Abc"
                                                              << "Abc";
    // The second asterisk is ordinary text in both forms.
    QTest::newRow("only the first asterisk counts") << "a*b*c"
                                                    << "b*c"
                                                    << "a b*c"
                                                    << "b*c"
                                                    << "a b*c";
    QTest::newRow("no asterisk") << "Il nome della rosa"
                                 << "Il nome della rosa"
                                 << "Il nome della rosa"
                                 << "Il nome della rosa"
                                 << "Il nome della rosa";
    // Worked case: filing keeps the trailing "  " from after the mark ("arte  "), print keeps
    // every blank ("  L'  arte  "), and only the stored pair drops the outer ones.
    QTest::newRow("blanks round the title and the mark") << "  L' *arte  "
                                                         << "arte  "
                                                         << "  L'  arte  "
                                                         << "arte"
                                                         << "L'  arte";
    // Nothing follows the mark, so the filing form is empty and the print form ends in the blank
    // that replaced it.
    QTest::newRow("mark at the end") << "Titolo*"
                                     << ""
                                     << "Titolo "
                                     << ""
                                     << "Titolo";
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << ""
                           << "";
}

void TestFilingMark::derivedTitles()
{
    QFETCH(QString, typed);
    QFETCH(QString, filing);
    QFETCH(QString, print);
    QFETCH(QString, titoloRIC);
    QFETCH(QString, titoloStampa);

    // All three functions run on the same input, so each row fixes both the raw forms and their
    // stored pair.
    QCOMPARE(FilingTitle(typed), filing);
    QCOMPARE(PrintTitle(typed), print);
    const DerivedTitles stored = DeriveTitles(typed);
    QCOMPARE(stored.TitoloRIC, titoloRIC);
    QCOMPARE(stored.TitoloStampa, titoloStampa);
}

void TestFilingMark::onlyBlanksAreTrimmed_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("blanks both ends") << "  Rossi, Mario  "
                                      << "Rossi, Mario";
    QTest::newRow("only blanks") << "    "
                                 << "";
    QTest::newRow("inner blanks kept") << " a  b "
                                       << "a  b";
    // Only U+0020 counts as a blank: a tab, CR/LF or a non-breaking space at either end is kept.
    QTest::newRow("tab is text") << "\tRossi"
                                 << "\tRossi";
    QTest::newRow("line break is text") << "Nota\r\n "
                                        << "Nota\r\n";
    // QStringLiteral keeps U+00A0 as a single character, which TrimBlanks has to leave in place.
    QTest::newRow("non-breaking space is text") << QStringLiteral("Rossi\u00A0") << QStringLiteral("Rossi\u00A0");
}

void TestFilingMark::onlyBlanksAreTrimmed()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(TrimBlanks(typed), stored);
}

QTEST_GUILESS_MAIN(TestFilingMark)
#include "tst_filingmark.moc"
