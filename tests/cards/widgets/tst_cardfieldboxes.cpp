/*
 * Checks createCardFieldBox for each CardControl kind: the widget it builds, a drop-down's entries
 * and their order, how setCardText and cardText show and read a field, and which changes reach the
 * callback given to onEdited. Texts set through setCardText are not reported, while changes made
 * on the widget itself, by keys or by calls on the widget, are. fieldOf builds the CardField each
 * test needs, so only the kind, entries and limit vary between tests.
 */
#include "CardWidgets.h"
#include "cards/widgets/CardTextBoxes.h"

#include <QTest>
#include <memory>

// The boxes the card window binds through CardFieldBox, one per kind of field.
class TestCardFieldBoxes : public QObject {
    Q_OBJECT
private slots:
    void dropDownListsItsEntries_data();
    void dropDownListsItsEntries();
    void dropDownShowsAndReportsTexts();
    void everyKindRefreshesAndReports_data();
    void everyKindRefreshesAndReports();
    void fieldWithoutLimitTakesAnyLength();
};

namespace {

// Column and caption are the control name without its three-letter prefix, "cmbTipo" giving
// "Tipo"; with no limit given the field has NoTypingLimit.
CardField fieldOf(CardControl kind, const QString &control, int limit = NoTypingLimit)
{
    CardField f;
    f.column = f.caption = control.mid(3);
    f.control = control;
    f.maxLength = limit;
    f.kind = kind;
    return f;
}

CardField dropDown(const QStringList &entries, bool sorted)
{
    CardField f = fieldOf(CardControl::DropDown, QStringLiteral("cmbTipo"));
    f.entries = entries;
    f.sortedEntries = sorted;
    return f;
}

}  // namespace

void TestCardFieldBoxes::dropDownListsItsEntries_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<QStringList>("listed");
    const QStringList given{"Zeta", "è un'altra", "Alfa", "eta"};
    // Sorted by Italian order, case and accent do not split the list: "è un'altra" falls between
    // "Alfa" and "eta", and "Zeta" comes last despite its capital.
    QTest::newRow("sorted, Italian order") << given << true << QStringList{"Alfa", "è un'altra", "eta", "Zeta"};
    QTest::newRow("given order") << given << false << given;
}

void TestCardFieldBoxes::dropDownListsItsEntries()
{
    QFETCH(QStringList, entries);
    QFETCH(bool, sorted);
    QFETCH(QStringList, listed);
    std::unique_ptr<CardFieldBox> box(createCardFieldBox(dropDown(entries, sorted)));
    auto *combo = qobject_cast<QComboBox *>(box->widget());
    QVERIFY(combo);
    QCOMPARE(combo->objectName(), QStringLiteral("cmbTipo"));
    QVERIFY(combo->isEditable());
    QCOMPARE(itemsOf(combo), listed);
    // A new card shows no entry, so nothing is stored unasked.
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(box->cardText(), QString());
}

void TestCardFieldBoxes::dropDownShowsAndReportsTexts()
{
    std::unique_ptr<CardFieldBox> box(createCardFieldBox(dropDown({"Audio", "Video"}, true)));
    auto *combo = qobject_cast<QComboBox *>(box->widget());
    QStringList reported;
    box->onEdited([&reported](const QString &text) { reported << text; });

    // Sorted entries are Audio then Video, so "Video" selects index 1; a text not among the
    // entries shows as typed with no index, and an empty text clears both.
    box->setCardText(QStringLiteral("Video"));
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(combo->currentText(), QStringLiteral("Video"));
    box->setCardText(QStringLiteral("DVD"));
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->currentText(), QStringLiteral("DVD"));
    box->setCardText(QString());
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->currentText(), QString());
    QVERIFY(reported.isEmpty());  // what the program shows is not the user's change

    // A change of index made on the combo itself, not through setCardText, is reported with the
    // entry's text.
    combo->setCurrentIndex(0);
    QCOMPARE(reported.last(), QStringLiteral("Audio"));
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("Vi"));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    // Typed text stays as typed: no completion to an entry, no new entry.
    QCOMPARE(reported.last(), QStringLiteral("Vi"));
    QCOMPARE(combo->currentText(), QStringLiteral("Vi"));
    QCOMPARE(itemsOf(combo), QStringList({"Audio", "Video"}));
}

void TestCardFieldBoxes::everyKindRefreshesAndReports_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("line") << int(CardControl::Line);
    QTest::newRow("text area") << int(CardControl::TextArea);
    QTest::newRow("drop-down") << int(CardControl::DropDown);
}

void TestCardFieldBoxes::everyKindRefreshesAndReports()
{
    QFETCH(int, kind);
    // One field definition serves all three kinds; the single entry matters only to the drop-down.
    CardField field = fieldOf(CardControl(kind), QStringLiteral("txtNote"), 250);
    field.entries = QStringList{QStringLiteral("Uno")};
    std::unique_ptr<CardFieldBox> box(createCardFieldBox(field));
    QStringList reported;
    box->onEdited([&reported](const QString &text) { reported << text; });
    box->setCardText(QStringLiteral("Mostrato"));
    QCOMPARE(box->cardText(), QStringLiteral("Mostrato"));
    QVERIFY(reported.isEmpty());

    QWidget *typedInto = box->widget();
    // A drop-down takes its keys in its line edit.
    if (auto *combo = qobject_cast<QComboBox *>(typedInto))
        typedInto = combo->lineEdit();
    typedInto->setFocus();
    // End moves the caret after the shown text, so the typed "!" is appended and the whole text
    // "Mostrato!" is reported.
    QTest::keyClick(typedInto, Qt::Key_End);
    QTest::keyClicks(typedInto, QStringLiteral("!"));
    QCOMPARE(reported.last(), QStringLiteral("Mostrato!"));
    QCOMPARE(box->cardText(), QStringLiteral("Mostrato!"));
}

void TestCardFieldBoxes::fieldWithoutLimitTakesAnyLength()
{
    for (CardControl kind : {CardControl::Line, CardControl::TextArea, CardControl::DropDown}) {
        std::unique_ptr<CardFieldBox> box(createCardFieldBox(fieldOf(kind, QStringLiteral("txtSerie"))));
        QStringList reported;
        box->onEdited([&reported](const QString &text) { reported << text; });
        QWidget *typedInto = box->widget();
        if (auto *combo = qobject_cast<QComboBox *>(typedInto))
            typedInto = combo->lineEdit();
        // 40000 is above QLineEdit's default maxLength of 32767, so the line and drop-down boxes
        // pass only if a field without limit lifts that default.
        const QString pasted(40000, QLatin1Char('x'));
        // Line and drop-down boxes are fed through their line edit, the text area through
        // QPlainTextEdit, both without key events.
        if (auto *line = qobject_cast<QLineEdit *>(typedInto))
            line->insert(pasted);
        else
            qobject_cast<QPlainTextEdit *>(typedInto)->insertPlainText(pasted);
        QCOMPARE(reported.last().size(), pasted.size());
    }
}

QTEST_MAIN(TestCardFieldBoxes)
#include "tst_cardfieldboxes.moc"
