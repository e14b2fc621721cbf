#pragma once

#include <QByteArray>
#include <QString>

struct UCollator;

// Text comparison for the catalogue: letter case ignored across Unicode
// ("Età" = "ETÀ"), accents kept ("Età" ≠ "Eta"), Italian order (accented
// letters beside their base letters).
//
// On the program's own connection it takes the place of NOCASE, the collation
// the schema declares, so that every statement compares and sorts the Italian
// way; and it gives like() and lorvane_sortkey(). Nothing stored in the file may
// be ordered by it: other SQLite programs read the file with SQLite's own
// NOCASE, so no index of the catalogue is built on a NOCASE column. Where a
// look-up must be fast, the store keeps a sort key column (a BLOB whose
// byte order is the Italian order) with an ordinary index.
class TextCollation {
public:
    TextCollation();
    ~TextCollation();
    TextCollation(const TextCollation &) = delete;
    TextCollation &operator=(const TextCollation &) = delete;

    // <0, 0, >0 like strcmp; 0 exactly when the texts are equal ignoring case.
    int compare(const char *a, int lenA, const char *b, int lenB) const;
    int compare(const QString &a, const QString &b) const;

    // The key whose byte order (memcmp) is compare's order, ties broken the
    // same way: equal keys exactly for texts that differ in letter case only.
    QByteArray sortKey(const QString &text) const;

    // SQL LIKE with % and _ (and an optional escape character), ignoring case.
    // Time proportional to text × pattern at worst, whatever the pattern.
    static bool like(const QString &pattern, const QString &text, QChar escape = QChar());

private:
    UCollator *m_collator = nullptr;
};
