/*
 * Serves the demo titles from the seed data and derives library fields from them. titles() loads
 * the list once and the other lookups work on its entries or on the keys they carry. Genre and
 * language keys drive the display names, the category and the shelf code, so a new key in the seed
 * data needs an entry in each table or chain that should recognise it; otherwise the fallbacks
 * below apply.
 */
#include "TBXDemoCatalogue.h"

#include "TBXDemoSeeder.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace {

// A missing "titles" array gives an empty list, and a missing field gives an empty string. The
// same holds for a value of another JSON type: a year written as the number 1900 would come out
// empty, so it must be the string "1900".
QList<TBXDemoCatalogue::Title> readTitles()
{
    QList<TBXDemoCatalogue::Title> result;
    const QJsonArray titles = TBXDemoSeeder::seedFile(QStringLiteral("titles"))
                                  .value(QLatin1String("titles"))
                                  .toArray();
    for (const QJsonValue &v : titles) {
        const QJsonObject o = v.toObject();
        // The values fill Title by position, so their order must match the order of its fields.
        result.append({o.value(QLatin1String("title")).toString(),
                       o.value(QLatin1String("author")).toString(),
                       o.value(QLatin1String("firstyear")).toString(),
                       o.value(QLatin1String("language")).toString(),
                       o.value(QLatin1String("genre")).toString(),
                       o.value(QLatin1String("summary")).toString()});
    }
    return result;
}

} // namespace

const QList<TBXDemoCatalogue::Title> &TBXDemoCatalogue::titles()
{
    // Read on the first call and kept until the program ends, so references to the list stay valid
    // and later edits to the seed data are not picked up while it runs.
    static const QList<Title> list = readTitles();
    return list;
}

int TBXDemoCatalogue::schoolTitleCount()
{
    // Caps the school share at 240: a list of 300 gives 240, a list of 100 gives 100. The order of
    // the seed data therefore decides which titles schools can have.
    return qMin(240, int(titles().size()));
}

QString TBXDemoCatalogue::genreName(const QString &genre)
{
    // The keys must match the seed data exactly, including case. An unknown key is returned as it
    // is, so it shows up as its own name.
    static const QHash<QString, QString> names = {
        {QStringLiteral("roman"), QStringLiteral("Psychologische roman")},
        {QStringLiteral("jeugd"), QStringLiteral("Jeugdroman")},
        {QStringLiteral("humor"), QStringLiteral("Humor")},
        {QStringLiteral("sprookje"), QStringLiteral("Sprookjes")},
        {QStringLiteral("historisch"), QStringLiteral("Historische roman")},
        {QStringLiteral("avontuur"), QStringLiteral("Avonturenroman")},
        {QStringLiteral("detective"), QStringLiteral("Detective")},
        {QStringLiteral("griezel"), QStringLiteral("Griezelverhaal")},
        {QStringLiteral("sciencefiction"), QStringLiteral("Sciencefiction")},
        {QStringLiteral("toneel"), QStringLiteral("Toneel")},
        {QStringLiteral("poezie"), QStringLiteral("Poëzie")},
        {QStringLiteral("verhalen"), QStringLiteral("Verhalenbundel")},
        {QStringLiteral("filosofie"), QStringLiteral("Filosofie")},
        {QStringLiteral("nonfictie"), QStringLiteral("Natuurwetenschap")},
    };
    return names.value(genre, genre);
}

QString TBXDemoCatalogue::categoryFor(const QString &genre)
{
    if (genre == QLatin1String("poezie"))
        return QStringLiteral("Poëzie");
    if (genre == QLatin1String("toneel"))
        return QStringLiteral("Toneel");
    if (genre == QLatin1String("filosofie") || genre == QLatin1String("nonfictie"))
        return QStringLiteral("Informatief");
    if (genre == QLatin1String("jeugd") || genre == QLatin1String("sprookje"))
        return QStringLiteral("Jeugdliteratuur");
    // All remaining genres end here, unknown ones included: "humor" and "detective" both give
    // "Fictie".
    return QStringLiteral("Fictie");
}

// Builds the code from a base for the language and a suffix for the genre. The two information
// genres return early, so their language plays no part. A German poetry title gets "873" and ".1",
// giving "873.1"; a German novel keeps plain "873".
QString TBXDemoCatalogue::sisoCode(const Title &title)
{
    // Literature by language, as school libraries shelve it; information
    // books by subject.
    if (title.genre == QLatin1String("nonfictie"))
        return QStringLiteral("570");
    if (title.genre == QLatin1String("filosofie"))
        return QStringLiteral("100");
    static const QHash<QString, QString> literature = {
        {QStringLiteral("nl"), QStringLiteral("853")},
        {QStringLiteral("en"), QStringLiteral("863")},
        {QStringLiteral("de"), QStringLiteral("873")},
        {QStringLiteral("fr"), QStringLiteral("883")},
        {QStringLiteral("it"), QStringLiteral("886")},
        {QStringLiteral("es"), QStringLiteral("887")},
        {QStringLiteral("ru"), QStringLiteral("891.7")},
        {QStringLiteral("da"), QStringLiteral("878.1")},
        {QStringLiteral("no"), QStringLiteral("878.2")},
        {QStringLiteral("sv"), QStringLiteral("878.3")},
        {QStringLiteral("el"), QStringLiteral("881")},
        {QStringLiteral("la"), QStringLiteral("882")},
    };
    // A language without an entry falls back to 850, and the genre suffix is still added: a youth
    // title in such a language becomes "850.9".
    QString code = literature.value(title.language, QStringLiteral("850"));
    if (title.genre == QLatin1String("poezie"))
        code += QStringLiteral(".1");
    else if (title.genre == QLatin1String("toneel"))
        code += QStringLiteral(".2");
    else if (title.genre == QLatin1String("jeugd") || title.genre == QLatin1String("sprookje"))
        code += QStringLiteral(".9");
    return code;
}

QString TBXDemoCatalogue::languageName(const QString &language)
{
    // Holds the same twelve language keys as the table in sisoCode(); a language added to one
    // usually belongs in the other. An unknown code is returned unchanged.
    static const QHash<QString, QString> names = {
        {QStringLiteral("nl"), QStringLiteral("Nederlands")},
        {QStringLiteral("en"), QStringLiteral("Engels")},
        {QStringLiteral("de"), QStringLiteral("Duits")},
        {QStringLiteral("fr"), QStringLiteral("Frans")},
        {QStringLiteral("it"), QStringLiteral("Italiaans")},
        {QStringLiteral("es"), QStringLiteral("Spaans")},
        {QStringLiteral("ru"), QStringLiteral("Russisch")},
        {QStringLiteral("da"), QStringLiteral("Deens")},
        {QStringLiteral("no"), QStringLiteral("Noors")},
        {QStringLiteral("sv"), QStringLiteral("Zweeds")},
        {QStringLiteral("el"), QStringLiteral("Grieks")},
        {QStringLiteral("la"), QStringLiteral("Latijn")},
    };
    return names.value(language, language);
}

// Spreads the levels over the catalogue by position, repeating every four entries: index 5 gives 5
// % 4 = 1, "Bovenbouw havo". The index must not be negative, as the remainder would then fall
// outside the list.
QString TBXDemoCatalogue::levelFor(int index)
{
    static const QStringList levels = {QStringLiteral("Onderbouw"),
                                       QStringLiteral("Bovenbouw havo"),
                                       QStringLiteral("Bovenbouw vwo"),
                                       QStringLiteral("Alle niveaus")};
    return levels.at(index % levels.size());
}
