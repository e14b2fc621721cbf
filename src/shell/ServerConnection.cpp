#include "shell/ServerConnection.h"

#include <QList>
#include <QSettings>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace {

const QString kGroup = QStringLiteral("CatalogoCondiviso");

struct Setting {
    QString key;
    QString value;
};

// The blanks that end a keyword or an unquoted value for libpq (C's isspace).
bool blank(QChar c)
{
    return c == QLatin1Char(' ') || (c >= QLatin1Char('\t') && c <= QLatin1Char('\r'));
}

bool keywordName(const QString &key)
{
    if (key.isEmpty())
        return false;
    for (QChar c : key)
        if (!(c >= QLatin1Char('a') && c <= QLatin1Char('z')) && c != QLatin1Char('_'))
            return false;
    return true;
}

// keyword=value pairs read as libpq reads them; nothing when the text is not such a string.
std::optional<QList<Setting>> keywordValues(const QString &s)
{
    QList<Setting> out;
    const int n = int(s.size());
    int i = 0;
    auto skipBlanks = [&] {
        while (i < n && blank(s.at(i)))
            ++i;
    };
    for (;;) {
        skipBlanks();
        if (i >= n)
            return out;
        const int keyStart = i;
        while (i < n && s.at(i) != QLatin1Char('=') && !blank(s.at(i)))
            ++i;
        const QString key = s.mid(keyStart, i - keyStart);
        skipBlanks();
        if (i >= n || s.at(i) != QLatin1Char('=') || !keywordName(key))
            return std::nullopt;
        ++i;
        skipBlanks();
        QString value;
        if (i < n && s.at(i) == QLatin1Char('\'')) {
            ++i;
            for (;;) {
                if (i >= n)
                    return std::nullopt;  // no closing quote
                const QChar c = s.at(i++);
                if (c == QLatin1Char('\''))
                    break;
                if (c == QLatin1Char('\\') && i < n)
                    value += s.at(i++);
                else if (c != QLatin1Char('\\'))
                    value += c;
            }
        } else {
            while (i < n && !blank(s.at(i))) {
                const QChar c = s.at(i++);
                if (c == QLatin1Char('\\') && i < n)
                    value += s.at(i++);
                else if (c != QLatin1Char('\\'))
                    value += c;
            }
        }
        out << Setting{key, value};
    }
}

// The keywords whose values are secrets: the server's password and the one of the client's TLS key.
bool secret(const QString &key)
{
    return key == QLatin1String("password") || key == QLatin1String("sslpassword");
}

bool isAddress(const QString &text)
{
    return text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://"));
}

// postgresql://user:secret@host/db?password=secret without either secret.
QString addressWithoutPassword(const QString &address)
{
    const int start = int(address.indexOf(QLatin1String("://"))) + 3;
    // As libpq reads it: the user's part ends at the first '@' before any '/'.
    int at = start;
    while (at < address.size() && address.at(at) != QLatin1Char('@') && address.at(at) != QLatin1Char('/'))
        ++at;
    QString out = address;
    if (at < address.size() && address.at(at) == QLatin1Char('@')) {
        const int colon = int(address.indexOf(QLatin1Char(':'), start));
        if (colon >= 0 && colon < at)
            out = address.left(colon) + address.mid(at);
    }
    const int query = int(out.indexOf(QLatin1Char('?')));
    if (query < 0)
        return out;
    QStringList kept;
    for (const QString &param : out.mid(query + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const QString key = QUrl::fromPercentEncoding(param.section(QLatin1Char('='), 0, 0).toUtf8());
        if (!secret(key))
            kept << param;
    }
    return out.left(query) + (kept.isEmpty() ? QString() : QLatin1Char('?') + kept.join(QLatin1Char('&')));
}

}  // namespace

QString QuotedConnectionValue(const QString &value)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString ServerConnectionString(const ServerPlace &place)
{
    const Setting settings[] = {
        {QStringLiteral("host"), place.host},
        {QStringLiteral("port"), place.port},
        {QStringLiteral("dbname"), place.database},
        {QStringLiteral("user"), place.user},
    };
    QStringList parts;
    for (const Setting &s : settings)
        if (!s.value.isEmpty())
            parts << s.key + QLatin1Char('=') + QuotedConnectionValue(s.value);
    return parts.join(QLatin1Char(' '));
}

ServerPlace LastServerPlace(QSettings &settings)
{
    ServerPlace place;
    settings.beginGroup(kGroup);
    place.host = settings.value(QStringLiteral("server")).toString();
    place.port = settings.value(QStringLiteral("porta"), place.port).toString();
    place.database = settings.value(QStringLiteral("database")).toString();
    place.user = settings.value(QStringLiteral("utente")).toString();
    settings.endGroup();
    return place;
}

void RememberServerPlace(QSettings &settings, const ServerPlace &place)
{
    settings.beginGroup(kGroup);
    settings.setValue(QStringLiteral("server"), place.host);
    settings.setValue(QStringLiteral("porta"), place.port);
    settings.setValue(QStringLiteral("database"), place.database);
    settings.setValue(QStringLiteral("utente"), place.user);
    settings.endGroup();
    settings.sync();
}

bool IsServerConnection(const QString &text)
{
    if (isAddress(text))
        return true;
    const auto settings = keywordValues(text);
    return settings && !settings->isEmpty();
}

QString WithoutPassword(const QString &connectionString)
{
    if (isAddress(connectionString))
        return addressWithoutPassword(connectionString);
    const auto settings = keywordValues(connectionString);
    if (!settings)
        return connectionString;
    // Written again in one form (every value quoted), so that the same catalogue typed twice is one entry.
    QStringList parts;
    for (const Setting &s : *settings)
        if (!secret(s.key))
            parts << s.key + QLatin1Char('=') + QuotedConnectionValue(s.value);
    return parts.join(QLatin1Char(' '));
}

QString ServerConnectionLabel(const QString &connectionString)
{
    const auto settings = isAddress(connectionString) ? std::nullopt : keywordValues(connectionString);
    if (!settings)
        return WithoutPassword(connectionString);
    // A keyword given twice counts once, with its last value, as for libpq.
    auto last = [&settings](const char *key) {
        QString value;
        for (const Setting &s : *settings)
            if (s.key == QLatin1String(key))
                value = s.value;
        return value;
    };
    QString label = last("host");
    if (label.isEmpty())
        label = last("hostaddr");
    if (const QString port = last("port"); !port.isEmpty())
        label += QLatin1Char(':') + port;
    if (const QString database = last("dbname"); !database.isEmpty())
        label += QLatin1Char('/') + database;
    if (const QString user = last("user"); !user.isEmpty())
        label = user + QLatin1Char('@') + label;
    return label.isEmpty() ? WithoutPassword(connectionString) : label;
}
