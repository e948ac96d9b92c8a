// Boundary values of the numbers a server reply can carry: each conversion
// saturates or rounds as documented, without undefined behaviour (this
// runs under UBSan in CI) and without a wrong result at the edges.
#include <QTest>

#include <QJsonDocument>

#include <cmath>
#include <limits>

#include "TBXActionResponse.h"
#include "TBXElement.h"
#include "TBXJSONMapper.h"
#include "TBXSearchResult.h"

// Checks how server text and numbers become C++ values: the leading integer and double that
// TBXJSONMapper reads, the rounding in TBXElement::averageStars, and two whole replies mapped into
// models. The three conversions are data driven: Qt Test runs the slot ending in _data first, then
// the slot of the same name once per row. The last test has no table and reaches the limits
// through the fields of a mapped model. The tests share no state, so a row can be added anywhere.
class TestBoundaries : public QObject
{
    Q_OBJECT
private slots:
    void leadingInteger_data();
    void leadingInteger();
    void leadingDouble_data();
    void leadingDouble();
    void averageStars_data();
    void averageStars();
    void hostileRepliesMap();
};

void TestBoundaries::leadingInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("expected");
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    QTest::newRow("max") << "9223372036854775807" << max;
    QTest::newRow("max + 1") << "9223372036854775808" << max;
    QTest::newRow("max + 2") << "9223372036854775809" << max;
    // Ten below the limit: its last digit is the limit's own 7, but the digits before it are one
    // less than max / 10. An overflow check that looked at the last digit alone would saturate
    // here.
    QTest::newRow("limit then 7") << "9223372036854775797" << qint64(9223372036854775797LL);
    QTest::newRow("one digit more") << "92233720368547758070" << max;
    QTest::newRow("far over") << "99999999999999999999999999" << max;
    // The magnitude is one more than the maximum, so it does not fit a positive qint64 that is
    // negated afterwards.
    QTest::newRow("min") << "-9223372036854775808" << min;
    QTest::newRow("min - 1") << "-9223372036854775809" << min;
    QTest::newRow("max, text after") << "9223372036854775807abc" << max;
    QTest::newRow("plus sign") << "+42" << qint64(42);
    QTest::newRow("spaces") << "  \t7" << qint64(7);
    QTest::newRow("no digits") << "abc" << qint64(0);
    QTest::newRow("sign only") << "-" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
}

void TestBoundaries::leadingInteger()
{
    QFETCH(QString, text);
    QFETCH(qint64, expected);
    QCOMPARE(TBXJSONMapper::leadingInteger(text), expected);
}

void TestBoundaries::leadingDouble_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    constexpr double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("too small") << "1e-400" << 0.0;
    QTest::newRow("too small, negative") << "-1e-400" << -0.0;
    // 1e-7 times 1e-320 is 1e-327, below the smallest subnormal double, so the result is zero.
    QTest::newRow("too small, fraction") << "0.0000001e-320" << 0.0;
    QTest::newRow("too large") << "1e400" << inf;
    QTest::newRow("too large, negative") << "-1e400" << -inf;
    // Four hundred nines are about 1e400, and e-10 brings that to about 1e390, still far over the
    // largest double.
    QTest::newRow("many digits, small exponent")
        << QString(QString(400, u'9') + QStringLiteral("e-10")) << inf;
    QTest::newRow("huge exponent") << "1e99999999999999999999" << inf;
    QTest::newRow("huge negative exponent") << "1e-99999999999999999999" << 0.0;
    QTest::newRow("zero with huge exponent") << "0e99999" << 0.0;
    QTest::newRow("largest") << "1.7976931348623157e308" << std::numeric_limits<double>::max();
    QTest::newRow("smallest normal")
        << "2.2250738585072014e-308" << std::numeric_limits<double>::min();
    QTest::newRow("plain") << "142.5" << 142.5;
    QTest::newRow("text after") << "3.5 stars" << 3.5;
    QTest::newRow("no digits") << "e5" << 0.0;
}

void TestBoundaries::leadingDouble()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    const double value = TBXJSONMapper::leadingDouble(text);
    QCOMPARE(value, expected);
    // QCOMPARE takes 0.0 and -0.0 as equal, so the sign is compared separately: "-1e-400" has to
    // give -0.0.
    QCOMPARE(std::signbit(value), std::signbit(expected));
}

void TestBoundaries::averageStars_data()
{
    QTest::addColumn<quint32>("sum");
    QTest::addColumn<quint32>("count");
    QTest::addColumn<quint32>("expected");
    constexpr quint32 max = std::numeric_limits<quint32>::max();
    QTest::newRow("no ratings") << 5u << 0u << 0u;
    QTest::newRow("half rounds up") << 7u << 2u << 4u;
    QTest::newRow("max sum, one rating") << max << 1u << max;
    QTest::newRow("just under 2^32 as float") << 4294967040u << 1u << 4294967040u;
    QTest::newRow("max over max") << max << max << 1u;
    // The exact half is 2147483647.5 and rounds up. Adding half the count to the sum in 32 bits
    // would wrap to 0 instead.
    QTest::newRow("max sum, two ratings") << max << 2u << 2147483648u;
}

void TestBoundaries::averageStars()
{
    QFETCH(quint32, sum);
    QFETCH(quint32, count);
    QFETCH(quint32, expected);
    QCOMPARE(TBXElement::averageStars(sum, count), expected);
}

void TestBoundaries::hostileRepliesMap()
{
    // The two replies that reached undefined behaviour before.
    TBXError error;
    const auto action = TBXJSONMapper::modelOfClass<TBXActionResponse>(
        QJsonDocument::fromJson(R"({"msg":"","msg_en":"","success":"9223372036854775808"})")
            .object(),
        error);
    QVERIFY2(action, qPrintable(error.description()));
    QVERIFY(action->success());

    const auto hit = TBXJSONMapper::modelOfClass<TBXSearchResult>(
        QJsonDocument::fromJson(
            R"({"title":"T","author":"A","cover_url":"","bookid":"1","category":"c","material":"m","stars":5e9,"num_ratings":1})")
            .object(),
        error);
    QVERIFY2(hit, qPrintable(error.description()));
    // 5e9 is over 4294967295 and saturates; cut to 32 bits it would read 705032704.
    QCOMPARE(hit->stars(), std::numeric_limits<quint32>::max());
}

QTEST_GUILESS_MAIN(TestBoundaries)
#include "tst_boundaries.moc"
