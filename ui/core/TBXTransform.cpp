#include "TBXTransform.h"

#include "TBXICUText.h"

#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <unicode/locid.h>

#include <atomic>

using TBXICUText::fromIcu;
using TBXICUText::toIcu;

namespace {

// The author cache lives until the process ends; list rows on the main thread
// and cover drawing on background threads share it.
struct AuthorCache
{
    QMutex lock;
    QHash<QString, QString> results;
    std::atomic<quint64> computations{0};
};

AuthorCache &authorCache()
{
    static auto *const cache = new AuthorCache;
    return *cache;
}

bool isParticle(const QString &word)
{
    return word == QLatin1String("van") || word == QLatin1String("de");
}

// "given surname", without a stray space when either part is empty.
QString readingOrder(const QString &given, const QString &surname)
{
    if (given.isEmpty())
        return surname;
    if (surname.isEmpty())
        return given;
    return given + QLatin1Char(' ') + surname;
}

QString reformatEntry(const QString &entry, qsizetype entryCount)
{
    const QStringList pieces = entry.split(QLatin1Char(','));
    if (pieces.size() != 2)
        return TBXTransform::stringByTrimmingWhitespace(entry);

    const QString surname = TBXTransform::stringByTrimmingWhitespace(pieces.at(0));
    const QString given = TBXTransform::stringByTrimmingWhitespace(pieces.at(1));
    // Split at single spaces only: two spaces in a row give an empty word,
    // which keeps such names out of the particle rules below.
    const QStringList words = given.split(QLatin1Char(' '));

    const bool severalAuthors = entryCount > 1;
    const bool oneWord = words.size() == 1;
    const bool givenAndParticle = entryCount == 1 && words.size() == 2 && isParticle(words.at(1));
    const bool givenAndTwoParticles
        = words.size() == 3 && words.at(1) == QLatin1String("van")
          && (words.at(2) == QLatin1String("der") || words.at(2) == QLatin1String("de"));

    if (severalAuthors || oneWord || givenAndParticle || givenAndTwoParticles)
        return readingOrder(given, surname);
    return TBXTransform::stringByTrimmingWhitespace(entry);
}

QString reformatAuthors(const QString &text)
{
    const QStringList entries = text.split(QLatin1Char(';'));
    QStringList results;
    results.reserve(entries.size());
    for (const QString &entry : entries)
        results.append(reformatEntry(entry, entries.size()));
    return results.join(QLatin1String(", "));
}

} // namespace

namespace TBXTransform {

QString stringByTrimmingWhitespace(const QString &text)
{
    // QChar::isSpace is exactly the Unicode separators plus TAB..CR and NEL.
    return text.trimmed();
}

QString stringByReformattingAuthorString(const QString &text)
{
    AuthorCache &cache = authorCache();
    {
        QMutexLocker locker(&cache.lock);
        const auto hit = cache.results.constFind(text);
        if (hit != cache.results.constEnd())
            return hit.value();
    }

    // Computed outside the lock; when two threads miss at once, the first
    // insertion wins and entries are never replaced.
    const QString result = reformatAuthors(text);
    cache.computations.fetch_add(1, std::memory_order_relaxed);

    QMutexLocker locker(&cache.lock);
    auto entry = cache.results.find(text);
    if (entry == cache.results.end())
        entry = cache.results.insert(text, result);
    return entry.value();
}

quint64 authorReformattingComputations()
{
    return authorCache().computations.load(std::memory_order_relaxed);
}

QString stringByCapitalizing(const QString &text)
{
    if (text.isEmpty())
        return text;
    const icu::Locale locale(QLocale().name().toUtf8().constData());
    icu::UnicodeString s = toIcu(text);
    // A null iterator means the locale's own word boundaries.
    s.toTitle(nullptr, locale);
    return fromIcu(s);
}

} // namespace TBXTransform
