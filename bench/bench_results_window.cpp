// The results window on screen with a result of 2,062 books: from the
// window's construction until it is painted, and a walk over its list as an
// assistive tool that reads the whole window makes it, in the program and over
// the accessibility bus (where each child costs round trips, so the counter
// "children" is what decides the time).
//
// Accessibility is active only on a display with an accessibility bus: run
// these under a desktop session, or in a virtual one (a virtual X display and
// a D-Bus session) with QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1,
// and once more without QT_LINUX_ACCESSIBILITY_ALWAYS_ON to compare; the
// counter "accessible" says which run is which.
#include "AnswerYes.h"
#include "CatalogueGenerator.h"

#include "catalogue/SearchResult.h"
#include "interaction/VarGlobal.h"
#include "search/BcercaModel.h"
#include "search/ResultsPresenter.h"
#include "search/widgets/BRisQuery.h"
#include "store/CatalogueConnection.h"
#include "store/Recordset.h"

#include <benchmark/benchmark.h>
#include <QAccessible>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QTreeView>
#include <QWindow>

namespace {

constexpr int ResultLines = 2062;

CatalogueParams resultCatalogue()
{
    CatalogueParams p;
    p.classificationNodes = 200;
    p.cardsPerKind = ResultLines;
    p.chapters = 4000;
    p.articles = 4000;
    p.descriptors = 2000;
    p.thesaurusTerms = 500;
    return p;
}

struct Result {
    CatalogueConnection db;
    AnswerYes prompt;
    VarGlobal vars{db, prompt};
    SearchResult found;
    Result()
    {
        db.open(CachedCatalogue(resultCatalogue()));
        found.ResultTable = QStringLiteral("Libri");
        found.sql = QStringLiteral("SELECT * FROM Libri ORDER BY TitoloRIC");
        found.ResultSet = OpenRecordset(db, found.sql);
    }
};

// Registers, on the accessibility bus, for the events a screen reader listens
// to, so that the program sends them as it does with a screen reader running.
struct ScreenReaderListener {
    QDBusConnection bus{QString()};
    ScreenReaderListener()
    {
        QDBusMessage get
            = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                             QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        QDBusReply<QString> address = QDBusConnection::sessionBus().call(get);
        if (!address.isValid())
            return;
        bus = QDBusConnection::connectToBus(address.value(), QStringLiteral("lorvane-bench-listener"));
        for (const char *event : {"object:", "window:", "focus:"}) {
            QDBusMessage m = QDBusMessage::createMethodCall(
                QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
                QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
            m << QString::fromLatin1(event) << QStringList() << QString();
            bus.call(m);
        }
    }
};

ScreenReaderListener &screenReader()
{
    static ScreenReaderListener listener;
    return listener;
}

// Accessibility comes up asynchronously once the bus answers.
// Without it the bus is left alone: asking for its address would start it, and
// a started bus turns accessibility on by itself.
void waitForAccessibility()
{
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        return;
    screenReader();
    QElapsedTimer wait;
    wait.start();
    while (!QAccessible::isActive() && wait.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

void showAndPaint(QWidget &w)
{
    w.show();
    w.activateWindow();
    QElapsedTimer t;
    t.start();
    while (!(w.windowHandle() && w.windowHandle()->isExposed()) && t.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    w.repaint();
    QApplication::processEvents();
}

void BM_ResultsWindowShown(benchmark::State &state)
{
    Result r;
    waitForAccessibility();
    int lines = 0;
    for (auto _ : state) {
        BRisQuery w(r.vars, r.found);
        w.model().open();
        showAndPaint(w);
        lines = w.RisQueryListView()->model()->rowCount();
    }
    state.counters["lines"] = lines;
    state.counters["accessible"] = QAccessible::isActive();
}
BENCHMARK(BM_ResultsWindowShown)->Unit(benchmark::kMillisecond);

// The results window as the search window opens it: on screen, painted.
class WindowPresenter : public ResultsPresenter {
public:
    explicit WindowPresenter(VarGlobal &vars) : m_vars(vars) {}
    void showResults(SearchResult &result) override
    {
        BRisQuery w(m_vars, result);
        w.model().open();
        showAndPaint(w);
        lines = w.RisQueryListView()->model()->rowCount();
        count = result.ResultSet->RecordCount();
    }
    int lines = 0;
    int count = 0;

private:
    VarGlobal &m_vars;
};

// "Stampa catalogo" of every book by title on the catalogue of a million
// cards, until the results window shows its first lines: the list reads the
// rest only as it is scrolled.
void BM_WholeCatalogueFirstPage1M(benchmark::State &state)
{
    CatalogueConnection db;
    db.open(CachedCatalogue(CatalogueParams::million()));
    AnswerYes prompt;
    VarGlobal vars{db, prompt};
    WindowPresenter presenter(vars);
    BcercaModel model{vars, presenter};
    model.Load(QStringLiteral("Mediateca"));
    vars.CurrentClassificationId = QStringLiteral("-1");
    model.setQuerySchedaStampaText(QStringLiteral("Libri"));
    model.setOrdinaStampaText(QStringLiteral("Titolo"));
    for (auto _ : state)
        model.Stampa();
    if (!prompt.lastNotice.isEmpty())
        state.SkipWithError(prompt.lastNotice.toUtf8().constData());
    state.counters["lines"] = presenter.lines;
    state.counters["cards"] = presenter.count;
}
BENCHMARK(BM_WholeCatalogueFirstPage1M)->Unit(benchmark::kMillisecond);

// Every child of the list's accessible interface, its name and state read, as
// a tool that walks the window's accessible tree asks for them. Over the bus
// each child is a round trip, so the number of children is what counts.
void BM_ResultsListAccessibleWalk(benchmark::State &state)
{
    Result r;
    waitForAccessibility();
    BRisQuery w(r.vars, r.found);
    w.model().open();
    showAndPaint(w);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(w.RisQueryListView());
    int children = 0;
    for (auto _ : state) {
        children = list->childCount();
        for (int i = 0; i < children; ++i) {
            QAccessibleInterface *child = list->child(i);
            benchmark::DoNotOptimize(child->text(QAccessible::Name));
            benchmark::DoNotOptimize(child->state());
        }
    }
    state.counters["children"] = children;
    state.counters["lines"] = w.RisQueryListView()->model()->rowCount();
}
BENCHMARK(BM_ResultsListAccessibleWalk)->Unit(benchmark::kMillisecond);

// The same walk as a tool makes it over the accessibility bus: for each child
// of the list its reference, its name and its state, one round trip each.
// Runs only with accessibility active.
void BM_ResultsListBusWalk(benchmark::State &state)
{
    Result r;
    waitForAccessibility();
    // The connection Qt's accessibility bridge opens to the bus, by its name.
    const QString app = QDBusConnection(QStringLiteral("a11y")).baseService();
    if (!QAccessible::isActive() || app.isEmpty()) {
        state.SkipWithError("no accessibility bus");
        return;
    }
    BRisQuery w(r.vars, r.found);
    w.model().open();
    showAndPaint(w);
    const auto call
        = [&](const QString &path, const QString &interface, const QString &method, const QVariantList &args) {
              QDBusMessage m = QDBusMessage::createMethodCall(app, path, interface, method);
              m.setArguments(args);
              // The program answers from this same thread: wait with its event loop running.
              return screenReader().bus.call(m, QDBus::BlockWithGui);
          };
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
    const QString list = QStringLiteral("/org/a11y/atspi/accessible/%1")
                             .arg(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(w.RisQueryListView())));
    int children = 0;
    for (auto _ : state) {
        const QDBusMessage count
            = call(list, properties, QStringLiteral("Get"), {accessible, QStringLiteral("ChildCount")});
        children = count.arguments().value(0).value<QDBusVariant>().variant().toInt();
        for (int i = 0; i < children; ++i) {
            const QDBusMessage ref = call(list, accessible, QStringLiteral("GetChildAtIndex"), {i});
            const QDBusArgument arg = ref.arguments().value(0).value<QDBusArgument>();
            QString service;
            QDBusObjectPath path;
            arg.beginStructure();
            arg >> service >> path;
            arg.endStructure();
            call(path.path(), properties, QStringLiteral("Get"), {accessible, QStringLiteral("Name")});
            call(path.path(), accessible, QStringLiteral("GetState"), {});
        }
    }
    state.counters["children"] = children;
    state.counters["lines"] = w.RisQueryListView()->model()->rowCount();
}
BENCHMARK(BM_ResultsListBusWalk)->Unit(benchmark::kMillisecond);

}  // namespace
