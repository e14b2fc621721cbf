/*
 * Builds the field list of one member of the card-editor family and gives a drop-down the order
 * its entries are shown in. ofKind copies the table, link tables, owner column and sub-records
 * from the card kind table, and addField or addFields then append the fields in the cycle's order.
 */
#include "cards/CardMember.h"

#include "store/TextCollation.h"

#include <algorithm>

QStringList CardField::listedEntries() const
{
    QStringList list = entries;
    if (sortedEntries) {
        // A single collation, made on first use and kept for every later call; stable_sort keeps
        // entries that compare equal in their given order.
        static const TextCollation collation;
        std::stable_sort(list.begin(), list.end(),
                         [](const QString &a, const QString &b) { return collation.compare(a, b) < 0; });
    }
    return list;
}

CardMember CardMember::ofKind(int kind, const QString &window, const QString &idColumn)
{
    const CardKindInfo &info = CardKindOf(kind);
    CardMember m;
    m.kind = info.kind;
    m.window = window;
    m.table = info.table;
    m.idColumn = idColumn;
    // The owner column comes from the kind table, while idColumn is the caller's.
    m.linkOwnerColumn = info.idColumn;
    m.descriptorLinks = info.descriptorLinks;
    m.thesaurusLinks = info.thesaurusLinks;
    m.subRecords = info.subRecords;
    return m;
}

void CardMember::addField(const QString &column, const QString &caption, int maxLength, int tab, CardControl control,
                          const QStringList &entries, bool sorted)
{
    CardField f;
    f.column = column;
    f.caption = caption;
    // Column "Titolo" gives the box "cmbTitolo" for a drop-down and "txtTitolo" for any other
    // kind.
    f.control = (control == CardControl::DropDown ? QStringLiteral("cmb") : QStringLiteral("txt")) + column;
    f.maxLength = maxLength;
    f.tab = tab;
    f.kind = control;
    f.entries = entries;
    f.sortedEntries = sorted;
    fields.append(f);
}

void CardMember::addFields(std::initializer_list<CardFieldRow> rows)
{
    for (const CardFieldRow &r : rows)
        addField(QString::fromUtf8(r.column), QString::fromUtf8(r.caption), r.maxLength, r.tab, r.kind);
}
