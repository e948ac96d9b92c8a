// bench-libs: tbx_platform_core Qt6::Core
// Mapping cost against parsing cost: a bare-array reply of 20,000
// catalogue-like list rows (about 7 MB). Reports the median over several runs,
// after an untimed one, of (a) parsing the text alone and (b) list wrapping, parsing and mapping
// every element of the on-demand list onto its record, and the ratio b / a.
// With --callgrind it counts the instructions of one run of (a) and of (b)
// under valgrind instead, a figure that a busy machine does not disturb.

#include "TBXHTTPClient.h"
#include "TBXJSONMapper.h"
#include "TBXJSONSchema.h"
#include "TBXLazyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_HAS_CALLGRIND 1
#endif

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

// A list row as the catalogue sends it: identifiers, title, author, cover,
// ratings, availability, a due date and a summary.
class Row : public TBXJSONModel
{
    TBX_RECORD(Row)
public:
    QString bookid;
    QString itemid;
    QString title;
    QString author;
    QUrl cover_url;
    double stars = 0;
    int numratings = 0;
    bool available = false;
    QDateTime duedate;
    QString material;
    QString genre;
    QString summary;
};

const TBXJSONSchema &Row::staticSchema()
{
    static const TBXJSONSchema schema
        = TBXJSONSchema()
              .field("bookid", &Row::bookid, TBXFieldOption::Index)
              .field("itemid", &Row::itemid, TBXFieldOption::Optional)
              .field("title", &Row::title)
              .field("author", &Row::author)
              .field("cover_url", &Row::cover_url)
              .field("stars", &Row::stars)
              .field("numratings", &Row::numratings)
              .field("available", &Row::available)
              .field("duedate", &Row::duedate, TBXFieldOption::Optional)
              .field("material", &Row::material)
              .field("genre", &Row::genre)
              .field("summary", &Row::summary);
    return schema;
}

} // namespace

// The bench maps every row of its list, as many as BENCH_ROWS asks for.
template<>
inline constexpr qsizetype tbxMaximumListRows<Row> = std::numeric_limits<qsizetype>::max();

namespace {

class RowList : public TBXJSONModel
{
    TBX_RECORD(RowList)
public:
    TBXLazyList<Row> items;
};

const TBXJSONSchema &RowList::staticSchema()
{
    static const TBXJSONSchema schema = TBXJSONSchema().field("items", &RowList::items);
    return schema;
}

QByteArray makeReply(int rows)
{
    QRandomGenerator rng(42);
    const char *titles[] = {"De avonden",
                            "Max Havelaar",
                            "Pride and Prejudice",
                            "Moby-Dick; or, The Whale",
                            "Le Comte de Monte-Cristo",
                            "Nooit meer slapen",
                            "Het achterhuis"};
    const char *authors[] = {"Reve, Gerard",
                             "Multatuli",
                             "Austen, Jane",
                             "Melville, Herman",
                             "Dumas, Alexandre",
                             "Hermans, Willem Frederik",
                             "Berg, Piet van der"};
    QByteArray out = "[";
    for (int i = 0; i < rows; ++i) {
        if (i)
            out += ',';
        const int t = int(rng.bounded(7));
        out += "{\"bookid\":\"" + QByteArray::number(100000 + i) + "\",\"itemid\":\""
               + QByteArray::number(500000 + i) + "\",\"title\":\"" + titles[t] + " "
               + QByteArray::number(i) + "\",\"author\":\"" + authors[t]
               + "\",\"cover_url\":\"http://127.0.0.1:8481/cover.ashx?id=" + QByteArray::number(i)
               + "\",\"stars\":" + QByteArray::number(rng.bounded(50) / 10.0)
               + ",\"numratings\":" + QByteArray::number(rng.bounded(300))
               + ",\"available\":" + (rng.bounded(2) ? "true" : "\"0\"") + ",\"duedate\":\"2026-12-"
               + QByteArray::number(10 + rng.bounded(18))
               + "\",\"material\":\"Boek\",\"genre\":\"Roman\","
               + "\"summary\":\"Een verhaal over een familie in een kleine stad aan de rivier, "
                 "in heldere zinnen.\"}";
    }
    out += ']';
    return out;
}

// (a): the text parsed alone.
QJsonDocument parse(const QByteArray &reply)
{
    return QJsonDocument::fromJson(reply);
}

// (b): what a list reply costs the client: list wrapping and parsing, then
// every element of the on-demand list read, that is mapped onto its record.
// Returned whole, so that freeing it is not part of the cost.
struct Mapped
{
    QJsonObject object;
    std::shared_ptr<RowList> list;
    qsizetype rows = 0;
};

Mapped parseAndMap(const QByteArray &reply, TBXError &error, double *parsedMs = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    Mapped out;
    out.object = TBXHTTPClient::parseBody(reply, error);
    if (parsedMs)
        *parsedMs = timer.nsecsElapsed() / 1e6;
    out.list = TBXJSONMapper::modelOfClass<RowList>(out.object, error);
    for (qsizetype i = 0; out.list && i < out.list->items.size(); ++i)
        out.rows += out.list->items.at(i) ? 1 : 0;
    return out;
}

// The machine's load over the last minute, as the system reports it, or
// "unknown": times measured on a busy machine are not comparable.
QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    return file.readLine().split(' ').value(0, "unknown");
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int timeRuns(const QByteArray &reply, int rows, int runs)
{
    std::vector<double> parseMs;
    std::vector<double> mapMs;
    const QByteArray loadBefore = loadAverage();
    // One untimed round first: the first runs of a process also pay for
    // growing its heap and for loading code, which is not what is compared.
    {
        TBXError error;
        parse(reply);
        parseAndMap(reply, error);
    }
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QJsonDocument document = parse(reply);
        parseMs.push_back(timer.nsecsElapsed() / 1e6);
        if (document.array().size() != rows)
            return 1;

        timer.restart();
        TBXError error;
        double wrappedMs = 0;
        const Mapped mapped = parseAndMap(reply, error, &wrappedMs);
        mapMs.push_back(timer.nsecsElapsed() / 1e6);
        if (qEnvironmentVariableIsSet("BENCH_DETAIL"))
            std::printf("  run %d: parse %.1f ms, parse+wrap %.1f ms, total %.1f ms\n",
                        run,
                        parseMs.back(),
                        wrappedMs,
                        mapMs.back());
        if (mapped.rows != rows) {
            std::printf("mapping failed: %lld of %d (%s)\n",
                        qlonglong(mapped.rows),
                        rows,
                        qPrintable(error.description()));
            return 1;
        }
    }
    const double a = median(parseMs);
    const double b = median(mapMs);
    std::printf("parse only (a): median %.2f ms over %d runs\n", a, runs);
    std::printf("wrap + parse + map (b): median %.2f ms over %d runs\n", b, runs);
    std::printf("load average (1 min) before / after: %s / %s\n",
                loadBefore.constData(),
                loadAverage().constData());
    std::printf("mapping/parse ratio: %.2f\n", b / a);
    return 0;
}

#ifdef BENCH_HAS_CALLGRIND
// Under callgrind started with --collect-atstart=no: one warm-up run of each
// phase, then one counted run of each, each counted run written to its own
// dump ("parse", "map").
int countUnderCallgrind(const QByteArray &reply)
{
    TBXError error;
    parse(reply);
    parseAndMap(reply, error);

    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    const QJsonDocument document = parse(reply);
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT("parse");

    CALLGRIND_TOGGLE_COLLECT;
    const Mapped mapped = parseAndMap(reply, error);
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT("map");
    return document.array().size() == mapped.rows ? 0 : 1;
}

// The instructions counted in the callgrind dump taken at the given point.
qint64 countedAt(const QDir &dir, const char *point)
{
    for (const QString &name : dir.entryList(QDir::Files)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString dump = QString::fromUtf8(file.readAll());
        if (!dump.contains(QStringLiteral("Client Request: %1\n").arg(QLatin1String(point))))
            continue;
        const auto match = QRegularExpression(QStringLiteral("^totals: (\\d+)"),
                                              QRegularExpression::MultilineOption)
                               .match(dump);
        if (match.hasMatch())
            return match.captured(1).toLongLong();
    }
    return 0;
}

// Runs this program again under callgrind and prints the ratio of the two
// counts.
int countInstructions(int rows)
{
    QTemporaryDir dir;
    QProcess valgrind;
    valgrind.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BENCH_ROWS"), QString::number(rows));
    valgrind.setProcessEnvironment(environment);
    valgrind.start(QStringLiteral("valgrind"),
                   {QStringLiteral("-q"),
                    QStringLiteral("--tool=callgrind"),
                    QStringLiteral("--collect-atstart=no"),
                    QStringLiteral("--callgrind-out-file=%1/callgrind.out").arg(dir.path()),
                    QCoreApplication::applicationFilePath(),
                    QStringLiteral("--callgrind")});
    if (!valgrind.waitForFinished(-1) || valgrind.exitStatus() != QProcess::NormalExit
        || valgrind.exitCode() != 0) {
        std::printf("valgrind did not run: %s\n", qPrintable(valgrind.errorString()));
        return 1;
    }
    const qint64 a = countedAt(QDir(dir.path()), "parse");
    const qint64 b = countedAt(QDir(dir.path()), "map");
    if (a <= 0 || b <= 0) {
        std::printf("no callgrind counts found\n");
        return 1;
    }
    std::printf("parse only (a): %lld instructions\n", a);
    std::printf("wrap + parse + map (b): %lld instructions\n", b);
    std::printf("mapping/parse ratio (instructions): %.2f\n", double(b) / double(a));
    return 0;
}
#endif

void printHelp()
{
    std::printf("Usage: bench-mapping [--callgrind]\n"
                "Times parsing a large list reply against parsing and mapping it, and prints\n"
                "\"mapping/parse ratio: X\" (medians of BENCH_RUNS runs, default 9, after an\n"
                "untimed one, of BENCH_ROWS rows, default 20000; BENCH_DETAIL=1 shows every\n"
                "run), with the "
                "load average before and after: times taken on a busy machine (another\n"
                "build, a test run) are higher and much less steady; compare two builds by\n"
                "running them in turn, several times each, at low load.\n"
                "\n"
                "--callgrind  counts instructions instead of time, steady on a busy machine:\n"
                "             runs itself under valgrind and prints\n"
                "             \"mapping/parse ratio (instructions): X\". By hand:\n"
                "               valgrind --tool=callgrind --collect-atstart=no \\\n"
                "                   --callgrind-out-file=cg.%%p bench-mapping --callgrind\n"
                "             writes one dump per phase (cg.PID.1 \"parse\", cg.PID.2 \"map\");\n"
                "             the ratio is the second dump's \"totals:\" over the first's.\n");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        printHelp();
        return 0;
    }
    const int rows = qEnvironmentVariableIntValue("BENCH_ROWS") > 0
                         ? qEnvironmentVariableIntValue("BENCH_ROWS")
                         : 20000;
    const int runs = qEnvironmentVariableIntValue("BENCH_RUNS") > 0
                         ? qEnvironmentVariableIntValue("BENCH_RUNS")
                         : 9;
    const QByteArray reply = makeReply(rows);

    if (arguments.contains(QStringLiteral("--callgrind"))) {
#ifdef BENCH_HAS_CALLGRIND
        if (RUNNING_ON_VALGRIND)
            return countUnderCallgrind(reply);
        std::printf("reply: %d rows, %.2f MB\n", rows, reply.size() / 1e6);
        return countInstructions(rows);
#else
        std::printf("built without valgrind's headers: install valgrind and rebuild\n");
        return 1;
#endif
    }
    std::printf("reply: %d rows, %.2f MB\n", rows, reply.size() / 1e6);
    return timeRuns(reply, rows, runs);
}
