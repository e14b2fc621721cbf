#include "shell/widgets/About.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestAbout : public QObject {
    Q_OBJECT
private slots:
    void looksAsDrawn();
    void okCloses_data();
    void okCloses();
    void sharedCatalogueShown();
};

void TestAbout::looksAsDrawn()
{
    About box;
    QCOMPARE(box.size(), QSize(384, 264));  // 5760 x 3960 twips
    QVERIFY(box.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(box.isModal());
    auto *version = box.findChild<QLabel *>(QStringLiteral("lblVersione"));
    QVERIFY(version);
    QCOMPARE(version->text(), QStringLiteral("Lorvane versione 2.2"));
    QVERIFY(version->alignment() & Qt::AlignHCenter);
    QVERIFY(!box.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().isNull());
    QVERIFY(!box.findChild<QLabel *>(QStringLiteral("Image2"))->pixmap().isNull());
    QCOMPARE(box.okButton()->text(), QStringLiteral("OK"));
    QVERIFY(box.okButton()->font().bold());

    // The frame is painted three pixels wide, inside the box.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QImage image = box.grab().toImage();
    const QRgb frame = image.pixel(0, image.height() / 2);
    for (int x = 0; x < About::BorderWidth; ++x)
        QCOMPARE(image.pixel(image.width() - 1 - x, image.height() / 2), frame);
    QVERIFY(image.pixel(About::BorderWidth + 1, image.height() / 2) != frame);
}

void TestAbout::okCloses_data()
{
    QTest::addColumn<int>("key");  // 0: mouse click
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("click") << 0;
}

void TestAbout::okCloses()
{
    QFETCH(int, key);
    About box;
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box.okButton()));
    if (key)
        QTest::keyClick(box.okButton(), Qt::Key(key));
    else
        QTest::mouseClick(box.okButton(), Qt::LeftButton);
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), int(QDialog::Accepted));
}

void TestAbout::sharedCatalogueShown()
{
    About box;
    auto *place = box.findChild<QLabel *>(QStringLiteral("lblCatalogo"));
    auto *transport = box.findChild<QLabel *>(QStringLiteral("lblConnessione"));
    QVERIFY(place && transport);
    box.show();
    // A catalogue file says nothing of servers.
    QVERIFY(!place->isVisible() && !transport->isVisible());

    // A place on a Unix socket is long: the box grows so that both lines stand above the OK button.
    box.showSharedCatalogue(QStringLiteral("lettore@socket /var/run/postgresql/cataloghi/sede:5432/biblioteca_civica"),
                            QStringLiteral("non cifrata"));
    QCOMPARE(place->text(), QStringLiteral("Catalogo condiviso: "
                                           "lettore@socket /var/run/postgresql/cataloghi/sede:5432/biblioteca_civica"));
    QCOMPARE(transport->text(), QStringLiteral("Connessione: non cifrata"));
    QVERIFY(place->isVisible() && transport->isVisible());
    QCOMPARE(box.width(), 384);
    QVERIFY(box.height() > 264);
    QTRY_VERIFY(transport->geometry().bottom() < box.okButton()->geometry().top());
    QVERIFY(place->geometry().bottom() < transport->geometry().top());
    QVERIFY(place->height() >= place->heightForWidth(place->width()));
}

QTEST_MAIN(TestAbout)
#include "tst_About.moc"
