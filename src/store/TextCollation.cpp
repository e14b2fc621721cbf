#include "store/TextCollation.h"

#include "store/StoreError.h"

#include <sqlite3.h>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/utf8.h>
#include <vector>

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

QByteArray TextCollation::sortKey(const QString &text) const
{
    const auto *u = reinterpret_cast<const UChar *>(text.utf16());
    QByteArray key(64, Qt::Uninitialized);
    int32_t needed = ucol_getSortKey(m_collator, u, int32_t(text.size()), reinterpret_cast<uint8_t *>(key.data()),
                                     int32_t(key.size()));
    if (needed > key.size()) {
        key.resize(needed);
        needed = ucol_getSortKey(m_collator, u, int32_t(text.size()), reinterpret_cast<uint8_t *>(key.data()),
                                 int32_t(key.size()));
    }
    // The key ends with its terminating zero byte, which orders nothing.
    key.resize(needed > 0 ? needed - 1 : 0);
    return key;
}

namespace {

// A LIKE pattern made ready once per statement: one entry a code point, with
// the wildcards told apart from escaped or plain characters.
struct LikePattern {
    enum : char32_t { Any = 0xFFFFFFFEu, Many = 0xFFFFFFFFu };
    std::vector<char32_t> items;
};

char32_t fold(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return char32_t(u_foldCase(UChar32(c), U_FOLD_CASE_DEFAULT));
}

// Case-folded code points of UTF-8 text; a malformed byte stands for itself.
void foldedCodePoints(const char *s, int length, std::vector<char32_t> &out)
{
    out.clear();
    out.reserve(size_t(length));
    for (int i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        out.push_back(fold(c < 0 ? char32_t(0xFFFD) : char32_t(c)));
    }
}

LikePattern compilePattern(const char *s, int length, char32_t escape, bool hasEscape)
{
    std::vector<char32_t> raw;
    foldedCodePoints(s, length, raw);
    LikePattern p;
    p.items.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        const char32_t c = raw[i];
        if (hasEscape && c == escape && i + 1 < raw.size()) {
            p.items.push_back(raw[++i]);
        } else if (c == U'%') {
            if (p.items.empty() || p.items.back() != LikePattern::Many)
                p.items.push_back(LikePattern::Many);
        } else if (c == U'_') {
            p.items.push_back(LikePattern::Any);
        } else {
            p.items.push_back(c);
        }
    }
    return p;
}

// Greedy matching with a return point at the latest %: when a later piece
// fails, only that % takes one more character. Each (pattern, text) position
// pair is visited at most once per %, so the work is at worst text × pattern.
bool likeMatch(const LikePattern &pattern, const std::vector<char32_t> &text)
{
    const std::vector<char32_t> &p = pattern.items;
    size_t pi = 0, ti = 0;
    size_t starP = SIZE_MAX, starT = 0;
    while (ti < text.size()) {
        if (pi < p.size() && p[pi] == LikePattern::Many) {
            starP = pi++;
            starT = ti;
        } else if (pi < p.size() && (p[pi] == LikePattern::Any || p[pi] == text[ti])) {
            ++pi;
            ++ti;
        } else if (starP != SIZE_MAX) {
            pi = starP + 1;
            ti = ++starT;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == LikePattern::Many)
        ++pi;
    return pi == p.size();
}

int collate(void *self, int lenA, const void *a, int lenB, const void *b)
{
    return static_cast<TextCollation *>(self)->compare(static_cast<const char *>(a), lenA, static_cast<const char *>(b),
                                                       lenB);
}

void destroyCollation(void *self)
{
    delete static_cast<TextCollation *>(self);
}

void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    char32_t escape = 0;
    if (argc == 3) {
        std::vector<char32_t> e;
        foldedCodePoints(reinterpret_cast<const char *>(sqlite3_value_text(argv[2])), sqlite3_value_bytes(argv[2]), e);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.front();
    }
    // The pattern is the same for every row of a statement: compiled once.
    auto *pattern = static_cast<LikePattern *>(sqlite3_get_auxdata(ctx, 0));
    if (!pattern) {
        pattern = new LikePattern(compilePattern(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])),
                                                 sqlite3_value_bytes(argv[0]), escape, argc == 3));
        sqlite3_set_auxdata(ctx, 0, pattern, [](void *p) { delete static_cast<LikePattern *>(p); });
        pattern = static_cast<LikePattern *>(sqlite3_get_auxdata(ctx, 0));
        if (!pattern) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
    }
    thread_local std::vector<char32_t> text;
    foldedCodePoints(reinterpret_cast<const char *>(sqlite3_value_text(argv[1])), sqlite3_value_bytes(argv[1]), text);
    sqlite3_result_int(ctx, likeMatch(*pattern, text) ? 1 : 0);
}

void sortKeyFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *self = static_cast<const TextCollation *>(sqlite3_user_data(ctx));
    const QString text
        = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
    const QByteArray key = self->sortKey(text);
    sqlite3_result_blob(ctx, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

}  // namespace

bool TextCollation::like(const QString &pattern, const QString &text, QChar escape)
{
    const QByteArray p = pattern.toUtf8();
    const QByteArray t = text.toUtf8();
    const QByteArray e = QString(escape).toUtf8();
    std::vector<char32_t> escapeFolded;
    foldedCodePoints(e.constData(), int(e.size()), escapeFolded);
    const bool hasEscape = !escape.isNull();
    const LikePattern compiled
        = compilePattern(p.constData(), int(p.size()), hasEscape ? escapeFolded.front() : 0, hasEscape);
    std::vector<char32_t> folded;
    foldedCodePoints(t.constData(), int(t.size()), folded);
    return likeMatch(compiled, folded);
}

const TextCollation *TextCollation::registerOn(sqlite3 *db)
{
    auto *self = new TextCollation;
    // From here on the connection owns self: SQLite deletes it when the
    // collation is replaced or the connection is really closed.
    if (sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, self, &collate, &destroyCollation) != SQLITE_OK) {
        delete self;
        throw StoreError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (sqlite3_create_function_v2(db, "like", 2, flags, nullptr, &likeFunction, nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_create_function_v2(db, "like", 3, flags, nullptr, &likeFunction, nullptr, nullptr, nullptr)
               != SQLITE_OK
        || sqlite3_create_function_v2(db, "lorvane_sortkey", 1, flags, self, &sortKeyFunction, nullptr, nullptr,
                                      nullptr)
               != SQLITE_OK)
        throw StoreError(QString::fromUtf8(sqlite3_errmsg(db)));
    return self;
}
