/*
 * Checks the text, amount and date helpers with Qt Test, mostly through pairs of slots: a `_data`
 * slot fills a table of inputs and expected results, and its partner runs once per row. The
 * helpers read process-wide settings (default locale, TZ, the moment taken as now), so `init()`
 * puts these back to a known state before each run and a test then changes what it needs. Expected
 * texts therefore hold for the locale and zone in force at that point. The day checks fix the
 * present moment, while the timestamp tests build their dates around the real clock. The last test
 * calls several helpers from worker threads and the main thread together, which relies on the
 * settings staying put meanwhile.
 */
#include "TBXDate.h"
#include "TBXDateFormatter.h"
#include "TBXFormatting.h"
#include "TBXTransform.h"

#include <QLocale>
#include <QTest>
#include <QTimeZone>
#include <QtConcurrentMap>

#include <ctime>
#include <optional>

// Texts, dates and amounts as screens show them. Every test sets the device's
// locale (QLocale::setDefault) and zone (TZ) itself, so results do not depend
// on the machine.
class TestFormatting : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these four by name: the TestCase pair runs once around the whole suite,
    // `init()` and `cleanup()` around each test function and, in a table-driven test, around each
    // row.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // Qt Test links a table to its test by name alone, so `trimming_data()` must keep the name of
    // `trimming()` plus `_data`. Renaming one of the two leaves the test without its rows.
    void trimming_data();
    void trimming();
    void authorReformatting_data();
    void authorReformatting();
    void authorCacheAnswersRepeats();
    void capitalizing_data();
    void capitalizing();

    void feeAmounts_data();
    void feeAmounts();

    void isToday_data();
    void isToday();
    void isTodayFollowsTheDeviceZone();

    void isoDateFormatter();
    void isoDateTimeReading_data();
    void isoDateTimeReading();
    void isoDateTimeWriting_data();
    void isoDateTimeWriting();
    void dutchDateFormatter_data();
    void dutchDateFormatter();
    void calendarDayOfADateOnlyValue_data();
    void calendarDayOfADateOnlyValue();
    void shortTimestamp_data();
    void shortTimestamp();
    void longTimestamp_data();
    void longTimestamp();
    void sharedFormattersAreCreatedOnce();

    void severalThreadsAtOnce();

private:
    // Both helpers change state of the whole process, not of this object, so a value set in one
    // test stays in force until something sets it again.
    static void setDeviceZone(const QByteArray &zoneId);
    static void setDeviceLocale(const QString &name);

    // The value of TZ from before the suite, which `cleanupTestCase()` puts back.
    QByteArray m_originalTz;
    // Tells an unset TZ from one set to an empty text. `qgetenv()` returns an empty array for
    // both, so `m_originalTz` alone could not say whether to restore or to remove the variable.
    bool m_hadTz = false;
};

void TestFormatting::setDeviceZone(const QByteArray &zoneId)
{
    qputenv("TZ", zoneId);
    // Changing the variable is not enough: the C library keeps the zone rules it has already
    // loaded, and `tzset()` makes it read TZ again. Without it, local time conversions could go on
    // using the previous zone.
    tzset();
}

void TestFormatting::setDeviceLocale(const QString &name)
{
    QLocale::setDefault(QLocale(name));
}

void TestFormatting::initTestCase()
{
    // Both values must be read before the first `setDeviceZone()`, which overwrites TZ.
    m_hadTz = qEnvironmentVariableIsSet("TZ");
    m_originalTz = qgetenv("TZ");
    setDeviceZone("Europe/Amsterdam");
    // Proves that a zone set through TZ really reaches the formatter code. If it does not, the
    // failure in `initTestCase()` makes Qt Test skip the test functions, instead of letting many
    // date rows fail for the same cause.
    QCOMPARE(TBXDateFormatter::deviceTimeZoneId(), QStringLiteral("Europe/Amsterdam"));
}

void TestFormatting::init()
{
    // Undoes what the previous row or test left behind. After a row with "tr_TR", for example, the
    // next one starts in "en_US" again, so tests may switch locale and zone without restoring
    // them.
    setDeviceLocale(QStringLiteral("en_US"));
    setDeviceZone("Europe/Amsterdam");
    TBX::setNowForTesting({});
}

void TestFormatting::cleanup()
{
    // Runs after a failed check too. `QCOMPARE` and `QVERIFY` leave the test function at once on
    // failure, so a reset written at the end of a test would be skipped and the fixed moment would
    // stay.
    TBX::setNowForTesting({});
}

void TestFormatting::cleanupTestCase()
{
    // An unset variable has to be removed again, since an empty TZ is a setting of its own and
    // need not mean the system's zone.
    if (m_hadTz)
        qputenv("TZ", m_originalTz);
    else
        qunsetenv("TZ");
    // Needed after either branch, so that the C library drops the last test's zone as well.
    tzset();
    QLocale::setDefault(QLocale::system());
}

// ---------------------------------------------------------------- texts

void TestFormatting::trimming_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // A null and an empty `QString` compare equal, so the rows expecting `QString()` accept either
    // from the function.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("only white space") << QStringLiteral(" \t\r\n ") << QString();
    QTest::newRow("spaces and line breaks")
        << QStringLiteral("\n\t De titel \r\n") << QStringLiteral("De titel");
    QTest::newRow("inner white space kept")
        << QStringLiteral("  a  b\tc  ") << QStringLiteral("a  b\tc");
    QTest::newRow("no-break and ideographic space")
        << QStringLiteral("\u00A0titel\u3000") << QStringLiteral("titel");
    QTest::newRow("line and paragraph separators, NEL")
        << QStringLiteral("\u2028\u0085titel\u2029") << QStringLiteral("titel");
    // U+200B is a format character in Unicode, not a space, so it stays, while U+00A0 and U+3000
    // in the rows above count as white space and go.
    QTest::newRow("zero width space is not white space")
        << QStringLiteral("\u200Btitel") << QStringLiteral("\u200Btitel");
}

void TestFormatting::trimming()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TBXTransform::stringByTrimmingWhitespace(text), expected);
}

void TestFormatting::authorReformatting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The documented examples.
    QTest::newRow("surname, given") << "Jansen, Piet"
                                    << "Piet Jansen";
    // For one author the words after the comma decide. "Piet van" ends in a particle, so the name
    // is turned and the particle lands before the surname; "John Paul" in a later row has two
    // words without a particle and keeps its order.
    QTest::newRow("one particle") << "Berg, Piet van"
                                  << "Piet van Berg";
    QTest::newRow("two particles") << "Berg, Jan van der"
                                   << "Jan van der Berg";
    QTest::newRow("two given names stay") << "Smith, John Paul"
                                          << "Smith, John Paul";
    // With several authors each entry holding one comma is turned, whatever its words. "Smith,
    // John Paul" stays as it is when alone but becomes "John Paul Smith" here. Entries are split
    // at ";" and joined again with ", ".
    QTest::newRow("several authors") << "Smith, John Paul; Jones, Mary"
                                     << "John Paul Smith, Mary Jones";
    QTest::newRow("single name") << "Plato"
                                 << "Plato";

    // Particles.
    QTest::newRow("particle de") << "Vries, Anna de"
                                 << "Anna de Vries";
    QTest::newRow("van de") << "Berg, Jan van de"
                            << "Jan van de Berg";
    // The pairs that turn a lone author are "van der" and "van de". Two words that are each found
    // in particles do not make a pair by themselves.
    QTest::newRow("de der is no particle pair") << "Berg, Jan de der"
                                                << "Berg, Jan de der";
    QTest::newRow("four words stay") << "Berg, Jan van der X"
                                     << "Berg, Jan van der X";
    // This row and the next use the same entry to show the two rule sets side by side: "de la" is
    // not an accepted pair for a lone author, but among several authors no particle is needed.
    QTest::newRow("de la stays for one author") << "Berg, Piet de la"
                                                << "Berg, Piet de la";
    QTest::newRow("de la turns for several") << "Berg, Piet de la; Jansen, Piet"
                                             << "Piet de la Berg, Piet Jansen";
    QTest::newRow("van der with several") << "Berg, Jan van der; Vries, Anna de"
                                          << "Jan van der Berg, Anna de Vries";

    // Particles are compared case-sensitively.
    QTest::newRow("Van is no particle") << "Berg, Piet Van"
                                        << "Berg, Piet Van";
    QTest::newRow("De is no particle") << "Berg, Piet De"
                                       << "Berg, Piet De";
    QTest::newRow("Van der is no pair") << "Berg, Jan Van der"
                                        << "Berg, Jan Van der";
    QTest::newRow("van Der is no pair") << "Berg, Jan van Der"
                                        << "Berg, Jan van Der";

    // Spaces: words are split at single spaces only.
    QTest::newRow("double space makes an empty word") << "Berg, Piet  van"
                                                      << "Berg, Piet  van";
    // Among several authors the words are not examined, so the double space neither prevents the
    // turn nor gets collapsed.
    QTest::newRow("double space, several authors") << "Berg, Piet  van; Jansen, Piet"
                                                   << "Piet  van Berg, Piet Jansen";
    QTest::newRow("pieces are trimmed") << "  Jansen ,\t Piet  "
                                        << "Piet Jansen";
    QTest::newRow("unchanged entry is trimmed") << "  Smith, John Paul "
                                                << "Smith, John Paul";

    // Commas and empty entries.
    QTest::newRow("empty") << ""
                           << "";
    // Two commas split the text into three pieces, which leaves no clear surname and given name.
    // The order is kept and just the outer white space goes.
    QTest::newRow("two commas only trimmed") << "  Smith, John, Jr. "
                                             << "Smith, John, Jr.";
    QTest::newRow("two commas among several") << "Smith, John, Jr.; Jansen, Piet"
                                              << "Smith, John, Jr., Piet Jansen";
    QTest::newRow("no comma among several") << "Plato; Jansen, Piet"
                                            << "Plato, Piet Jansen";
    // Splitting at ";" leaves an empty last entry, and the join still puts ", " before it. One
    // author with a trailing ";" thus follows the rules for several and ends in ", ".
    QTest::newRow("trailing separator") << "Jansen, Piet;"
                                        << "Piet Jansen, ";
    QTest::newRow("separator only") << ";"
                                    << ", ";
    QTest::newRow("empty middle entry") << "Jansen, Piet;;Vries, Anna"
                                        << "Piet Jansen, , Anna Vries";
    // With one side of the comma empty, the name is still turned, and the space that would join
    // both halves does not remain in the result.
    QTest::newRow("no given names") << "Jansen,"
                                    << "Jansen";
    QTest::newRow("no surname") << ", Piet"
                                << "Piet";
}

void TestFormatting::authorReformatting()
{
    // Literals in the table can fill a `QString` column because Qt Test's row operator turns a
    // `const char *` into a `QString`. `QFETCH` needs the exact column type and name.
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TBXTransform::stringByReformattingAuthorString(text), expected);
    // The second answer comes from the cache and must be the same.
    QCOMPARE(TBXTransform::stringByReformattingAuthorString(text), expected);
}

void TestFormatting::authorCacheAnswersRepeats()
{
    // This text must not occur in another test of the suite. Had it been reformatted earlier, the
    // first call would be answered from the cache and the count would not rise.
    const QString input = QStringLiteral("Hoeven, Marieke van der; Vries, Anna de");
    // Tests run earlier have already raised the counter, so the checks below compare with this
    // starting value and not with zero.
    const quint64 before = TBXTransform::authorReformattingComputations();
    const QString first = TBXTransform::stringByReformattingAuthorString(input);
    QCOMPARE(TBXTransform::authorReformattingComputations(), before + 1);

    // An equal text (not the same string object) is answered from the cache:
    // nothing is computed and the stored string itself comes back.
    const QString second = TBXTransform::stringByReformattingAuthorString(QString(input.data()));
    // Building the argument from `input.data()` copies the characters into a new buffer. Passing
    // `input` itself would share its data, and a cache that compared addresses would pass
    // unnoticed.
    QCOMPARE(TBXTransform::authorReformattingComputations(), before + 1);
    QCOMPARE(second, QStringLiteral("Marieke van der Hoeven, Anna de Vries"));
    // Equal addresses show that both results share one buffer, thanks to `QString`'s implicit
    // sharing. `first` is still alive here, so its address cannot have been reused for a freshly
    // computed string.
    QCOMPARE(second.constData(), first.constData());

    // A different text (here only its white space differs) is its own entry.
    const QString other = TBXTransform::stringByReformattingAuthorString(input + u' ');
    // The total is `before + 2`: one for `input`, none for its repeat, one for the text with the
    // trailing space. The lookup therefore uses the text as given, before trimming, even though
    // both texts give the same result.
    QCOMPARE(TBXTransform::authorReformattingComputations(), before + 2);
    QCOMPARE(other, second);
}

void TestFormatting::capitalizing_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Capitalizing also lowers the rest of each word: "FICTION" becomes "Fiction", not "FICTION"
    // left alone.
    QTest::newRow("en: words") << "en_US"
                               << "science FICTION"
                               << "Science Fiction";
    QTest::newRow("en: accents") << "en_US"
                                 << "ÉCOLE élémentaire"
                                 << "École Élémentaire";
    // Leading, trailing and double spaces must come through unchanged, so splitting into words and
    // joining with single spaces would not do.
    QTest::newRow("en: spaces kept") << "en_US"
                                     << " jeugd  boek "
                                     << " Jeugd  Boek ";
    QTest::newRow("en: empty") << "en_US"
                               << ""
                               << "";
    QTest::newRow("en: ij") << "en_US"
                            << "ijsland"
                            << "Ijsland";
    // Dutch treats a leading "ij" as one letter and raises both halves. The row above gives the
    // same word in "en_US", where just the first letter changes, so the pair shows that the locale
    // decides.
    QTest::newRow("nl: ij") << "nl_NL"
                            << "ijsland"
                            << "IJsland";
    QTest::newRow("nl: IJ upper") << "nl_NL"
                                  << "IJSSELMEER"
                                  << "IJsselmeer";
    QTest::newRow("en: i") << "en_US"
                           << "istanbul"
                           << "Istanbul";
    // Turkish has a dotted and a dotless i: "i" is raised to U+0130, and in the last row "I" is
    // lowered to U+0131. Case mapping that ignores the locale would give "Istanbul" and "Kiz", as
    // the "en_US" rows expect.
    QTest::newRow("tr: dotted I") << "tr_TR"
                                  << "istanbul"
                                  << "\u0130stanbul";
    QTest::newRow("en: lower I") << "en_US"
                                 << "KIZ"
                                 << "Kiz";
    QTest::newRow("tr: dotless i") << "tr_TR"
                                   << "KIZ"
                                   << "K\u0131z";
}

void TestFormatting::capitalizing()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // Must come before the call below, as the default locale is read when the text is capitalized.
    setDeviceLocale(locale);
    QCOMPARE(TBXTransform::stringByCapitalizing(text), expected);
}

// ---------------------------------------------------------------- amounts

void TestFormatting::feeAmounts_data()
{
    QTest::addColumn<QString>("text");
    // The optional separates two outcomes: a text to show, and no value at all. An empty text is a
    // value, as the "empty" row shows.
    QTest::addColumn<std::optional<QString>>("expected");

    // The Dutch currency form is U+20AC, U+00A0 (no-break space), the amount.
    const auto euro = [](const char *amount) {
        return std::optional<QString>(QStringLiteral("\u20AC\u00A0") + QLatin1String(amount));
    };
    // Expected where the text starts with "EUR " but what follows is not a well-formed Dutch
    // number.
    const std::optional<QString> absent;

    QTest::newRow("zero") << "EUR 0,00" << euro("0,00");
    QTest::newRow("amount") << "EUR 12,50" << euro("12,50");
    QTest::newRow("thousands") << "EUR 1.234,50" << euro("1.234,50");
    // Grouping points may be missing on input but are written on output, and the amount is brought
    // to two decimals: "7" becomes "7,00" and "2,5" becomes "2,50".
    QTest::newRow("large, ungrouped") << "EUR 1234567,89" << euro("1.234.567,89");
    QTest::newRow("whole euros") << "EUR 7" << euro("7,00");
    QTest::newRow("one decimal") << "EUR 2,5" << euro("2,50");
    QTest::newRow("negative") << "EUR -3,00" << euro("-3,00");

    // A text that does not start with exactly "EUR " (upper case, one space) is handed back
    // unchanged rather than rejected, even if it holds no amount.
    QTest::newRow("no prefix") << "3,00" << std::optional<QString>(QStringLiteral("3,00"));
    QTest::newRow("empty") << "" << std::optional<QString>(QString());
    QTest::newRow("lower-case prefix") << "eur 3,00" << std::optional<QString>("eur 3,00");
    QTest::newRow("prefix without space") << "EUR3,00" << std::optional<QString>("EUR3,00");

    QTest::newRow("letters") << "EUR abc" << absent;
    QTest::newRow("prefix only") << "EUR " << absent;
    QTest::newRow("trailing text") << "EUR 12,50 extra" << absent;
    // In Dutch notation the point groups thousands and the comma marks decimals. "12.50" has two
    // digits after the point, so it is no valid group, and it must not be taken for 1250 or 12,50.
    QTest::newRow("point as decimals") << "EUR 12.50" << absent;
    QTest::newRow("exponent") << "EUR 1E3" << absent;
    // After the four characters "EUR " the remainder is " 12,50", whose leading space is not
    // accepted.
    QTest::newRow("two spaces") << "EUR  12,50" << absent;
}

void TestFormatting::feeAmounts()
{
    QFETCH(QString, text);
    QFETCH(std::optional<QString>, expected);
    // The amount form is fixed to nl_NL, whatever the device's locale.
    for (const char *locale : {"en_US", "nl_NL"}) {
        setDeviceLocale(QLatin1String(locale));
        QCOMPARE(TBXFormatting::stringForCurrencyString(text), expected);
    }
}

// ---------------------------------------------------------------- today

void TestFormatting::isToday_data()
{
    // Each row gives the device's zone, the moment to be taken as now, the date to test and the
    // answer.
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("expected");

    // Moments are written with their offsets so that they are unambiguous.
    const QByteArray ams = "Europe/Amsterdam";
    QTest::newRow("ams: midnight is today") << ams << "2015-06-10T12:00:00+02:00"
                                            << "2015-06-10T00:00:00+02:00" << true;
    QTest::newRow("ams: last second of the day") << ams << "2015-06-10T00:00:00+02:00"
                                                 << "2015-06-10T23:59:59+02:00" << true;
    QTest::newRow("ams: a second before midnight") << ams << "2015-06-10T00:00:00+02:00"
                                                   << "2015-06-09T23:59:59+02:00" << false;
    QTest::newRow("ams: tomorrow") << ams << "2015-06-10T23:59:59+02:00"
                                   << "2015-06-11T00:00:00+02:00" << false;
    // Day and month match here, so this row fails if the year is left out of the comparison.
    QTest::newRow("ams: same day a year before") << ams << "2015-06-10T12:00:00+02:00"
                                                 << "2014-06-10T12:00:00+02:00" << false;
    // 22:30 UTC on 9 June is 00:30 on 10 June in Amsterdam. The date has to be converted to the
    // device's zone before its day is taken.
    QTest::newRow("ams: date in UTC, local day") << ams << "2015-06-10T12:00:00+02:00"
                                                 << "2015-06-09T22:30:00Z" << true;
    // 29 March 2015: 02:00 CET became 03:00 CEST, a 23-hour day.
    QTest::newRow("ams: spring day, both ends") << ams << "2015-03-29T00:00:00+01:00"
                                                << "2015-03-29T23:59:59+02:00" << true;
    QTest::newRow("ams: spring day, evening before") << ams << "2015-03-29T03:00:00+02:00"
                                                     << "2015-03-28T23:59:59+01:00" << false;
    // 25 October 2015: 03:00 CEST became 02:00 CET, a 25-hour day.
    QTest::newRow("ams: autumn day, 25 hours apart") << ams << "2015-10-25T00:00:00+02:00"
                                                     << "2015-10-25T23:59:59+01:00" << true;
    QTest::newRow("ams: autumn day, next midnight") << ams << "2015-10-25T23:30:00+01:00"
                                                    << "2015-10-26T00:00:00+01:00" << false;

    // São Paulo moved its clocks at midnight: on 4 November 2018 the day
    // began at 01:00, and on 16 February 2019 the hour 23:00 came twice.
    const QByteArray sao = "America/Sao_Paulo";
    QTest::newRow("sao: day starting at 01:00") << sao << "2018-11-04T01:00:00-02:00"
                                                << "2018-11-04T23:59:59-02:00" << true;
    // The moments are one second apart, 02:59:59 and 03:00:00 UTC, because the hour from 00:00 to
    // 01:00 does not exist that day. Code that looks for the start of the day at 00:00 meets a
    // local time that never occurs.
    QTest::newRow("sao: evening before the skipped hour") << sao << "2018-11-04T01:00:00-02:00"
                                                          << "2018-11-03T23:59:59-03:00" << false;
    // From 00:10 at -02:00 to the second 23:30 at -03:00 is 24 hours and 20 minutes, still within
    // 16 February.
    QTest::newRow("sao: repeated hour, second time") << sao << "2019-02-16T23:30:00-03:00"
                                                     << "2019-02-16T00:10:00-02:00" << true;
    QTest::newRow("sao: repeated hour, next day") << sao << "2019-02-16T23:59:59-03:00"
                                                  << "2019-02-17T00:00:00-03:00" << false;

    // Far from UTC the local day and the UTC day differ most of the time.
    const QByteArray akl = "Pacific/Auckland";
    QTest::newRow("akl: new year") << akl << "2015-01-01T00:30:00+13:00"
                                   << "2015-01-01T23:00:00+13:00" << true;
    // Both moments fall on 31 December in UTC (11:30 and 10:59), but in Auckland midnight lies
    // between them, so the answer is false.
    QTest::newRow("akl: old year") << akl << "2015-01-01T00:30:00+13:00"
                                   << "2014-12-31T23:59:00+13:00" << false;

    // An empty text parses to an invalid `QDateTime`, which must count as not today.
    QTest::newRow("invalid date") << ams << "2015-06-10T12:00:00+02:00" << QString() << false;
}

void TestFormatting::isToday()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, now);
    QFETCH(QString, date);
    QFETCH(bool, expected);

    setDeviceZone(zone);
    const QDateTime nowMoment = QDateTime::fromString(now, Qt::ISODate);
    // Stops a row with a mistyped moment here, before an invalid value is set as the present.
    QVERIFY(nowMoment.isValid());
    TBX::setNowForTesting(nowMoment);
    QCOMPARE(TBX::isToday(QDateTime::fromString(date, Qt::ISODate)), expected);
}

void TestFormatting::isTodayFollowsTheDeviceZone()
{
    // 23:30 UTC and 21:00 UTC are one day in UTC but two in Amsterdam.
    TBX::setNowForTesting(QDateTime::fromString("2015-06-09T23:30:00Z", Qt::ISODate));
    // In Amsterdam, at +02:00, the fixed moment is 01:30 on 10 June and this one is 23:00 on 9
    // June. The two checks below use the same moments, so the zone alone changes the answer.
    const QDateTime evening = QDateTime::fromString("2015-06-09T21:00:00Z", Qt::ISODate);
    setDeviceZone("UTC");
    QVERIFY(TBX::isToday(evening));
    setDeviceZone("Europe/Amsterdam");
    QVERIFY(!TBX::isToday(evening));

    // Without a fixed moment the system clock decides.
    TBX::setNowForTesting({});
    QVERIFY(TBX::isToday(QDateTime::currentDateTime()));
    QVERIFY(!TBX::isToday(QDateTime::currentDateTime().addDays(-1)));
}

// ---------------------------------------------------------------- dates

void TestFormatting::isoDateFormatter()
{
    TBXDateFormatter &iso = TBXFormatting::isoDateFormatter();
    // Compares addresses: both accessors must hand out one and the same object, not two that
    // behave alike.
    QCOMPARE(&iso, &TBXDateFormatter::wireDateFormatter());

    // Read as midnight in the "CET" zone, in winter and in summer.
    QCOMPARE(iso.dateFromString("2015-03-05"),
             QDateTime::fromString("2015-03-04T23:00:00Z", Qt::ISODate));
    // Summer time applies in "CET" as well: midnight is 23:00 UTC in March but 22:00 UTC in July,
    // so a fixed offset of one hour would fail here.
    QCOMPARE(iso.dateFromString("2015-07-05"),
             QDateTime::fromString("2015-07-04T22:00:00Z", Qt::ISODate));
    // Days that do not exist and other notations give an invalid date. They are not rolled over to
    // 2 March or guessed at.
    QVERIFY(!iso.dateFromString("2015-02-30").isValid());
    QVERIFY(!iso.dateFromString("5-3-2015").isValid());

    // Written as the day in "CET", whatever the device's zone.
    const QDateTime lateEvening = QDateTime::fromString("2015-03-04T23:30:00Z", Qt::ISODate);
    // 23:30 UTC is 00:30 on 5 March in "CET" but 18:30 on 4 March in New York. Writing in the
    // device's zone would give "2015-03-04" there.
    for (const QByteArray zone : {"Europe/Amsterdam", "America/New_York", "Pacific/Auckland"}) {
        setDeviceZone(zone);
        QCOMPARE(iso.stringFromDate(lateEvening), QStringLiteral("2015-03-05"));
    }
}

void TestFormatting::isoDateTimeReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expectedUtc"); // empty: not readable

    // Message timestamps are built with "+0100" / "+0200".
    QTest::newRow("+0100") << "2015-01-15T09:15:00+0100"
                           << "2015-01-15T08:15:00Z";
    QTest::newRow("+0200") << "2015-07-01T09:15:00+0200"
                           << "2015-07-01T07:15:00Z";
    QTest::newRow("+02:00") << "2015-07-01T09:15:00+02:00"
                            << "2015-07-01T07:15:00Z";
    QTest::newRow("Z") << "2015-07-01T09:15:00Z"
                       << "2015-07-01T09:15:00Z";
    QTest::newRow("-0300") << "2015-07-01T09:15:00-0300"
                           << "2015-07-01T12:15:00Z";
    // Without an offset the text does not name one moment, so it is refused instead of being read
    // in the device's zone.
    QTest::newRow("no offset") << "2015-07-01T09:15:00"
                               << "";
    QTest::newRow("empty time of day") << "2015-07-01T:00+0200"
                                       << "";
    QTest::newRow("space for T") << "2015-07-01 09:15:00+0200"
                                 << "";
    QTest::newRow("no such day") << "2015-02-30T09:15:00+0100"
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestFormatting::isoDateTimeReading()
{
    QFETCH(QString, text);
    QFETCH(QString, expectedUtc);
    // The offset in the text decides; the device's zone does not matter.
    for (const QByteArray zone : {"Europe/Amsterdam", "Asia/Tokyo"}) {
        setDeviceZone(zone);
        const QDateTime read = TBXFormatting::isoDateTimeFormatter().dateFromString(text);
        // `QDateTime` equality compares moments, not their notation, so a value read with +02:00
        // equals the UTC one from the table: 09:15 at +02:00 is 07:15Z.
        if (expectedUtc.isEmpty())
            QVERIFY2(!read.isValid(), qPrintable(read.toString(Qt::ISODate)));
        else
            QCOMPARE(read, QDateTime::fromString(expectedUtc, Qt::ISODate));
    }
}

void TestFormatting::isoDateTimeWriting_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("expected");

    QTest::newRow("Amsterdam") << QByteArray("Europe/Amsterdam") << "2015-07-01T09:15:00+02:00";
    // A zero offset is written as "Z", other offsets with sign and colon.
    QTest::newRow("UTC") << QByteArray("UTC") << "2015-07-01T07:15:00Z";
    QTest::newRow("Sao Paulo") << QByteArray("America/Sao_Paulo") << "2015-07-01T04:15:00-03:00";
}

void TestFormatting::isoDateTimeWriting()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, expected);
    setDeviceZone(zone);
    TBXDateFormatter &formatter = TBXFormatting::isoDateTimeFormatter();
    const QDateTime moment = QDateTime::fromString("2015-07-01T07:15:00Z", Qt::ISODate);
    QCOMPARE(formatter.stringFromDate(moment), expected);
    // The formatter must read back its own output to the same moment, whichever zone the text was
    // written in.
    QCOMPARE(formatter.dateFromString(expected), moment);
}

void TestFormatting::dutchDateFormatter_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("expected");

    // The device's locale, whatever the name says.
    QTest::newRow("en_US") << "en_US" << QByteArray("Europe/Amsterdam") << "July 1, 2015";
    QTest::newRow("nl_NL") << "nl_NL" << QByteArray("Europe/Amsterdam") << "1 juli 2015";
    QTest::newRow("en_US, day before in New York")
        << "en_US" << QByteArray("America/New_York") << "June 30, 2015";
}

void TestFormatting::dutchDateFormatter()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, zone);
    QFETCH(QString, expected);
    setDeviceLocale(locale);
    setDeviceZone(zone);
    const QDateTime moment = QDateTime::fromString("2015-06-30T23:30:00Z", Qt::ISODate);
    QCOMPARE(TBXFormatting::dutchDateFormatter().stringFromDate(moment), expected);

    // Never a relative day name.
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    const QString text = TBXFormatting::dutchDateFormatter().stringFromDate(yesterday);
    // A word such as "Yesterday" holds no year, so finding the year shows that a full date was
    // written. The year is taken in the row's zone, because around New Year it can differ between
    // zones.
    QVERIFY2(text.contains(QString::number(yesterday.toTimeZone(QTimeZone(zone)).date().year())),
             qPrintable(text));
}

void TestFormatting::calendarDayOfADateOnlyValue_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("expected");
    // West of the library's zone its midnight falls on the day before.
    QTest::newRow("UTC") << "en_US" << QByteArray("UTC") << "March 10, 2026";
    QTest::newRow("New York") << "en_US" << QByteArray("America/New_York") << "March 10, 2026";
    QTest::newRow("Amsterdam") << "nl_NL" << QByteArray("Europe/Amsterdam") << "10 maart 2026";
    QTest::newRow("Auckland") << "en_US" << QByteArray("Pacific/Auckland") << "March 10, 2026";
}

void TestFormatting::calendarDayOfADateOnlyValue()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, zone);
    QFETCH(QString, expected);
    setDeviceLocale(locale);
    setDeviceZone(zone);
    // As record mapping reads a date-only value.
    const QDateTime day = TBXFormatting::isoDateFormatter().dateFromString("2026-03-10");
    QVERIFY(day.isValid());
    QCOMPARE(TBXFormatting::calendarDayText(day), expected);
    // The same day read in the device's zone (a value turned local on the way).
    QCOMPARE(TBXFormatting::calendarDayText(day.toLocalTime()), expected);
    QCOMPARE(TBXFormatting::calendarDayText(QDateTime()), QString());
}

namespace {

// A zone in which the present moment is at least an hour from midnight, so a
// test that builds "today" and "yesterday" from the real clock cannot see the
// day change under it.
QByteArray zoneAwayFromMidnight()
{
    for (const char *zone : {"Europe/Amsterdam", "Asia/Tokyo", "America/New_York"}) {
        const QTime local = QDateTime::currentDateTime().toTimeZone(QTimeZone(zone)).time();
        // Leaves out the hours 23 and 0; at 22:59 there are still 61 minutes to go. When it is
        // 23:30 in Amsterdam in summer, it is 06:30 in Tokyo, so the second zone is taken.
        if (local.hour() >= 1 && local.hour() <= 22)
            return zone;
    }
    return "Europe/Amsterdam"; // unreachable: the three are eight hours apart
}

// Counts calendar days from today in the given zone, which must be the zone set as the device's.
// Otherwise the offset could mean another day to the formatter than to the test.
QDateTime todayAt(const QByteArray &zone, int dayOffset, QTime time)
{
    const QTimeZone tz(zone);
    const QDate today = QDateTime::currentDateTime().toTimeZone(tz).date();
    return QDateTime(today.addDays(dayOffset), time, tz);
}

} // namespace

void TestFormatting::shortTimestamp_data()
{
    QTest::addColumn<QString>("locale");
    // Days are given relative to today, since the expected words depend on the real date when the
    // test runs.
    QTest::addColumn<int>("dayOffset");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("expected"); // empty: the long date of the day

    // en_US puts U+202F (narrow no-break space) before AM/PM.
    QTest::newRow("en: today at midnight") << "en_US" << 0 << QTime(0, 0) << "12:00\u202FAM";
    QTest::newRow("en: today afternoon") << "en_US" << 0 << QTime(14, 5) << "2:05\u202FPM";
    QTest::newRow("en: yesterday 23:59") << "en_US" << -1 << QTime(23, 59) << "Yesterday";
    // Together with the row above this covers both ends of yesterday: the calendar day decides,
    // not the number of hours passed.
    QTest::newRow("en: yesterday at midnight") << "en_US" << -1 << QTime(0, 0) << "Yesterday";
    QTest::newRow("en: two days ago") << "en_US" << -2 << QTime(12, 0) << "";
    QTest::newRow("en: a week ago") << "en_US" << -7 << QTime(12, 0) << "";
    // The first moment of tomorrow already gets a day name instead of a time.
    QTest::newRow("en: tomorrow") << "en_US" << 1 << QTime(0, 0) << "Tomorrow";

    QTest::newRow("nl: today at midnight") << "nl_NL" << 0 << QTime(0, 0) << "00:00";
    QTest::newRow("nl: today afternoon") << "nl_NL" << 0 << QTime(14, 5) << "14:05";
    QTest::newRow("nl: yesterday 23:59") << "nl_NL" << -1 << QTime(23, 59) << "Gisteren";
    // Dutch has a word for two days ago and English has none, so the same offset gives
    // "Eergisteren" here and a full date in the "en_US" row.
    QTest::newRow("nl: two days ago") << "nl_NL" << -2 << QTime(12, 0) << "Eergisteren";
    QTest::newRow("nl: a week ago") << "nl_NL" << -7 << QTime(12, 0) << "";
}

void TestFormatting::shortTimestamp()
{
    QFETCH(QString, locale);
    QFETCH(int, dayOffset);
    QFETCH(QTime, time);
    QFETCH(QString, expected);

    // The zone is chosen once and used both for the device and for building the date, so both
    // agree on which day is today.
    const QByteArray zone = zoneAwayFromMidnight();
    setDeviceZone(zone);
    setDeviceLocale(locale);
    const QDateTime date = todayAt(zone, dayOffset, time);
    const QString text = TBXFormatting::tbx_shortStringForTimeDate(date);
    if (expected.isEmpty()) {
        QCOMPARE(text, TBXFormatting::dutchDateFormatter().stringFromDate(date));
        // Comparing with the other formatter is not enough, since both could return the same
        // relative word. The year proves that it is a date.
        QVERIFY2(text.contains(QString::number(date.date().year())), qPrintable(text));
    } else {
        QCOMPARE(text, expected);
    }
}

void TestFormatting::longTimestamp_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("expected");

    // The moment is 07:15 UTC: 09:15 in Amsterdam and 16:15 in Tokyo. The word between date and
    // time and the 12- or 24-hour clock come from the locale.
    QTest::newRow("en_US") << "en_US" << QByteArray("Europe/Amsterdam")
                           << "July 1, 2015 at 9:15\u202FAM";
    QTest::newRow("nl_NL") << "nl_NL" << QByteArray("Europe/Amsterdam") << "1 juli 2015 om 09:15";
    QTest::newRow("nl_NL, Tokyo") << "nl_NL" << QByteArray("Asia/Tokyo") << "1 juli 2015 om 16:15";
}

void TestFormatting::longTimestamp()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, zone);
    QFETCH(QString, expected);
    setDeviceLocale(locale);
    setDeviceZone(zone);
    const QDateTime moment = QDateTime::fromString("2015-07-01T07:15:00Z", Qt::ISODate);
    QCOMPARE(TBXFormatting::tbx_longStringForTimeDate(moment), expected);

    // Never relative, and nothing for a missing timestamp.
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    const QString text = TBXFormatting::tbx_longStringForTimeDate(yesterday);
    QVERIFY2(text.contains(QString::number(yesterday.toTimeZone(QTimeZone(zone)).date().year())),
             qPrintable(text));
    QCOMPARE(TBXFormatting::tbx_longStringForTimeDate(QDateTime()), QString());
    QCOMPARE(TBXFormatting::tbx_shortStringForTimeDate(QDateTime()), QString());
}

void TestFormatting::sharedFormattersAreCreatedOnce()
{
    // Addresses are taken before locale and zone change, so an accessor that made a new formatter
    // for new settings would be caught below.
    TBXDateFormatter *iso = &TBXFormatting::isoDateTimeFormatter();
    TBXDateFormatter *dutch = &TBXFormatting::dutchDateFormatter();
    setDeviceLocale(QStringLiteral("nl_NL"));
    setDeviceZone("Asia/Tokyo");
    QCOMPARE(&TBXFormatting::isoDateTimeFormatter(), iso);
    QCOMPARE(&TBXFormatting::dutchDateFormatter(), dutch);
    // The same instance follows the device's new locale and zone.
    QCOMPARE(dutch->stringFromDate(QDateTime::fromString("2015-06-30T23:30:00Z", Qt::ISODate)),
             QStringLiteral("1 juli 2015"));
}

// ---------------------------------------------------------------- threads

void TestFormatting::severalThreadsAtOnce()
{
    // Cover drawing reformats authors on background threads while list rows
    // do the same on the main thread; record mapping reads dates there too.
    struct Case
    {
        QString authors;
        QString expectedAuthors;
    };
    QList<Case> cases;
    for (int i = 0; i < 400; ++i) {
        // For 7 the pair is "Berg7, Jan van der; Vries7, Anna" and "Jan van der Berg7, Anna
        // Vries7", as `arg()` replaces each "%1". Distinct numbers give 400 separate cache
        // entries, and a mixed-up answer shows in the number.
        const QString n = QString::number(i);
        cases.append({QStringLiteral("Berg%1, Jan van der; Vries%1, Anna").arg(n),
                      QStringLiteral("Jan van der Berg%1, Anna Vries%1").arg(n)});
    }
    const QDateTime moment = QDateTime::fromString("2015-07-01T07:15:00Z", Qt::ISODate);

    // Returns a `bool` because `QCOMPARE` leaves its function without a value on failure and so
    // cannot be used in this lambda. It captures `moment` by reference, so that must outlive the
    // background run. The expected long text needs the "en_US" locale and Amsterdam zone from
    // `init()`, which must not change while threads are running.
    auto work = [&](const Case &c) {
        bool ok = TBXTransform::stringByReformattingAuthorString(c.authors) == c.expectedAuthors;
        ok = ok && TBXFormatting::isoDateFormatter().stringFromDate(moment) == u"2015-07-01";
        ok = ok
             && TBXFormatting::isoDateTimeFormatter().dateFromString("2015-07-01T09:15:00+0200")
                    == moment;
        ok = ok
             && TBXFormatting::tbx_longStringForTimeDate(moment) == u"July 1, 2015 at 9:15\u202FAM";
        ok = ok
             && TBXFormatting::stringForCurrencyString("EUR 1.234,50") == u"\u20AC\u00A01.234,50";
        return ok;
    };

    QFuture<bool> background = QtConcurrent::mapped(cases, work);
    int mainFailures = 0;
    // Goes through the same cases from the back while the workers are handed them from the front,
    // so the two sides ask for both new and already stored texts.
    for (auto it = cases.crbegin(); it != cases.crend(); ++it) {
        if (!work(*it))
            ++mainFailures;
    }
    // Has to come before the first check: a failing `QCOMPARE` returns at once and would destroy
    // `moment` while workers still use it.
    background.waitForFinished();
    QCOMPARE(mainFailures, 0);
    const QList<bool> results = background.results();
    // Checked first because `std::all_of` is true for an empty list, so missing results would
    // otherwise pass.
    QCOMPARE(results.size(), cases.size());
    QVERIFY(std::all_of(results.cbegin(), results.cend(), [](bool ok) { return ok; }));
}

// Supplies `main()` with a `QCoreApplication`, so no display is needed. The moc output is included
// after it because a class with `Q_OBJECT` is declared in this source file itself and not in a
// header.
QTEST_GUILESS_MAIN(TestFormatting)
#include "tst_formatting.moc"
