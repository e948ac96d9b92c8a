#include "TBXDateFormatter.h"
#include "TBXHTTPClient.h"
#include "TBXJSONMapper.h"
#include "TBXJSONSchema.h"
#include "TBXJSONStorage.h"
#include "TBXLazyList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QtConcurrentRun>

// Record types covering every kind of field the mapper supports.
class Leaf : public TBXJSONModel
{
    TBX_RECORD(Leaf)
public:
    QString name;
    std::optional<double> weight;
};

const TBXJSONSchema &Leaf::staticSchema()
{
    static const TBXJSONSchema schema
        = TBXJSONSchema()
              .field("name", &Leaf::name, TBXFieldOption::LongText)
              .field("weight", &Leaf::weight, TBXFieldOption::Optional);
    return schema;
}

// Many rows read by several threads at once.
template<>
inline constexpr qsizetype tbxMaximumListRows<Leaf> = 5000;

// A record of one short text (a title) and one long one (a description).
class Texts : public TBXJSONModel
{
    TBX_RECORD(Texts)
public:
    QString title;
    QString body;
};

const TBXJSONSchema &Texts::staticSchema()
{
    static const TBXJSONSchema schema = TBXJSONSchema()
                                            .field("title", &Texts::title)
                                            .field("body", &Texts::body, TBXFieldOption::LongText);
    return schema;
}

class TextsList : public TBXJSONModel
{
    TBX_RECORD(TextsList)
public:
    TBXLazyList<Texts> lazy;
    QList<std::shared_ptr<Texts>> eager;
};

const TBXJSONSchema &TextsList::staticSchema()
{
    static const TBXJSONSchema schema
        = TBXJSONSchema().field("lazy", &TextsList::lazy).field("eager", &TextsList::eager);
    return schema;
}

class Sample : public TBXJSONModel
{
    TBX_RECORD(Sample)
public:
    QString text;
    double number = 0;
    int count = 0;
    bool flag = false;
    QUrl link;
    QDateTime day;
    QString note;     // optional
    QString internal; // ignored
    std::shared_ptr<Leaf> leaf;
    QList<std::shared_ptr<Leaf>> eager;
    TBXLazyList<Leaf> lazy;
};

const TBXJSONSchema &Sample::staticSchema()
{
    static const TBXJSONSchema schema
        = TBXJSONSchema()
              .keyMap({{"txt", "text"}})
              .field("text", &Sample::text, TBXFieldOption::Index)
              .field("number", &Sample::number)
              .field("count", &Sample::count)
              .field("flag", &Sample::flag)
              .field("link", &Sample::link)
              .field("day", &Sample::day)
              .field("note", &Sample::note, TBXFieldOption::Optional)
              .field("internal", &Sample::internal, TBXFieldOption::Ignored)
              .field("leaf", &Sample::leaf, TBXFieldOption::Optional)
              .field("eager", &Sample::eager, TBXFieldOption::Optional)
              .field("lazy", &Sample::lazy, TBXFieldOption::Optional);
    return schema;
}

// A derived type inherits its base's fields and key map.
class DerivedSample : public Sample
{
    TBX_RECORD(DerivedSample)
public:
    QString extra;
};

const TBXJSONSchema &DerivedSample::staticSchema()
{
    static const TBXJSONSchema schema
        = TBXJSONSchema(Sample::staticSchema()).field("extra", &DerivedSample::extra);
    return schema;
}

namespace {

QJsonObject parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

QJsonObject baseObject()
{
    return parse(R"({"txt":"hello","number":1.5,"count":3,"flag":true,
                     "link":"http://example.org/a?b=c","day":"2015-06-30"})");
}

std::shared_ptr<Sample> mapSample(const QJsonObject &object, TBXError &error)
{
    return TBXJSONMapper::modelOfClass<Sample>(object, error);
}

// A record whose key is not ASCII: its key is stored as UTF-16 in a parsed
// object, so it is never found in place and always searched for by text.
class Accented : public TBXJSONModel
{
    TBX_RECORD(Accented)
public:
    QString size;
};

const TBXJSONSchema &Accented::staticSchema()
{
    static const TBXJSONSchema schema
        = TBXJSONSchema().field("gr\xf6\xdf"
                                "e",
                                &Accented::size); // "größe" in Latin-1
    return schema;
}

// A row of a shelf, read only by repeatedTextsAcrossRows: what its field
// read before is known.
class ShelfRow : public TBXJSONModel
{
    TBX_RECORD(ShelfRow)
public:
    QString kind;
};

const TBXJSONSchema &ShelfRow::staticSchema()
{
    static const TBXJSONSchema schema = TBXJSONSchema().field("kind", &ShelfRow::kind);
    return schema;
}

} // namespace

class TestMapper : public QObject
{
    Q_OBJECT
private slots:
    void textsAreCutWhereMapped_data();
    void textsAreCutWhereMapped();
    void listsKeepABoundedNumberOfRows();
    void initTestCase()
    {
        qputenv("TZ", "UTC");
        qInfo("parsed JSON read %s",
              TBXJSONStorage::readsInPlace() ? "in place" : "through Qt's classes");
    }

    void readsInPlaceOnlyWithTheQtCompiledAgainst_data();
    void readsInPlaceOnlyWithTheQtCompiledAgainst();

    void requiredAndOptional_data();
    void requiredAndOptional();
    void textConversion_data();
    void textConversion();
    void numberConversion_data();
    void numberConversion();
    void integerConversionClamps_data();
    void integerConversionClamps();
    void booleanConversion_data();
    void booleanConversion();
    void urlConversion_data();
    void urlConversion();
    void urlReadingMatchesFullParse_data();
    void urlReadingMatchesFullParse();
    void urlReadingAfterASeenBeginning_data();
    void urlReadingAfterASeenBeginning();
    void wrongTypes_data();
    void wrongTypes();
    void keyMapAndIgnoredFields();
    void unknownKeysAreIgnored();
    void derivedTypeInheritsSchema();
    void nestedRecordFailureFailsWhole();
    void eagerListFailsOnOneBadElement();
    void lazyListElementsMapOnDemand();
    void lazyListIsSafeAcrossThreads();
    void lazyListReadsOddParsedRowsInOrder();
    void rowsOfDifferentLayouts_data();
    void rowsOfDifferentLayouts();
    void keyThatIsNotASCII();
    void storageReadInPlace_data();
    void storageReadInPlace();
    void repeatedTextsAcrossRows();
    void wireDates_data();
    void wireDates();
    void wireDateWritesCalendarDayInCET_data();
    void wireDateWritesCalendarDayInCET();
    void writesCompactJSON();
    void listWrapping_data();
    void listWrapping();
    void parseErrors_data();
    void parseErrors();
};

void TestMapper::readsInPlaceOnlyWithTheQtCompiledAgainst_data()
{
    // Built with Qt's private JSON headers, the parsed storage is read in
    // place with the very Qt compiled against and through the public classes
    // with any other; built without them (tst_mapper_public), never.
#ifdef TBX_TEST_EXPECTS_IN_PLACE
    const bool compiledInPlace = true;
#else
    const bool compiledInPlace = false;
#endif
    QTest::addColumn<QByteArray>("running");
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("the Qt compiled against") << QByteArray(QT_VERSION_STR) << compiledInPlace;
    QTest::newRow("a later patch release") << QByteArray("6.4.99") << false;
    QTest::newRow("a later minor release") << QByteArray("6.99.0") << false;
    QTest::newRow("an earlier major release") << QByteArray("5.15.8") << false;
    QTest::newRow("the version with more after it") << QByteArray(QT_VERSION_STR ".1") << false;
    QTest::newRow("the version cut short") << QByteArray(QT_VERSION_STR).chopped(1) << false;
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("none") << QByteArray() << false;
}

void TestMapper::readsInPlaceOnlyWithTheQtCompiledAgainst()
{
    QFETCH(QByteArray, running);
    QFETCH(bool, inPlace);
    QCOMPARE(TBXJSONStorage::readsInPlaceWith(running.isNull() ? nullptr : running.constData()),
             inPlace);
    // This process runs the Qt it was built with.
    QCOMPARE(TBXJSONStorage::readsInPlace(), TBXJSONStorage::readsInPlaceWith(qVersion()));
#ifdef TBX_TEST_EXPECTS_IN_PLACE
    QVERIFY(TBXJSONStorage::readsInPlace());
#else
    QVERIFY(!TBXJSONStorage::readsInPlace());
#endif
}

void TestMapper::requiredAndOptional_data()
{
    QTest::addColumn<QString>("removeKey");
    QTest::addColumn<bool>("makeNull");
    QTest::addColumn<QString>("expectedError");

    const QString missing = QStringLiteral("Invalid JSON data. Required JSON keys are missing from "
                                           "the input. Check the error user information.");
    QTest::newRow("all present") << QString() << false << QString();
    QTest::newRow("required missing") << "number" << false << missing;
    QTest::newRow("mapped key missing") << "txt" << false << missing;
    QTest::newRow("required null")
        << "count" << true << "Invalid JSON data: Value of required model key count is null";
    // The description names the field, not the JSON key.
    QTest::newRow("mapped key null")
        << "txt" << true << "Invalid JSON data: Value of required model key text is null";
    QTest::newRow("optional missing") << "note" << false << QString();
    QTest::newRow("optional null") << "note" << true << QString();
    QTest::newRow("optional record null") << "leaf" << true << QString();
}

void TestMapper::requiredAndOptional()
{
    QFETCH(QString, removeKey);
    QFETCH(bool, makeNull);
    QFETCH(QString, expectedError);

    QJsonObject object = baseObject();
    object.insert("note", "n");
    object.insert("leaf", QJsonObject{{"name", "l"}});
    if (!removeKey.isEmpty()) {
        if (makeNull)
            object.insert(removeKey, QJsonValue::Null);
        else
            object.remove(removeKey);
    }
    TBXError error;
    auto sample = mapSample(object, error);
    if (expectedError.isEmpty()) {
        QVERIFY2(sample, qPrintable(error.description()));
        QVERIFY(error.isNull());
        if (removeKey == u"note")
            QVERIFY(sample->note.isNull());
        if (removeKey == u"leaf")
            QVERIFY(!sample->leaf);
    } else {
        QVERIFY(!sample);
        QCOMPARE(error.description(), expectedError);
    }
}

void TestMapper::textConversion_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected");
    QTest::newRow("string") << QByteArray(R"("abc")") << "abc";
    QTest::newRow("empty string") << QByteArray(R"("")") << "";
    QTest::newRow("integer") << QByteArray("1043") << "1043";
    QTest::newRow("negative") << QByteArray("-7") << "-7";
    QTest::newRow("fraction") << QByteArray("2.5") << "2.5";
    QTest::newRow("large integer") << QByteArray("12345678901") << "12345678901";
}

void TestMapper::textConversion()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);
    QJsonObject object = baseObject();
    object.insert("txt", QJsonDocument::fromJson("[" + json + "]").array().at(0));
    TBXError error;
    auto sample = mapSample(object, error);
    QVERIFY2(sample, qPrintable(error.description()));
    QCOMPARE(sample->text, expected);
    // An empty text is present, not absent: it is written back as "".
    QVERIFY(!sample->text.isNull());
}

void TestMapper::numberConversion_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<double>("expected");
    QTest::newRow("number") << QByteArray("4.25") << 4.25;
    QTest::newRow("string") << QByteArray(R"("4.25")") << 4.25;
    QTest::newRow("string with leading space") << QByteArray(R"("  12")") << 12.0;
    QTest::newRow("string with trailing text") << QByteArray(R"("3.5 stars")") << 3.5;
    QTest::newRow("string with exponent") << QByteArray(R"("1e3")") << 1000.0;
    QTest::newRow("comma is not a decimal point") << QByteArray(R"("3,5")") << 3.0;
    QTest::newRow("not a number") << QByteArray(R"("abc")") << 0.0;
    QTest::newRow("empty") << QByteArray(R"("")") << 0.0;
    QTest::newRow("negative string") << QByteArray(R"("-2.5")") << -2.5;
}

void TestMapper::numberConversion()
{
    QFETCH(QByteArray, json);
    QFETCH(double, expected);
    QJsonObject object = baseObject();
    object.insert("number", QJsonDocument::fromJson("[" + json + "]").array().at(0));
    TBXError error;
    auto sample = mapSample(object, error);
    QVERIFY2(sample, qPrintable(error.description()));
    QCOMPARE(sample->number, expected);
}

void TestMapper::integerConversionClamps_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("expected");
    QTest::newRow("in range") << QByteArray("42") << 42;
    QTest::newRow("fraction truncated") << QByteArray("4.9") << 4;
    QTest::newRow("numeric text") << QByteArray(R"("17")") << 17;
    QTest::newRow("too large") << QByteArray("5000000000") << std::numeric_limits<int>::max();
    QTest::newRow("too small") << QByteArray("-5000000000") << std::numeric_limits<int>::min();
}

void TestMapper::integerConversionClamps()
{
    QFETCH(QByteArray, json);
    QFETCH(int, expected);
    QJsonObject object = baseObject();
    object.insert("count", QJsonDocument::fromJson("[" + json + "]").array().at(0));
    TBXError error;
    auto sample = mapSample(object, error);
    QVERIFY2(sample, qPrintable(error.description()));
    QCOMPARE(sample->count, expected);
}

void TestMapper::booleanConversion_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("expected");
    QTest::newRow("true") << QByteArray("true") << true;
    QTest::newRow("false") << QByteArray("false") << false;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("2") << QByteArray("2") << true;
    QTest::newRow("-1") << QByteArray("-1") << true;
    QTest::newRow("0.5") << QByteArray("0.5") << true;
    QTest::newRow("\"true\"") << QByteArray(R"("true")") << true;
    QTest::newRow("\"TRUE\"") << QByteArray(R"("TRUE")") << true;
    QTest::newRow("\"Yes\"") << QByteArray(R"("Yes")") << true;
    QTest::newRow("\"false\"") << QByteArray(R"("false")") << false;
    QTest::newRow("\"no\"") << QByteArray(R"("no")") << false;
    QTest::newRow("\"1\"") << QByteArray(R"("1")") << true;
    QTest::newRow("\"0\"") << QByteArray(R"("0")") << false;
    QTest::newRow("\"12abc\"") << QByteArray(R"("12abc")") << true;
    QTest::newRow("\" 3\"") << QByteArray(R"(" 3")") << true;
    QTest::newRow("\"y\"") << QByteArray(R"("y")") << false;
    QTest::newRow("empty string") << QByteArray(R"("")") << false;
}

void TestMapper::booleanConversion()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, expected);
    QJsonObject object = baseObject();
    object.insert("flag", QJsonDocument::fromJson("[" + json + "]").array().at(0));
    TBXError error;
    auto sample = mapSample(object, error);
    QVERIFY2(sample, qPrintable(error.description()));
    QCOMPARE(sample->flag, expected);
    // Written back as a JSON boolean.
    QCOMPARE(sample->toJSONObject().value("flag"), QJsonValue(expected));
}

void TestMapper::urlConversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("absolute") << "http://example.org/cover.jpg"
                              << "http://example.org/cover.jpg";
    QTest::newRow("with query") << "http://h:81/c.ashx?id=1&x=%20"
                                << "http://h:81/c.ashx?id=1&x=%20";
    QTest::newRow("not a URL (space)") << "http://exa mple.org/"
                                       << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestMapper::urlConversion()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QJsonObject object = baseObject();
    object.insert("link", text);
    TBXError error;
    auto sample = mapSample(object, error);
    // An unusable URL leaves the field empty without failing the mapping,
    // also for a required field.
    QVERIFY2(sample, qPrintable(error.description()));
    QCOMPARE(sample->link.toString(QUrl::FullyEncoded), expected);
}

// URLs are read through a cache of their scheme and authority; whatever the
// text, the result must be the URL that parsing the whole text strictly gives.
void TestMapper::urlReadingMatchesFullParse_data()
{
    QTest::addColumn<QString>("text");
    const char *const texts[] = {
        "http://127.0.0.1:8481/cover.ashx?id=12",
        "http://127.0.0.1:8481/cover.ashx?id=12&x=a?b",
        "https://covers.example.org/c/d.jpg",
        "https://covers.example.org",
        "https://covers.example.org/",
        "https://covers.example.org?id=1",
        "https://covers.example.org/p?",
        "https://covers.example.org/p#frag",
        "https://covers.example.org/p?q#frag",
        "https://covers.example.org//double/slash",
        "https://covers.example.org/./a/../b",
        "https://covers.example.org/a%20b?c=%7e",
        "https://covers.example.org/a%zz",
        "HTTP://Covers.Example.ORG:443/Upper?Case=1",
        "http://user:secret@example.org/p?q=1",
        "http://@example.org/p",
        "http://example.org:/p",
        "http://example.org:99999/p",
        "http://example.org:8o/p",
        "http://[::1]:8080/p?q=1",
        "http://[::1/p",
        "http://exa mple.org/p",
        "http://exa_mple.org/p",
        "http://xn--bcher-kva.example/p",
        "http://bücher.example/p",
        "http:///p",
        "file:///tmp/cover.png",
        "file://host/share/x",
        "mailto:someone@example.org",
        "urn:isbn:9789023466345",
        "//example.org/p",
        "/relative/path?q=1",
        "relative",
        "1http://example.org/p",
        "ht~tp://example.org/p",
        "http:/example.org/p",
        "http:example.org",
        " http://example.org/p",
        "http://example.org/p ",
    };
    for (const char *text : texts)
        QTest::newRow(text) << QString::fromUtf8(text);
    // Every printable ASCII character and a few others in the path and in
    // the query of a URL whose origin is cached.
    QString characters;
    for (char16_t c = 0x20; c < 0x7f; ++c)
        characters += QChar(c);
    characters += QStringLiteral("\u00e9\u00a0\t\u4e66");
    for (const QChar c : characters) {
        const QString shown = QString::number(c.unicode(), 16);
        QTest::addRow("path char %s", qPrintable(shown))
            << QStringLiteral("http://127.0.0.1:8481/a") + c + QStringLiteral("b");
        QTest::addRow("query char %s", qPrintable(shown))
            << QStringLiteral("http://127.0.0.1:8481/p?a=") + c + QStringLiteral("b");
        QTest::addRow("authority char %s", qPrintable(shown))
            << QStringLiteral("http://ex") + c + QStringLiteral("ample.org/p");
    }
}

void TestMapper::urlReadingMatchesFullParse()
{
    QFETCH(QString, text);
    const QUrl expected(text, QUrl::StrictMode);
    // The second read finds the origin in the cache.
    for (int read = 0; read < 2; ++read) {
        const QUrl url = TBXJSONMapper::urlFromText(text);
        QCOMPARE(url.isValid(), expected.isValid());
        if (!expected.isValid())
            continue;
        QCOMPARE(url, expected);
        QCOMPARE(url.toString(QUrl::FullyEncoded), expected.toString(QUrl::FullyEncoded));
        QCOMPARE(url.toString(), expected.toString());
        QCOMPARE(url.hasQuery(), expected.hasQuery());
        QCOMPARE(url.host(), expected.host());
        QCOMPARE(url.port(), expected.port());
    }
}

// A URL that begins with the scheme, authority and path of one read before
// is read from there on only; whatever follows, the result must still be the
// URL that parsing the whole text strictly gives.
void TestMapper::urlReadingAfterASeenBeginning_data()
{
    QTest::addColumn<QString>("text");
    const QStringList rests = {
        "",         "?",
        "?id=2",    "?a?b",
        "??",       "?id=2&x=y",
        "#f",       "?q#f",
        "?a%20b",   "?a%zz",
        "?a b",     QStringLiteral("?\t"),
        "?[1]",     QStringLiteral("?caf\u00e9"),
        "x",        "/x",
        "/x?id=2",  "?id=2/../x",
        ":80",      "/",
        "%2F?id=2",
    };
    for (const QString &rest : rests)
        QTest::newRow(qPrintable(rest)) << QStringLiteral("https://covers.example.org/c/p") + rest;
}

void TestMapper::urlReadingAfterASeenBeginning()
{
    QFETCH(QString, text);
    const QUrl seen
        = TBXJSONMapper::urlFromText(QStringLiteral("https://covers.example.org/c/p?id=1"));
    QCOMPARE(seen.query(), QStringLiteral("id=1"));
    const QUrl expected(text, QUrl::StrictMode);
    // Read alone, and read from a parsed row, where an ASCII text is read in
    // place; an unusable URL leaves the field empty.
    QJsonObject row = baseObject();
    row.insert("link", text);
    TBXError error;
    const auto sample
        = mapSample(QJsonDocument::fromJson(QJsonDocument(row).toJson()).object(), error);
    QVERIFY2(sample, qPrintable(error.description()));
    for (const QUrl &url : {TBXJSONMapper::urlFromText(text), sample->link}) {
        QCOMPARE(url.isValid(), expected.isValid());
        if (!expected.isValid())
            continue;
        QCOMPARE(url, expected);
        QCOMPARE(url.toString(QUrl::FullyEncoded), expected.toString(QUrl::FullyEncoded));
        QCOMPARE(url.hasQuery(), expected.hasQuery());
        QCOMPARE(url.hasFragment(), expected.hasFragment());
        QCOMPARE(url.path(), expected.path());
    }
}

void TestMapper::wrongTypes_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("text from object") << "txt" << QByteArray("{}");
    QTest::newRow("text from array") << "txt" << QByteArray("[]");
    QTest::newRow("text from boolean") << "txt" << QByteArray("true");
    QTest::newRow("number from boolean") << "number" << QByteArray("true");
    QTest::newRow("number from object") << "number" << QByteArray("{}");
    QTest::newRow("boolean from array") << "flag" << QByteArray("[]");
    QTest::newRow("url from number") << "link" << QByteArray("5");
    QTest::newRow("date from number") << "day" << QByteArray("20150630");
    QTest::newRow("record from string") << "leaf" << QByteArray(R"("x")");
    QTest::newRow("list from string") << "eager" << QByteArray(R"("x")");
    QTest::newRow("lazy list from object") << "lazy" << QByteArray("{}");
    QTest::newRow("eager element not an object") << "eager" << QByteArray("[1]");
}

void TestMapper::wrongTypes()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, json);
    QJsonObject object = baseObject();
    object.insert(key, QJsonDocument::fromJson("[" + json + "]").array().at(0));
    TBXError error;
    QVERIFY(!mapSample(object, error));
    QCOMPARE(error.code(), TBXError::Code::TypeMismatch);
    QCOMPARE(error.description(),
             QStringLiteral("Invalid JSON data. The JSON type mismatches the expected type. "
                            "Check the error user information."));
}

void TestMapper::keyMapAndIgnoredFields()
{
    QJsonObject object = baseObject();
    object.insert("text", "not me"); // the field's own name is not its key
    object.insert("internal", "never read");
    TBXError error;
    auto sample = mapSample(object, error);
    QVERIFY(sample);
    QCOMPARE(sample->text, QStringLiteral("hello"));
    QVERIFY(sample->internal.isNull());

    sample->internal = "set";
    const QJsonObject written = sample->toJSONObject();
    QCOMPARE(written.value("txt").toString(), QStringLiteral("hello"));
    QVERIFY(!written.contains("text"));
    QVERIFY(!written.contains("internal"));
}

void TestMapper::unknownKeysAreIgnored()
{
    QJsonObject object = baseObject();
    object.insert("Number", "case matters");
    object.insert("whatever", QJsonArray{1, 2});
    TBXError error;
    auto sample = mapSample(object, error);
    QVERIFY(sample);
    QCOMPARE(sample->number, 1.5);
}

void TestMapper::derivedTypeInheritsSchema()
{
    QJsonObject object = baseObject();
    TBXError error;
    QVERIFY(!TBXJSONMapper::modelOfClass<DerivedSample>(object, error));
    QCOMPARE(error.code(), TBXError::Code::MissingKey);

    object.insert("extra", "more");
    auto derived = TBXJSONMapper::modelOfClass<DerivedSample>(object, error);
    QVERIFY(derived);
    QCOMPARE(derived->text, QStringLiteral("hello")); // base field through the base key map
    QCOMPARE(derived->extra, QStringLiteral("more"));
}

void TestMapper::nestedRecordFailureFailsWhole()
{
    QJsonObject object = baseObject();
    object.insert("leaf", QJsonObject{{"name", QJsonValue::Null}});
    TBXError error;
    QVERIFY(!mapSample(object, error));
    QCOMPARE(error.description(),
             QStringLiteral("Invalid JSON data: Value of required model key name is null"));
}

void TestMapper::eagerListFailsOnOneBadElement()
{
    QJsonObject object = baseObject();
    object.insert("eager", QJsonArray{QJsonObject{{"name", "a"}}, QJsonObject{{"weight", 1}}});
    TBXError error;
    QVERIFY(!mapSample(object, error));
    QCOMPARE(error.code(), TBXError::Code::MissingKey);

    object.insert("eager", QJsonArray{QJsonObject{{"name", "a"}}, QJsonObject{{"name", "b"}}});
    auto sample = mapSample(object, error);
    QVERIFY(sample);
    QCOMPARE(sample->eager.size(), 2);
    QCOMPARE(sample->eager.at(1)->name, QStringLiteral("b"));
}

void TestMapper::lazyListElementsMapOnDemand()
{
    QJsonObject object = baseObject();
    object.insert("lazy",
                  QJsonArray{QJsonObject{{"name", "a"}, {"weight", "2.5"}},
                             QJsonObject{{"weight", 1}}, // lacks a required key
                             42,                         // not an object
                             QJsonObject{{"name", "d"}}});
    TBXError error;
    auto sample = mapSample(object, error);
    QVERIFY2(sample, qPrintable(error.description()));
    QCOMPARE(sample->lazy.size(), 4);
    QCOMPARE(sample->lazy.at(0)->name, QStringLiteral("a"));
    QCOMPARE(sample->lazy.at(0)->weight.value(), 2.5);
    QVERIFY(!sample->lazy.at(1));
    QVERIFY(!sample->lazy.at(2));
    QVERIFY(!sample->lazy.at(3)->weight.has_value());
    QVERIFY(!sample->lazy.at(4));
    QVERIFY(!sample->lazy.at(-1));
    // A mapped element is the same object on every read; a failed one stays absent.
    QCOMPARE(sample->lazy.at(0).get(), sample->lazy.at(0).get());
    QVERIFY(!sample->lazy.at(1));
    QCOMPARE(sample->lazy.records().size(), 2);
    int seen = 0;
    for (const auto &leaf : sample->lazy)
        seen += leaf ? 1 : 0;
    QCOMPARE(seen, 2);
}

void TestMapper::textsAreCutWhereMapped_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("titleLength"); // without the ellipsis
    QTest::addColumn<int>("bodyLength");
    auto reply = [](const QByteArray &title, const QByteArray &body) {
        return "[{\"title\":\"" + title + "\",\"body\":\"" + body + "\"}]";
    };
    const QByteArray big(10 * 1024 * 1024, 'x');
    QTest::newRow("short texts kept") << reply("Kees", "Een boek.") << 4 << 9;
    QTest::newRow("at the limits kept")
        << reply(QByteArray(4000, 't'), QByteArray(100000, 'b')) << 4000 << 100000;
    QTest::newRow("10 MB ASCII cut") << reply(big, big) << 4000 << 100000;
    // "é" is not ASCII: the texts are read the other way.
    const QByteArray accented = QByteArray(5000, 'e') + "\u00e9";
    QTest::newRow("non-ASCII cut") << reply(accented, accented) << 4000 << 5001;
    // A pair of UTF-16 halves is never split.
    const QByteArray pairs = QByteArray(3999, 'a') + "\\ud83d\\ude00\\ud83d\\ude00";
    QTest::newRow("surrogate pair at the cut") << reply(pairs, "b") << 3999 << 1;
}

void TestMapper::textsAreCutWhereMapped()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, titleLength);
    QFETCH(int, bodyLength);
    const QJsonArray rows = QJsonDocument::fromJson(reply).array();
    const TBXLazyList<Texts> list(rows);
    const auto row = list.at(0);
    QVERIFY(row);
    auto check = [](const QString &text, int length, qsizetype limit) {
        const bool cut = length >= limit - 1 && text.size() > length;
        return text.size() == length + (cut ? 1 : 0) && (!cut || text.endsWith(QChar(0x2026)));
    };
    QVERIFY2(check(row->title, titleLength, TBXJSONMapper::kMaximumTextLength),
             QByteArray::number(row->title.size()));
    QVERIFY2(check(row->body, bodyLength, TBXJSONMapper::kMaximumLongTextLength),
             QByteArray::number(row->body.size()));
    // A record read from a value cuts the same way.
    TBXError error;
    const auto mapped = TBXJSONMapper::modelOfClass<Texts>(rows.at(0).toObject(), error);
    QVERIFY(mapped);
    QCOMPARE(mapped->title, row->title);
    QCOMPARE(mapped->body, row->body);
}

void TestMapper::listsKeepABoundedNumberOfRows()
{
    QJsonArray rows;
    for (int i = 0; i < 100000; ++i)
        rows.append(QJsonObject{{"title", QString::number(i)}, {"body", ""}});
    TBXError error;
    const auto list = TBXJSONMapper::modelOfClass<TextsList>(
        QJsonObject{{"lazy", rows}, {"eager", rows}}, error);
    QVERIFY(list);
    QCOMPARE(list->lazy.size(), kTBXMaximumListRows);
    QCOMPARE(list->lazy.omittedCount(), 100000 - kTBXMaximumListRows);
    QCOMPARE(list->lazy.at(kTBXMaximumListRows - 1)->title,
             QString::number(kTBXMaximumListRows - 1));
    QVERIFY(!list->lazy.at(kTBXMaximumListRows));
    QCOMPARE(list->eager.size(), kTBXMaximumListRows);
    // A short list is whole.
    const TBXLazyList<Texts> few(QJsonArray{QJsonObject{{"title", "a"}, {"body", ""}}});
    QCOMPARE(few.size(), 1);
    QCOMPARE(few.omittedCount(), 0);
}

void TestMapper::lazyListIsSafeAcrossThreads()
{
    QJsonArray array;
    for (int i = 0; i < 2000; ++i)
        array.append(QJsonObject{{"name", QString::number(i)}});
    const TBXLazyList<Leaf> list(array);
    auto readAll = [list] {
        qsizetype total = 0;
        for (qsizetype i = 0; i < list.size(); ++i)
            total += list.at(i) ? 1 : 0;
        return total;
    };
    auto a = QtConcurrent::run(readAll);
    auto b = QtConcurrent::run(readAll);
    QCOMPARE(readAll(), 2000);
    QCOMPARE(a.result(), 2000);
    QCOMPARE(b.result(), 2000);
}

// Reading a parsed list in order loads the rows ahead of the one being
// mapped; rows that are empty, not objects or very long are read as usual.
void TestMapper::lazyListReadsOddParsedRowsInOrder()
{
    const QByteArray longName(20000, 'x');
    const QJsonArray rows = QJsonDocument::fromJson(R"([{"name":"a"},{},[],null,7,"text",)"
                                                    R"({"name":")"
                                                    + longName + R"("},{"name":"z","weight":2}])")
                                .array();
    QCOMPARE(rows.size(), 8);
    const TBXLazyList<Leaf> list(rows);
    QStringList names;
    for (qsizetype i = 0; i < list.size(); ++i)
        names << (list.at(i) ? list.at(i)->name.left(3) : QStringLiteral("-"));
    QCOMPARE(names, QStringList({"a", "-", "-", "-", "-", "-", "xxx", "z"}));
    QCOMPARE(list.at(6)->name.size(), longName.size());
    QCOMPARE(list.at(7)->weight.value(), 2.0);
}

// Each field remembers where its key stood in the last row; a row laid out
// differently must still map by its own keys.
void TestMapper::rowsOfDifferentLayouts_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("expectedName");  // null: the second row does not map
    QTest::addColumn<double>("expectedWeight"); // negative: no weight

    const QByteArray both = R"({"name":"a","weight":1})";
    QTest::newRow("same layout") << both << QByteArray(R"({"name":"b","weight":2})") << "b" << 2.0;
    QTest::newRow("required key renamed in its place")
        << both << QByteArray(R"({"namf":"b","weight":2})") << QString() << 0.0;
    QTest::newRow("optional key renamed in its place")
        << both << QByteArray(R"({"name":"b","weighs":2})") << "b" << -1.0;
    QTest::newRow("optional key longer in its place")
        << both << QByteArray(R"({"name":"b","weightx":2})") << "b" << -1.0;
    QTest::newRow("key before shifts the others")
        << both << QByteArray(R"({"aaa":0,"name":"b","weight":2})") << "b" << 2.0;
    QTest::newRow("key between shifts the last")
        << both << QByteArray(R"({"name":"b","nb":0,"weight":2})") << "b" << 2.0;
    QTest::newRow("fewer keys than before") << both << QByteArray(R"({"name":"b"})") << "b" << -1.0;
    QTest::newRow("key where another stood")
        << QByteArray(R"({"aaa":0,"name":"a","weight":1})")
        << QByteArray(R"({"name":"b","weight":2})") << "b" << 2.0;
    QTest::newRow("optional key back after a row without it")
        << QByteArray(R"({"name":"a"})") << QByteArray(R"({"name":"b","nb":0,"weight":3})") << "b"
        << 3.0;
    QTest::newRow("only unknown keys")
        << both << QByteArray(R"({"Name":"b","Weight":2})") << QString() << 0.0;
}

void TestMapper::rowsOfDifferentLayouts()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QString, expectedName);
    QFETCH(double, expectedWeight);

    const QJsonArray rows = QJsonDocument::fromJson("[" + first + "," + second + "]").array();
    QCOMPARE(rows.size(), 2);
    // Through a list, row after row, and a record alone after the first.
    const TBXLazyList<Leaf> list(rows);
    QVERIFY(list.at(0));
    TBXError error;
    QVERIFY(TBXJSONMapper::modelOfClass<Leaf>(rows.at(0).toObject(), error));
    const auto alone = TBXJSONMapper::modelOfClass<Leaf>(rows.at(1).toObject(), error);
    for (const auto &leaf : {list.at(1), alone}) {
        if (expectedName.isNull()) {
            QVERIFY(!leaf);
            continue;
        }
        QVERIFY(leaf);
        QCOMPARE(leaf->name, expectedName);
        if (expectedWeight < 0)
            QVERIFY(!leaf->weight.has_value());
        else
            QCOMPARE(leaf->weight.value(), expectedWeight);
    }
    if (expectedName.isNull())
        QCOMPARE(error.code(), TBXError::Code::MissingKey);
}

void TestMapper::keyThatIsNotASCII()
{
    const QJsonArray rows
        = QJsonDocument::fromJson(R"([{"a":1,"größe":"XL"},{"a":2,"größe":"M"},{"größe":"S"}])")
              .array();
    const TBXLazyList<Accented> list(rows);
    QCOMPARE(list.size(), 3);
    for (const auto &[index, expected] : {std::pair{0, "XL"}, {1, "M"}, {2, "S"}}) {
        QVERIFY(list.at(index));
        QCOMPARE(list.at(index)->size, QString::fromLatin1(expected));
    }
}

// The parsed storage read in place: keys compared and ASCII texts seen where
// the parser put them. Without Qt's private headers nothing is read in place
// and the answers come through the public classes.
void TestMapper::storageReadInPlace_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("keyAtOne");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("asciiText"); // null: not an ASCII text
    // Whether the parser keeps the text as ASCII bytes, so that it is seen in
    // place (an escaped text may be kept otherwise: then it is read as usual).
    QTest::addColumn<bool>("keptAsASCII");
    QTest::newRow("text") << QByteArray(R"({"a":0,"b":"abc"})") << "b" << true << "abc" << true;
    QTest::newRow("other key") << QByteArray(R"({"a":0,"b":"abc"})") << "c" << false << "abc"
                               << true;
    QTest::newRow("longer key") << QByteArray(R"({"a":0,"bb":"abc"})") << "b" << false << "abc"
                                << true;
    QTest::newRow("shorter key") << QByteArray(R"({"a":0,"b":"abc"})") << "bb" << false << "abc"
                                 << true;
    QTest::newRow("empty text") << QByteArray(R"({"a":0,"b":""})") << "b" << true << "" << true;
    QTest::newRow("text not ASCII")
        << QByteArray(R"({"a":0,"b":"café"})") << "b" << true << QString() << false;
    QTest::newRow("escaped text") << QByteArray(R"({"a":0,"b":"a\"b\u0041"})") << "b" << true
                                  << "a\"bA" << false;
    QTest::newRow("number") << QByteArray(R"({"a":0,"b":12})") << "b" << true << QString() << false;
    QTest::newRow("null") << QByteArray(R"({"a":0,"b":null})") << "b" << true << QString() << false;
    QTest::newRow("object") << QByteArray(R"({"a":0,"b":{"c":"d"}})") << "b" << true << QString()
                            << false;
    QTest::newRow("only one key") << QByteArray(R"({"b":"x"})") << "b" << false << QString()
                                  << false;
}

void TestMapper::storageReadInPlace()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, keyAtOne);
    QFETCH(bool, found);
    QFETCH(QString, asciiText);
    QFETCH(bool, keptAsASCII);
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    QVERIFY(!object.isEmpty());
    const QByteArray key = keyAtOne.toLatin1();
    const TBXJSONStorage storage(object);
    QCOMPARE(storage.hasKeyAt(1, QLatin1StringView(key), QCborValue(QLatin1StringView(key))),
             found);
    QVERIFY(!storage.hasKeyAt(-1, QLatin1StringView(key), QCborValue(QLatin1StringView(key))));
    QVERIFY(!storage.hasKeyAt(2, QLatin1StringView(key), QCborValue(QLatin1StringView(key))));
    if (object.size() < 2)
        return;
    const auto text = TBXJSONStorage::asciiText(*(object.constBegin() + 1));
    if (asciiText.isNull() || !TBXJSONStorage::readsInPlace()) {
        QVERIFY(!text);
        return;
    }
    if (keptAsASCII)
        QVERIFY(text);
    if (text) {
        QCOMPARE(QString(*text), asciiText);
        QVERIFY(!text->isNull());
    }
}

// Texts that repeat from row to row are shared between the records, which
// must not change what any record reads: rows that repeat, alternate, change
// every time, are not ASCII, are empty or are numbers.
void TestMapper::repeatedTextsAcrossRows()
{
    QJsonArray rows;
    QStringList expected;
    const auto add = [&](const QJsonValue &name, const QString &read) {
        rows.append(QJsonObject{{"kind", name}});
        expected.append(read);
    };
    for (int i = 0; i < 40; ++i) // changes every time, long enough to stop comparing
        add(QStringLiteral("title %1").arg(i), QStringLiteral("title %1").arg(i));
    for (int i = 0; i < 200; ++i) // then repeats
        add(QStringLiteral("Boek"), QStringLiteral("Boek"));
    for (int i = 0; i < 30; ++i) // repeats, with other values between
        add(i % 3 ? QStringLiteral("Roman") : QStringLiteral("Strip"),
            i % 3 ? QStringLiteral("Roman") : QStringLiteral("Strip"));
    add(QStringLiteral("Boe"), QStringLiteral("Boe"));
    add(QStringLiteral("Boekx"), QStringLiteral("Boekx"));
    add(QStringLiteral("boek"), QStringLiteral("boek"));
    add(QString::fromUtf8("Boëk"), QString::fromUtf8("Boëk"));
    add(QString(), QString(""));
    add(QString(""), QString(""));
    add(12, QStringLiteral("12"));
    add(QStringLiteral("12"), QStringLiteral("12"));
    add(QStringLiteral("a text longer than thirty-two characters"),
        QStringLiteral("a text longer than thirty-two characters"));
    add(QStringLiteral("a text longer than thirty-two characters"),
        QStringLiteral("a text longer than thirty-two characters"));

    // Through the parser, as a reply arrives, and twice, as a second reply.
    const QJsonArray parsed = QJsonDocument::fromJson(QJsonDocument(rows).toJson()).array();
    for (int reply = 0; reply < 2; ++reply) {
        const TBXLazyList<ShelfRow> list(parsed);
        const QList<std::shared_ptr<ShelfRow>> leaves = list.records();
        QCOMPARE(leaves.size(), expected.size());
        for (qsizetype i = 0; i < leaves.size(); ++i) {
            QCOMPARE(leaves.at(i)->kind, expected.at(i));
            QVERIFY(!leaves.at(i)->kind.isNull());
        }
        // A shared text is still each record's own.
        if (TBXJSONStorage::readsInPlace())
            QCOMPARE(leaves.at(230)->kind.constData(), leaves.at(220)->kind.constData());
        leaves.at(225)->kind.append(u'!');
        QCOMPARE(leaves.at(224)->kind, QStringLiteral("Boek"));
        QCOMPARE(leaves.at(226)->kind, QStringLiteral("Boek"));
    }
}

void TestMapper::wireDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expectedUTC"); // empty: no date
    // Midnight at the start of the day in CET: 23:00 UTC in winter, 22:00 in summer.
    QTest::newRow("summer") << "2015-06-30"
                            << "2015-06-29T22:00:00Z";
    QTest::newRow("winter") << "2015-01-15"
                            << "2015-01-14T23:00:00Z";
    QTest::newRow("day of change to summer time") << "2021-03-28"
                                                  << "2021-03-27T23:00:00Z";
    QTest::newRow("day after change to summer time") << "2021-03-29"
                                                     << "2021-03-28T22:00:00Z";
    QTest::newRow("day of change to winter time") << "2021-10-31"
                                                  << "2021-10-30T22:00:00Z";
    QTest::newRow("day after change to winter time") << "2021-11-01"
                                                     << "2021-10-31T23:00:00Z";
    QTest::newRow("day first") << "30-06-2015"
                               << "";
    QTest::newRow("impossible day") << "2015-02-30"
                                    << "";
    QTest::newRow("with time") << "2015-06-30T10:00:00"
                               << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("words") << "tomorrow"
                           << "";
}

void TestMapper::wireDates()
{
    QFETCH(QString, text);
    QFETCH(QString, expectedUTC);
    QJsonObject object = baseObject();
    object.insert("day", text);
    TBXError error;
    auto sample = mapSample(object, error);
    // A text that does not fit leaves the required date empty without failing.
    QVERIFY2(sample, qPrintable(error.description()));
    if (expectedUTC.isEmpty()) {
        QVERIFY(!sample->day.isValid());
    } else {
        QCOMPARE(sample->day.toUTC().toString(Qt::ISODate), expectedUTC);
        QCOMPARE(sample->toJSONObject().value("day").toString(), text);
    }
}

void TestMapper::wireDateWritesCalendarDayInCET_data()
{
    QTest::addColumn<QString>("instantUTC");
    QTest::addColumn<QString>("expected");
    QTest::newRow("late evening UTC in summer is the next day in CET") << "2015-06-29T22:30:00Z"
                                                                       << "2015-06-30";
    QTest::newRow("just before CET midnight in winter") << "2015-01-14T22:59:59Z"
                                                        << "2015-01-14";
    QTest::newRow("CET midnight in winter") << "2015-01-14T23:00:00Z"
                                            << "2015-01-15";
}

void TestMapper::wireDateWritesCalendarDayInCET()
{
    QFETCH(QString, instantUTC);
    QFETCH(QString, expected);
    const QDateTime instant = QDateTime::fromString(instantUTC, Qt::ISODate);
    QCOMPARE(TBXDateFormatter::wireDateFormatter().stringFromDate(instant), expected);
}

void TestMapper::writesCompactJSON()
{
    TBXError error;
    QJsonObject object = baseObject();
    object.insert("leaf", QJsonObject{{"name", "l"}});
    auto sample = mapSample(object, error);
    QVERIFY(sample);
    sample->number = 320.0;
    const QByteArray data = sample->toJSONData();
    QVERIFY(!data.contains(' '));
    QVERIFY(!data.contains('\n'));
    const QJsonObject back = parse(data);
    QCOMPARE(back.value("number").toDouble(), 320.0);
    QCOMPARE(back.value("day").toString(), QStringLiteral("2015-06-30"));
    QCOMPARE(back.value("link").toString(), QStringLiteral("http://example.org/a?b=c"));
    QCOMPARE(back.value("leaf").toObject().value("name").toString(), QStringLiteral("l"));
    // An absent optional value is left out; an absent required one is null.
    QVERIFY(!back.contains("note"));
    QVERIFY(!back.value("leaf").toObject().contains("weight"));
    sample->text = QString();
    QVERIFY(sample->toJSONObject().value("txt").isNull());
    QVERIFY(sample->toJSONObject().contains("txt"));
}

void TestMapper::listWrapping_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("items"); // -1: error expected
    QTest::newRow("bare array of two") << QByteArray(R"([{"name":"a"},{"name":"b"}])") << 2;
    QTest::newRow("empty array") << QByteArray("[]") << 0;
    QTest::newRow("object with items") << QByteArray(R"({"items":[{"name":"a"}]})") << 1;
    QTest::newRow("space before array") << QByteArray(R"( [{"name":"a"}])") << -1;
    QTest::newRow("newline before array") << QByteArray("\n[]") << -1;
}

void TestMapper::listWrapping()
{
    QFETCH(QByteArray, body);
    QFETCH(int, items);
    TBXError error;
    const QJsonObject object = TBXHTTPClient::parseBody(body, error);
    if (items < 0) {
        QCOMPARE(error.code(), TBXError::Code::InvalidData);
        QVERIFY(!error.description().isEmpty());
        return;
    }
    QVERIFY(error.isNull());
    QCOMPARE(object.value("items").toArray().size(), items);
    QCOMPARE(TBXHTTPClient::wrapList("[1]"), QByteArray(R"({"items":[1]})"));
}

void TestMapper::parseErrors_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("code");
    QTest::newRow("not JSON") << QByteArray("<html>oops</html>") << int(TBXError::Code::JSONSyntax);
    QTest::newRow("truncated") << QByteArray(R"({"a":)") << int(TBXError::Code::JSONSyntax);
    // The reader accepts only an object or an array at the top.
    QTest::newRow("string root") << QByteArray(R"("text")") << int(TBXError::Code::JSONSyntax);
    QTest::newRow("number root") << QByteArray("5") << int(TBXError::Code::JSONSyntax);
}

void TestMapper::parseErrors()
{
    QFETCH(QByteArray, body);
    QFETCH(int, code);
    TBXError error;
    TBXHTTPClient::parseBody(body, error);
    QCOMPARE(int(error.code()), code);
    QVERIFY(!error.description().isEmpty());
}

QTEST_GUILESS_MAIN(TestMapper)
#include "tst_mapper.moc"
