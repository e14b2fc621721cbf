#pragma once

#include <QString>

struct sqlite3;
struct UCollator;

// Text comparison for the catalogue: letter case ignored across Unicode
// ("Età" = "ETÀ"), accents kept ("Età" ≠ "Eta"), Italian order (accented
// letters beside their base letters). Registered on the connection as the
// NOCASE collation that the schema declares, and as like().
class TextCollation {
public:
    TextCollation();
    ~TextCollation();
    TextCollation(const TextCollation &) = delete;
    TextCollation &operator=(const TextCollation &) = delete;

    void registerOn(sqlite3 *db);

    // <0, 0, >0 like strcmp; 0 exactly when the texts are equal ignoring case.
    int compare(const char *a, int lenA, const char *b, int lenB) const;
    int compare(const QString &a, const QString &b) const;

    // SQL LIKE with % and _ (and an optional escape character), ignoring case.
    static bool like(const QString &pattern, const QString &text, QChar escape = QChar());

private:
    UCollator *m_collator = nullptr;
};
