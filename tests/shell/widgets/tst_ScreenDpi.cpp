// The windows drawn in twips follow the screen's logical DPI: on a screen of
// 144 DPI they are half as large again as at 96.
#include "../../cards/CardFixture.h"
#include "../../search/ResultsFixture.h"

#include "cards/widgets/BLibri.h"
#include "search/widgets/BRisQuery.h"
#include "shell/widgets/About.h"
#include "shell/widgets/Xbanner.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

class TestScreenDpi : public QObject {
    Q_OBJECT
private slots:
    void theScreenHasTheTestDpi();
    void designedSizeFollowsTheDpi_data();
    void designedSizeFollowsTheDpi();
};

namespace {

constexpr int TestDpi = 144;

// Builds a window of one kind.
using WindowMaker = std::function<std::shared_ptr<QWidget>()>;

}  // namespace

Q_DECLARE_METATYPE(WindowMaker)

void TestScreenDpi::theScreenHasTheTestDpi()
{
    QWidget w;
    QCOMPARE(w.logicalDpiX(), TestDpi);
}

void TestScreenDpi::designedSizeFollowsTheDpi_data()
{
    QTest::addColumn<WindowMaker>("make");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("About") << WindowMaker([] { return std::make_shared<About>(); })
                           << QSize(576, 396);  // 5760 x 3960 twips
    QTest::newRow("Xbanner") << WindowMaker([] {
        return std::make_shared<Xbanner>(QStringLiteral("nessun-suono.wav"));
    }) << QSize(678, 451);  // 6780 x 4515 twips
    QTest::newRow("BLibri") << WindowMaker([] {
        auto f = std::make_shared<CardFixture>();
        f->book(f->storia, QStringLiteral("Primo"));
        auto window = std::shared_ptr<BLibri>(new BLibri(f->vars), [f](BLibri *w) { delete w; });
        window->open();
        return window;
    }) << QSize(876, 708);  // 8760 x 7080 twips
    // The results window's form height less its caption bar.
    QTest::newRow("BRisQuery") << WindowMaker([] {
        auto f = std::make_shared<ResultsFixture>();
        f->book(QStringLiteral("Primo"));
        f->result(QStringLiteral("Libri"), QStringLiteral("SELECT * FROM Libri"));
        auto window = std::shared_ptr<BRisQuery>(new BRisQuery(f->vars, f->found), [f](BRisQuery *w) { delete w; });
        window->model().open();
        return window;
    }) << QSize(745, 534);  // 7455 x (5745 - 405) twips
}

void TestScreenDpi::designedSizeFollowsTheDpi()
{
    QFETCH(WindowMaker, make);
    QFETCH(QSize, pixels);
    const std::shared_ptr<QWidget> window = make();
    QCOMPARE(window->size(), pixels);
}

// An offscreen screen of 144 logical DPI, without Qt's scaling, set up before the application.
int main(int argc, char **argv)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QStringLiteral(R"({"screens": [{"name": "dpi", "x": 0, "y": 0, "width": 1920, "height": 1080,
                               "logicalDpi": %1, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(TestDpi)
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=%1").arg(config).toLocal8Bit());
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    TestScreenDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ScreenDpi.moc"
