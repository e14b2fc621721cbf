/*
 * Puts the program's text comparison on an SQLite connection. It installs the collation under the
 * name NOCASE, both forms of like(), lorvane_fold() and lorvane_sortkey(). like() and
 * lorvane_fold() both turn text into code points through foldedCodePoints. A pattern therefore
 * matches text folded the same way, and the trigram index can hold the same folded form.
 */
#include "store/sqlite/SqliteTextFunctions.h"

#include "store/LikeMatching.h"
#include "store/StoreError.h"
#include "store/TextCollation.h"

#include <unicode/utf8.h>
#include <string>
#include <vector>

namespace {

// SQLite hands back the pointer given at registration as self. The texts arrive as byte lengths
// and are not null-terminated.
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
    // A NULL pattern, text or escape makes the result NULL, as with SQL's own LIKE.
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
        // The escape is folded like the pattern and must come to exactly one code point. "" or
        // "ab" is refused.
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
        // If SQLite cannot keep the pattern, it runs the deleter at once, so the pointer is read
        // again; null then means out of memory.
        pattern = static_cast<LikePattern *>(sqlite3_get_auxdata(ctx, 0));
        if (!pattern) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
    }
    // Reused from row to row so its storage is kept rather than allocated per call.
    thread_local std::vector<char32_t> text;
    foldedCodePoints(reinterpret_cast<const char *>(sqlite3_value_text(argv[1])), sqlite3_value_bytes(argv[1]), text);
    sqlite3_result_int(ctx, likeMatch(*pattern, text) ? 1 : 0);
}

// The text as the trigram index keeps it: code points folded one by one, as
// like() compares them.
void foldFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    thread_local std::vector<char32_t> folded;
    foldedCodePoints(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]), folded);
    thread_local std::string out;
    out.clear();
    for (char32_t c : folded) {
        // Every code point here is valid: a malformed byte was made U+FFFD.
        char buffer[4];
        int length = 0;
        // A code point takes one to four UTF-8 bytes, so the four-byte buffer always suffices.
        U8_APPEND_UNSAFE(buffer, length, UChar32(c));
        out.append(buffer, size_t(length));
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes. out is overwritten by the next call.
    sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
}

void sortKeyFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The collation passed as user data when lorvane_sortkey was registered.
    const auto *self = static_cast<const TextCollation *>(sqlite3_user_data(ctx));
    const QString text
        = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
    const QByteArray key = self->sortKey(text);
    sqlite3_result_blob(ctx, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

}  // namespace

const TextCollation *RegisterTextFunctions(sqlite3 *db)
{
    auto *self = new TextCollation;
    // From here on the connection owns self: SQLite deletes it when the
    // collation is replaced or the connection is really closed.
    if (sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, self, &collate, &destroyCollation) != SQLITE_OK) {
        // SQLite does not call destroyCollation when registration fails, so self is deleted here.
        delete self;
        throw StoreError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    // Deterministic functions may appear in index expressions, and a call with constant arguments
    // may be evaluated once.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // Replacing like() with two and three arguments changes what the LIKE operator and LIKE ...
    // ESCAPE do on this connection. If one of these fails, self already belongs to the connection
    // and is not deleted.
    if (sqlite3_create_function_v2(db, "like", 2, flags, nullptr, &likeFunction, nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_create_function_v2(db, "like", 3, flags, nullptr, &likeFunction, nullptr, nullptr, nullptr)
               != SQLITE_OK
        || sqlite3_create_function_v2(db, "lorvane_fold", 1, flags, nullptr, &foldFunction, nullptr, nullptr, nullptr)
               != SQLITE_OK
        || sqlite3_create_function_v2(db, "lorvane_sortkey", 1, flags, self, &sortKeyFunction, nullptr, nullptr,
                                      nullptr)
               != SQLITE_OK)
        throw StoreError(QString::fromUtf8(sqlite3_errmsg(db)));
    return self;
}
