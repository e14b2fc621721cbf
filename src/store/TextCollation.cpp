#include "store/TextCollation.h"

#include "store/LikeMatching.h"
#include "store/StoreError.h"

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
    // The collator's key keeps its terminating zero byte (the only zero in
    // it): after it come the case-folded text's UTF-16 code units, high byte
    // first, which order the texts the collator calls equal as compare does.
    key.resize(needed > 0 ? needed : 0);
    const QString folded = text.toCaseFolded();
    key.reserve(key.size() + 2 * folded.size());
    for (const QChar ch : folded) {
        key.append(char(ch.unicode() >> 8));
        key.append(char(ch.unicode() & 0xff));
    }
    return key;
}

namespace {

char32_t fold(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return char32_t(u_foldCase(UChar32(c), U_FOLD_CASE_DEFAULT));
}

}  // namespace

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
