#include "catalogue/Punctuation.h"

#include "catalogue/CardKind.h"
#include "store/Recordset.h"

namespace {

const QString NL = QStringLiteral("\r\n");

using When = PunctuationPiece::When;

PunctuationPiece always(const QString &before, const QString &column, const QString &after = QString())
{
    return {When::Always, before, column, after, false};
}
PunctuationPiece present(const QString &before, const QString &column, const QString &after = QString())
{
    return {When::Present, before, column, after, false};
}
PunctuationPiece text(const QString &fixed)
{
    return {When::Always, fixed, QString(), QString(), false};
}
PunctuationPiece qualified(PunctuationPiece piece)
{
    piece.qualified = true;
    return piece;
}

// A card kind (OpenCardKind value): its table, id and descriptor links come from the kind table.
PunctuationKind card(int kind, QVector<PunctuationParagraph> paragraphs)
{
    const CardKindInfo &k = CardKindOf(kind);
    const QString descriptors
        = QStringLiteral(
              "SELECT Descrizione FROM Descrittori,%1 WHERE Descrittori.IdDescrittore=%1.IdDescrittore AND %1.%2=")
              .arg(k.descriptorLinks, k.idColumn);
    return {k.table, k.idColumn, descriptors, std::move(paragraphs)};
}

// Notes alone make the paragraph after the description of most kinds.
PunctuationParagraph notes()
{
    return {QString(), {present(QString(), QStringLiteral("Note"))}, QString()};
}

// The common tail of the publication area of books and non-book materials:
// place, publisher and year (the last two always written), physical description, series.
QVector<PunctuationPiece> publication(const PunctuationPiece &physical)
{
    return {present(QStringLiteral(" - "), QStringLiteral("Edizione"), QStringLiteral(".")),
            present(QStringLiteral(" - "), QStringLiteral("LuogoPub"), QStringLiteral(":")),
            always(QStringLiteral(" "), QStringLiteral("Editore")),
            always(QStringLiteral(", "), QStringLiteral("AnnoPub")),
            text(QStringLiteral(".")),
            physical,
            present(QStringLiteral(" - ("), QStringLiteral("Serie"), QStringLiteral(")"))};
}

QVector<PunctuationKind> makeKinds()
{
    const QString title = QStringLiteral("TitoloStampa");
    QVector<PunctuationKind> kinds;

    QVector<PunctuationPiece> book
        = {always(QString(), title), present(QStringLiteral(" = "), QStringLiteral("TitoloParallelo")),
           present(QStringLiteral(" : "), QStringLiteral("ComplementoTitolo")),
           present(QStringLiteral(" / "), QStringLiteral("Resp")), text(QStringLiteral("."))};
    book += publication(qualified(present(QStringLiteral(" - "), QStringLiteral("Descrizione"), QStringLiteral("."))));
    kinds << card(
        1, {{QString(), book, QString()},
            {QString(),
             {present(QString(), QStringLiteral("Isbn"), NL + NL), always(QString(), QStringLiteral("Note"))},
             QString()},
            {QStringLiteral("Int. Sec. : "),
             {present(QString(), QStringLiteral("Coautore")), present(QString(), QStringLiteral("Curatore")),
              present(QString(), QStringLiteral("Commentatore")), present(QString(), QStringLiteral("Traduttore"))},
             QStringLiteral(", ")}});

    kinds << card(
        2,
        {{QString(),
          {always(QString(), title), present(QStringLiteral(" / "), QStringLiteral("Resp")), text(QStringLiteral(".")),
           present(QStringLiteral(" - "), QStringLiteral("Numerazione"), QStringLiteral(".")),
           present(QStringLiteral(" - "), QStringLiteral("LuogoPub"), QStringLiteral(":")), text(QStringLiteral("."))},
          QString()},
         notes(),
         {QString(),
          {always(QString(), QStringLiteral("Consistenza"), NL + NL), always(QString(), QStringLiteral("Issn"))},
          QString()}});

    QVector<PunctuationPiece> nbm = {
        always(QString(), title), always(QStringLiteral(" ["), QStringLiteral("TipoMateriale"), QStringLiteral("] ")),
        present(QStringLiteral(" : "), QStringLiteral("CompTitolo")),
        present(QStringLiteral(" / "), QStringLiteral("Resp")), text(QStringLiteral("."))};
    nbm += publication(present(QStringLiteral(" - "), QStringLiteral("DescrMateriale"), QStringLiteral(".")));
    kinds << card(3, {{QString(), nbm, QString()}, notes()});

    kinds << card(4, {{QString(),
                       {always(QString(), title), present(QStringLiteral(" = "), QStringLiteral("TitoloPar")),
                        present(QStringLiteral(" : "), QStringLiteral("CompTitolo")),
                        present(QStringLiteral(" / "), QStringLiteral("Resp"), QStringLiteral(".")),
                        present(QStringLiteral(" - "), QStringLiteral("Edizione"), QStringLiteral(".")),
                        always(QStringLiteral(" - "), QStringLiteral("TipoDoc"), QStringLiteral(".")),
                        present(QStringLiteral(" - "), QStringLiteral("LuogoPub"), QStringLiteral(":")),
                        present(QStringLiteral(" "), QStringLiteral("Editore"), QStringLiteral(",")),
                        always(QStringLiteral(" "), QStringLiteral("AnnoPub"))},
                       QString()},
                      notes()});

    // Chapters and articles: one line a column, every line written.
    const auto lines = [](const QStringList &columns) {
        PunctuationParagraph p{QString(), {}, NL};
        for (const QString &c : columns)
            p.pieces << always(QString(), c);
        return QVector<PunctuationParagraph>{p};
    };
    kinds << PunctuationKind{QStringLiteral("Capitoli"), QString(), QString(),
                             lines({"Autore", "Enti", "Intestazione", "TitoloParallelo", "Soggetti", "Note"})};
    kinds << PunctuationKind{QStringLiteral("Articoli"), QString(), QString(),
                             lines({"Autore", "Consistenza", "DataPub", "Intestazione", "Titolo", "Soggetti", "Note"})};
    return kinds;
}

QString valueText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

class RowTexts {
public:
    RowTexts(const PunctuationKind &kind, const RowReader &row, bool joined)
        : m_kind(kind), m_row(row), m_joined(joined)
    {
    }

    QString get(const QString &column, bool qualify = false) const
    {
        return valueText(m_row(qualify && m_joined ? m_kind.table + QLatin1Char('.') + column : column));
    }

private:
    const PunctuationKind &m_kind;
    const RowReader &m_row;
    bool m_joined;
};

QString render(const PunctuationParagraph &paragraph, const RowTexts &row)
{
    QStringList written;
    for (const PunctuationPiece &piece : paragraph.pieces) {
        const QString value = piece.column.isEmpty() ? QString() : row.get(piece.column, piece.qualified);
        if (piece.when == When::Present && value.isEmpty())
            continue;
        written << piece.before + value + piece.after;
    }
    const QString joined = written.join(paragraph.joiner);
    return joined.isEmpty() ? QString() : paragraph.lead + joined;
}

}  // namespace

const PunctuationKind *PunctuationFor(const QString &table)
{
    static const QVector<PunctuationKind> kinds = makeKinds();
    for (const PunctuationKind &k : kinds)
        if (k.table.compare(table, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

PunctuatedCard Punctuate(const PunctuationKind &kind, const RowReader &row, bool joined,
                         const DescriptorReader &descriptors)
{
    const RowTexts texts(kind, row, joined);
    PunctuatedCard out;
    QString &body = out.CardBody;
    const auto addParagraph = [&body](const QString &p) { body += NL + NL + p; };

    if (kind.isCard()) {
        out.CardClass = texts.get(QStringLiteral("Cdd"));
        out.CardShelfMark = texts.get(QStringLiteral("Collocazione"));
    }
    for (int i = 0; i < kind.paragraphs.size(); ++i) {
        const QString p = render(kind.paragraphs[i], texts);
        if (i == 0)
            body = p;
        else if (!p.isEmpty())
            addParagraph(p);
    }
    if (!kind.isCard())
        return out;

    const QVariant idValue = row(joined ? kind.table + QLatin1Char('.') + kind.idColumn : kind.idColumn);
    bool numeric = false;
    const qlonglong id = idValue.toLongLong(&numeric);
    const QString idText = numeric ? QString::number(id) : valueText(idValue);

    QString subject;
    const QString soggetto = texts.get(QStringLiteral("Soggetto"));
    if (!soggetto.isEmpty())
        subject = soggetto + NL;
    if (numeric) {
        const QStringList terms = descriptors(kind.descriptorQuery + QString::number(id));
        if (!terms.isEmpty())
            subject += QStringLiteral("Descr: ") + terms.join(QStringLiteral(", "));
    }
    if (!subject.isEmpty())
        addParagraph(subject);
    addParagraph(QStringLiteral("Numero di record: ") + idText);
    return out;
}

PunctuatedCard Punctuate(const PunctuationKind &kind, const Recordset &row, bool joined,
                         CatalogueConnection &connection)
{
    return Punctuate(
        kind, [&row](const QString &column) { return row.field(column); }, joined,
        [&connection](const QString &sql) {
            QStringList terms;
            auto rs = OpenRecordset(connection, sql);
            for (; !rs->isEOF(); rs->MoveNext())
                terms << valueText(rs->field(0));
            return terms;
        });
}
