#include "CatalogueGenerator.h"

#include "store/CatalogueConnection.h"
#include "store/Recordset.h"
#include "store/Schema.h"
#include "store/StoreError.h"

#include <sqlite3.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <random>

namespace {

const QStringList kSubjects = {"Storia",
                               "Filosofia",
                               "Letteratura italiana",
                               "Arte",
                               "Musica",
                               "Pedagogia",
                               "Psicologia",
                               "Sociologia",
                               "Economia",
                               "Diritto",
                               "Scienze naturali",
                               "Matematica",
                               "Fisica",
                               "Chimica",
                               "Biologia",
                               "Medicina",
                               "Geografia",
                               "Antropologia culturale",
                               "Religioni",
                               "Linguistica",
                               "Architettura",
                               "Cinema",
                               "Teatro",
                               "Fotografia",
                               "Agricoltura",
                               "Ambiente",
                               "Informatica",
                               "Scienze politiche",
                               "Archeologia",
                               "Etnografia"};
const QStringList kQualifiers
    = {"antica",      "medievale", "moderna",  "contemporanea", "locale",    "regionale", "europea",  "del Novecento",
       "per ragazzi", "didattica", "generale", "applicata",     "comparata", "teorica",   "popolare", "d'Italia"};
const QStringList kNouns = {"storia",  "città",   "memoria",     "arte",       "lingua",   "terra",    "cultura",
                            "società", "musica",  "scuola",      "montagna",   "famiglia", "identità", "tradizione",
                            "età",     "viaggio", "libertà",     "educazione", "economia", "comunità", "scienza",
                            "natura",  "poesia",  "religiosità", "infanzia",   "guerra",   "pace",     "lavoro"};
const QStringList kComplements
    = {"della città", "dell'uomo",         "nel Medioevo",        "in Italia", "del Novecento", "tra Otto e Novecento",
       "nella Valle", "di un paese",       "e il suo territorio", "in Europa", "dei contadini", "delle donne",
       "nelle Alpi",  "di ieri e di oggi", "e società",           "a scuola"};
const QStringList kSurnames
    = {"Rossi",   "Bianchi", "Ferrari", "Esposito", "Romano", "Colombo",  "Ricci", "Marino",   "Greco",   "Bruno",
       "Gallo",   "Conti",   "De Luca", "Mancini",  "Costa",  "Giordano", "Rizzo", "Lombardi", "Moretti", "Barbieri",
       "Fontana", "Santoro", "Mariani", "Rinaldi",  "Caruso", "Ferrara",  "Galli", "Martini",  "Leone",   "Longo"};
const QStringList kNames
    = {"Mario", "Giulia", "Luca",    "Francesca", "Giovanni",   "Anna",   "Marco",   "Chiara", "Andrea", "Sara",
       "Paolo", "Elena",  "Stefano", "Laura",     "Alessandro", "Silvia", "Roberto", "Maria",  "Davide", "Paola"};
const QStringList kPlaces = {"Milano", "Torino",  "Roma",   "Bologna", "Firenze", "Napoli", "Venezia", "Trento",
                             "Bari",   "Palermo", "Genova", "Padova",  "Bergamo", "Cuneo",  "Aosta"};
const QStringList kPublishers
    = {"Einaudi",  "Laterza", "Il Mulino", "Feltrinelli", "Mondadori",     "Bompiani", "Zanichelli", "Carocci",
       "Sellerio", "Adelphi", "Garzanti",  "Utet",        "Franco Angeli", "Donzelli", "Rizzoli"};
const QStringList kSeries = {"Biblioteca di cultura", "Saggi",    "Piccola biblioteca", "Universale",
                             "Studi e ricerche",      "Quaderni", "Strumenti",          "Collana di storia locale"};
const QStringList kSentences
    = {"Il volume ricostruisce le vicende del territorio attraverso documenti d'archivio inediti.",
       "L'autore propone una lettura critica delle fonti e un ampio apparato di note.",
       "Un'indagine condotta sul campo, con interviste e fotografie dell'epoca.",
       "Il testo si rivolge agli insegnanti e agli studenti delle scuole superiori.",
       "Completano l'opera una bibliografia ragionata e un indice dei nomi.",
       "Lo studio mette a confronto esperienze italiane ed europee.",
       "Si tratta della seconda edizione, riveduta e ampliata rispetto alla prima.",
       "Il lavoro nasce da un convegno tenutosi presso la biblioteca civica."};
const QStringList kMaterials = {"CD audio", "DVD video", "VHS", "CD-ROM", "Audiocassetta", "Diapositive"};
const QStringList kDocTypes
    = {"Tesi di laurea", "Atti di convegno", "Rapporto tecnico", "Dispensa", "Relazione", "Letteratura grigia"};

class Words {
public:
    explicit Words(std::uint32_t seed) : m_rng(seed) {}
    int number(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    const QString &pick(const QStringList &list) { return list.at(number(0, int(list.size()) - 1)); }
    QString person() { return pick(kSurnames) + QStringLiteral(", ") + pick(kNames); }
    // "La *storia della città": the article, the filing mark, the rest.
    QString title()
    {
        const QString &noun = pick(kNouns);
        return articleOf(noun) + QLatin1Char('*') + noun + QLatin1Char(' ') + pick(kComplements);
    }
    static QString articleOf(const QString &noun)
    {
        static const QStringList elided = {"arte", "identità", "età", "educazione", "economia", "infanzia"};
        static const QStringList masculine = {"viaggio", "lavoro"};
        if (elided.contains(noun))
            return QStringLiteral("L'");
        return masculine.contains(noun) ? QStringLiteral("Il ") : QStringLiteral("La ");
    }
    QString abstract()
    {
        QStringList s;
        for (int i = number(1, 3); i > 0; --i)
            s << pick(kSentences);
        return s.join(QLatin1Char(' '));
    }
    QString year() { return QString::number(number(1950, 2026)); }
    QString shelfMark()
    {
        return QStringLiteral("%1 %2/%3").arg(QChar('A' + number(0, 25))).arg(number(1, 999)).arg(number(1, 9));
    }
    QString cdd() { return QStringLiteral("%1.%2").arg(number(0, 999), 3, 10, QLatin1Char('0')).arg(number(1, 99)); }

private:
    std::mt19937 m_rng;
};

// Filing-mark columns, as the editors derive them.
QString filing(const QString &t)
{
    const int p = int(t.indexOf(QLatin1Char('*')));
    return p < 0 ? t : t.mid(p + 1).trimmed();
}
QString printing(const QString &t)
{
    const int p = int(t.indexOf(QLatin1Char('*')));
    return p < 0 ? t : (t.left(p) + QLatin1Char(' ') + t.mid(p + 1)).trimmed();
}

void insert(CatalogueConnection &db, const QString &table, const QStringList &columns, const QVariantList &values)
{
    QStringList marks;
    for (int i = 1; i <= columns.size(); ++i)
        marks << QStringLiteral("?%1").arg(i);
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(','), marks.join(',')),
               values);
}

}  // namespace

QString CatalogueParams::key() const
{
    QString text = QStringLiteral("v2-%1-%2-%3-%4-%5-%6-%7-%8-%9-%10-%11")
                       .arg(classificationNodes)
                       .arg(fanOut)
                       .arg(maxDepth)
                       .arg(cardsPerKind)
                       .arg(chapters)
                       .arg(articles)
                       .arg(descriptors)
                       .arg(thesaurusTerms)
                       .arg(descriptorsPerCard)
                       .arg(thesaurusPerCard)
                       .arg(seed);
    // One copy keeps the key the catalogue had before copies existed: its cached file stays valid.
    if (copies != 1)
        text += QStringLiteral("-x%1").arg(copies);
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

void RunRawStatements(sqlite3 *db, const QString &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString why = QString::fromUtf8(error ? error : "?");
        sqlite3_free(error);
        throw StoreError(QStringLiteral("%1: %2").arg(sql, why));
    }
}

namespace {

// The multiplied catalogue: the single one copied, then its cards, chapters
// and articles repeated in plain SQL under ids shifted by a whole copy. The
// program's own indexes and keys are not needed here: its next open brings
// them up to date, as for rows any other program wrote; the text indexes are
// repeated with the cards, as the program would have kept them.
void MultiplyCatalogue(const QString &path, const CatalogueParams &p)
{
    CatalogueParams single = p;
    single.copies = 1;
    if (!QFile::copy(CachedCatalogue(single), path))
        throw StoreError(QStringLiteral("cannot copy the catalogue to %1").arg(path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        throw StoreError(QStringLiteral("cannot open %1").arg(path));
    const QHash<QString, int> shift{{"idlibro", p.cardsPerKind}, {"idrivista", p.cardsPerKind},
                                    {"idnbm", p.cardsPerKind},   {"idlettgrigia", p.cardsPerKind},
                                    {"idcapitoli", p.chapters},  {"idarticoli", p.articles},
                                    {"rowid", p.cardsPerKind}};
    // Each table with the column whose value tells an original row.
    const QList<QPair<QString, QString>> tables{
        {"Libri", "IdLibro"},
        {"Riviste", "IdRivista"},
        {"Nbm", "IdNbm"},
        {"LettGrigia", "IdLettGrigia"},
        {"Libri_Descrittori", "IdLibro"},
        {"Libri_Thesaurus", "IdLibro"},
        {"Riviste_Descrittori", "IdRivista"},
        {"Riviste_Thesaurus", "IdRivista"},
        {"Nbm_Descrittori", "IdNbm"},
        {"Nbm_Thesaurus", "IdNbm"},
        {"LettGrigia_Descrittori", "IdLettGrigia"},
        {"LettGrigia_Thesaurus", "IdLettGrigia"},
        {"Capitoli", "IdCapitoli"},
        {"Articoli", "IdArticoli"},
        {"Libri_Capitoli", "IdLibro"},
        {"Riviste_Articoli", "IdRivista"},
        {"Capitoli_DescrMinori", "IdCapitoli"},
        {"Articoli_DescrMinori", "IdArticoli"},
        // The cards' text indexes, whose rows go by the card's id.
        {"LibriTesto", "rowid"},
        {"RivisteTesto", "rowid"},
        {"NbmTesto", "rowid"},
        {"LettGrigiaTesto", "rowid"},
    };
    try {
        RunRawStatements(db, QStringLiteral("PRAGMA synchronous=OFF; PRAGMA cache_size=-262144; BEGIN"));
        for (const auto &[table, marker] : tables) {
            QStringList columns;
            sqlite3_stmt *info = nullptr;
            sqlite3_prepare_v2(db, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table).toUtf8(), -1,
                               &info, nullptr);
            while (sqlite3_step(info) == SQLITE_ROW)
                columns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 0)));
            sqlite3_finalize(info);
            // A link's surrogate id is left to the table.
            columns.removeAll(QStringLiteral("Id"));
            if (marker == QLatin1String("rowid"))
                columns.prepend(marker);
            for (int k = 1; k < p.copies; ++k) {
                QStringList values;
                for (const QString &c : columns) {
                    const int by = shift.value(c.toLower());
                    values << (by ? QStringLiteral("%1+%2").arg(c).arg(qint64(by) * k) : c);
                }
                RunRawStatements(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4<=%5 ORDER BY rowid")
                                         .arg(table, columns.join(','), values.join(','), marker)
                                         .arg(shift.value(marker.toLower())));
            }
        }
        RunRawStatements(db, QStringLiteral("COMMIT; ANALYZE"));
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

}  // namespace

void GenerateCatalogue(const QString &path, const CatalogueParams &params)
{
    if (params.copies > 1) {
        MultiplyCatalogue(path, params);
        return;
    }
    CatalogueConnection db;
    db.open(path);
    db.execute(QStringLiteral("PRAGMA synchronous=OFF"));
    GenerateCatalogue(db, params);
}

void GenerateCatalogue(CatalogueConnection &db, const CatalogueParams &p)
{
    Words w(p.seed);
    Transaction t(db);

    // Classification: one top node, then breadth first.
    QVector<qint32> level{1};
    insert(db, "Classificazione", {"IdClassificazione", "Descrizione", "IdGenitore"},
           {1, QStringLiteral("Catalogo generale"), 0});
    int made = 1;
    QVector<int> depthOf{0, 0};
    for (int depth = 1; made < p.classificationNodes && !level.isEmpty(); ++depth) {
        QVector<qint32> next;
        const bool last = depth >= p.maxDepth;
        const int perNode
            = last ? (p.classificationNodes - made + int(level.size()) - 1) / int(level.size()) : p.fanOut;
        for (qint32 parent : level) {
            for (int k = 0; k < perNode && made < p.classificationNodes; ++k) {
                ++made;
                const QString name = QStringLiteral("%1 %2 %3").arg(w.pick(kSubjects), w.pick(kQualifiers)).arg(made);
                insert(db, "Classificazione", {"IdClassificazione", "Descrizione", "IdGenitore"}, {made, name, parent});
                next << made;
            }
        }
        if (last)
            break;
        level = next;
    }

    for (int i = 1; i <= p.descriptors; ++i)
        insert(db, "Descrittori", {"Descrizione"},
               {QStringLiteral("%1 %2 %3").arg(w.pick(kSubjects), w.pick(kNouns)).arg(i)});
    for (int i = 1; i <= p.thesaurusTerms; ++i)
        insert(db, "Thesaurus", {"Descrizione"}, {QStringLiteral("%1 (%2)").arg(w.pick(kNouns)).arg(i)});

    auto node = [&](int i) { return 1 + (i * 7919) % made; };  // spread evenly, deterministic
    auto links = [&](const QString &descrTable, const QString &thesTable, const QString &owner, int id) {
        for (int k = 0; k < p.descriptorsPerCard; ++k)
            insert(db, descrTable, {owner, "IDDescrittore"}, {id, w.number(1, p.descriptors)});
        for (int k = 0; k < p.thesaurusPerCard; ++k)
            insert(db, thesTable, {owner, "IDThesaurus"}, {id, w.number(1, p.thesaurusTerms)});
    };

    for (int i = 1; i <= p.cardsPerKind; ++i) {
        const QString title = w.title();
        insert(db, "Libri", {"IdLibro",      "IdClassificazione",
                             "Titolo",       "TitoloRIC",
                             "TitoloStampa", "ComplementoTitolo",
                             "Resp",         "Edizione",
                             "LuogoPub",     "AnnoPub",
                             "Editore",      "Descrizione",
                             "Serie",        "Isbn",
                             "Note",         "Collocazione",
                             "AutorePers",   "Curatore",
                             "Soggetto",     "Cdd",
                             "Abstract"},
               {i,
                node(i),
                title,
                filing(title),
                printing(title),
                w.pick(kComplements),
                w.person(),
                QStringLiteral("%1. ed.").arg(w.number(1, 5)),
                w.pick(kPlaces),
                w.year(),
                w.pick(kPublishers),
                QStringLiteral("%1 p. : ill. ; 24 cm").arg(w.number(80, 600)),
                w.pick(kSeries),
                QStringLiteral("88-%1-%2-%3").arg(w.number(100, 999)).arg(w.number(1000, 9999)).arg(w.number(0, 9)),
                QString(),
                w.shelfMark(),
                w.person(),
                w.person(),
                w.pick(kSubjects),
                w.cdd(),
                w.abstract()});
        links("Libri_Descrittori", "Libri_Thesaurus", "IdLibro", i);
    }
    for (int i = 1; i <= p.cardsPerKind; ++i) {
        const QString title = QStringLiteral("Rivista di ") + w.pick(kSubjects).toLower();
        insert(db, "Riviste",
               {"IdRivista", "IdClassificazione", "Titolo", "TitoloRIC", "TitoloStampa", "LuogoPub", "Numerazione",
                "Resp", "Consistenza", "Collocazione", "Issn", "Soggetto", "Cdd", "Abstract"},
               {i, node(i), title, title, title, w.pick(kPlaces), QStringLiteral("A. %1, n. 1-").arg(w.number(1, 60)),
                w.pick(kPublishers), QStringLiteral("%1-").arg(w.year()), w.shelfMark(),
                QStringLiteral("%1-%2").arg(w.number(1000, 9999)).arg(w.number(1000, 9999)), w.pick(kSubjects), w.cdd(),
                w.abstract()});
        links("Riviste_Descrittori", "Riviste_Thesaurus", "IdRivista", i);
    }
    for (int i = 1; i <= p.cardsPerKind; ++i) {
        const QString title = w.title();
        insert(db, "Nbm",
               {"IdNbm", "IdClassificazione", "Titolo", "TitoloRIC", "TitoloStampa", "TipoMateriale", "Resp",
                "LuogoPub", "AnnoPub", "Editore", "DescrMateriale", "Collocazione", "Soggetto", "Cdd", "Abstract"},
               {i, node(i), title, filing(title), printing(title), w.pick(kMaterials), w.person(), w.pick(kPlaces),
                w.year(), w.pick(kPublishers), QStringLiteral("1 disco (%1 min)").arg(w.number(20, 180)), w.shelfMark(),
                w.pick(kSubjects), w.cdd(), w.abstract()});
        links("Nbm_Descrittori", "Nbm_Thesaurus", "IdNbm", i);
    }
    for (int i = 1; i <= p.cardsPerKind; ++i) {
        const QString title = w.title();
        insert(db, "LettGrigia",
               {"IdLettGrigia", "IdClassificazione", "TitoloPrin", "TitoloRIC", "TitoloStampa", "Resp", "TipoDoc",
                "LuogoPub", "AnnoPub", "Editore", "Lingua", "Collocazione", "Soggetto", "Cdd", "Abstract"},
               {i, node(i), title, filing(title), printing(title), w.person(), w.pick(kDocTypes), w.pick(kPlaces),
                w.year(), QStringLiteral("Università di ") + w.pick(kPlaces), QStringLiteral("ita"), w.shelfMark(),
                w.pick(kSubjects), w.cdd(), w.abstract()});
        links("LettGrigia_Descrittori", "LettGrigia_Thesaurus", "IdLettGrigia", i);
    }
    for (int i = 1; i <= p.chapters; ++i) {
        const QString heading = QStringLiteral("%1. %2").arg(i % 12 + 1).arg(w.title().remove(QLatin1Char('*')));
        insert(db, "Capitoli", {"IdCapitoli", "Autore", "Intestazione", "Soggetti", "Abstract"},
               {i, w.person(), heading, w.pick(kSubjects), w.abstract()});
        insert(db, "Libri_Capitoli", {"IdLibro", "IdCapitoli"}, {1 + (i - 1) % std::max(1, p.cardsPerKind), i});
        insert(db, "Capitoli_DescrMinori", {"IdCapitoli", "IDDescrittore"},
               {i, w.number(1, std::max(1, p.descriptors))});
    }
    for (int i = 1; i <= p.articles; ++i) {
        insert(
            db, "Articoli", {"IdArticoli", "Autore", "Intestazione", "Titolo", "DataPub", "Soggetti", "Abstract"},
            {i, w.person(), w.title().remove(QLatin1Char('*')), w.title(), w.year(), w.pick(kSubjects), w.abstract()});
        insert(db, "Riviste_Articoli", {"IdRivista", "IdArticoli"}, {1 + (i - 1) % std::max(1, p.cardsPerKind), i});
        insert(db, "Articoli_DescrMinori", {"IdArticoli", "IDDescrittore"},
               {i, w.number(1, std::max(1, p.descriptors))});
    }
    if (db.isShared()) {
        // The rows above name their ids, which a server's id sequences do not
        // see: moved past them, so that a card added later gets a new id.
        for (const SchemaTable &table : CatalogueSchema())
            if (!table.idColumn.isEmpty())
                db.execute(QStringLiteral("SELECT setval(pg_get_serial_sequence('lorvane.%1', '%2'), max(%3)) FROM %4")
                               .arg(table.name.toLower(), table.idColumn.toLower(), table.idColumn, table.name));
    }
    t.commit();
    db.execute(QStringLiteral("ANALYZE"));
}

QString BenchCacheFolder()
{
    QString dir = qEnvironmentVariable("LORVANE_BENCH_CACHE");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/lorvane-bench");
    QDir().mkpath(dir);
    return dir;
}

QString CachedCatalogue(const CatalogueParams &params)
{
    const QString path = BenchCacheFolder() + QStringLiteral("/catalogue-") + params.key() + QStringLiteral(".mdb");
    if (!QFile::exists(path)) {
        std::fprintf(stderr, "lorvane-bench: generating %s ...\n", qPrintable(path));
        const QString partial = path + QStringLiteral(".partial");
        QFile::remove(partial);
        GenerateCatalogue(partial, params);
        QFile::rename(partial, path);
    }
    std::fprintf(stderr, "lorvane-bench: catalogue %s\n", qPrintable(path));
    return path;
}

QString CopyCatalogue(const QString &cachedPath, const QString &folder)
{
    const QString target = QDir(folder).filePath(QStringLiteral("lorvane.mdb"));
    QFile::remove(target);
    QFile::copy(cachedPath, target);
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
}

std::int32_t NodeWithSubtreeSize(CatalogueConnection &connection, int wanted)
{
    // Sizes bottom-up from one read of the parent links: ids grow with depth
    // in a generated catalogue, so walking them in decreasing order sees every
    // child before its parent.
    QHash<qint32, qint32> parentOf;
    QVector<qint32> ids;
    auto rs = OpenRecordset(connection, QStringLiteral("SELECT IdClassificazione, IdGenitore FROM Classificazione"));
    for (; !rs->isEOF(); rs->MoveNext()) {
        ids << rs->field(0).toInt();
        parentOf.insert(ids.last(), rs->field(1).toInt());
    }
    std::sort(ids.begin(), ids.end(), std::greater<>());
    QHash<qint32, int> size;
    for (qint32 id : ids) {
        size[id] += 1;
        size[parentOf.value(id)] += size[id];
    }
    std::int32_t best = 1;
    int bestDistance = std::numeric_limits<int>::max();
    for (qint32 id : ids) {
        const int distance = std::abs(size[id] - wanted);
        if (distance < bestDistance) {
            best = id;
            bestDistance = distance;
        }
    }
    return best;
}
