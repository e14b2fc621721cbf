#include "store/TextCollation.h"

#include "store/StoreError.h"

#include <sqlite3.h>
#include <unicode/ucol.h>

TextCollation::TextCollation()
{
    UErrorCode status = U_ZERO_ERROR;
    m_collator = ucol_open("it", &status);
    if (U_FAILURE(status) || !m_collator)
        throw StoreError(QStringLiteral("Impossibile preparare l'ordinamento alfabetico italiano"));
    // Secondary strength: accents count, letter case does not.
    ucol_setStrength(m_collator, UCOL_SECONDARY);
}

TextCollation::~TextCollation()
{
    if (m_collator)
        ucol_close(m_collator);
}

int TextCollation::compare(const char *a, int lenA, const char *b, int lenB) const
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(m_collator, a, lenA, b, lenB, &status);
    if (U_SUCCESS(status) && r != UCOL_EQUAL)
        return r == UCOL_LESS ? -1 : 1;
    // The collator may call distinct texts equal (ignorable characters and the
    // like); equality must mean "the same text but for letter case", so ties
    // are broken on the case-folded texts.
    const QString fa = QString::fromUtf8(a, lenA).toCaseFolded();
    const QString fb = QString::fromUtf8(b, lenB).toCaseFolded();
    return fa.compare(fb);
}

int TextCollation::compare(const QString &a, const QString &b) const
{
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return compare(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

namespace {

bool likeMatch(const QChar *p, const QChar *pe, const QChar *t, const QChar *te, QChar escape)
{
    while (p < pe) {
        const QChar c = *p;
        if (!escape.isNull() && c == escape && p + 1 < pe) {
            if (t == te || p[1] != *t)
                return false;
            p += 2;
            ++t;
            continue;
        }
        if (c == QLatin1Char('%')) {
            while (p < pe && *p == QLatin1Char('%'))
                ++p;
            if (p == pe)
                return true;
            for (const QChar *s = t; s <= te; ++s)
                if (likeMatch(p, pe, s, te, escape))
                    return true;
            return false;
        }
        if (t == te)
            return false;
        if (c == QLatin1Char('_')) {
            // One character, which may take two UTF-16 units.
            t += (t->isHighSurrogate() && t + 1 < te && t[1].isLowSurrogate()) ? 2 : 1;
            ++p;
            continue;
        }
        if (c != *t)
            return false;
        ++p;
        ++t;
    }
    return t == te;
}

int collate(void *self, int lenA, const void *a, int lenB, const void *b)
{
    return static_cast<TextCollation *>(self)->compare(static_cast<const char *>(a), lenA, static_cast<const char *>(b),
                                                       lenB);
}

QString argText(sqlite3_value *v)
{
    const auto *s = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QString::fromUtf8(s, sqlite3_value_bytes(v));
}

void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    QChar escape;
    if (argc == 3) {
        const QString e = argText(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0);
    }
    sqlite3_result_int(ctx, TextCollation::like(argText(argv[0]), argText(argv[1]), escape) ? 1 : 0);
}

}  // namespace

bool TextCollation::like(const QString &pattern, const QString &text, QChar escape)
{
    const QString p = pattern.toCaseFolded();
    const QString t = text.toCaseFolded();
    const QChar e = escape.isNull() ? escape : escape.toCaseFolded();
    return likeMatch(p.constData(), p.constData() + p.size(), t.constData(), t.constData() + t.size(), e);
}

void TextCollation::registerOn(sqlite3 *db)
{
    if (sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, this, &collate, nullptr) != SQLITE_OK)
        throw StoreError(QString::fromUtf8(sqlite3_errmsg(db)));
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (sqlite3_create_function_v2(db, "like", 2, flags, nullptr, &likeFunction, nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_create_function_v2(db, "like", 3, flags, nullptr, &likeFunction, nullptr, nullptr, nullptr)
               != SQLITE_OK)
        throw StoreError(QString::fromUtf8(sqlite3_errmsg(db)));
}
