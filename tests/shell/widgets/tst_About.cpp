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

QTEST_MAIN(TestAbout)
#include "tst_About.moc"
