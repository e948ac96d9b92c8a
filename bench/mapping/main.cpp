// bench-libs: tbx_platform_core Qt6::Core
// Mapping cost against parsing cost: a bare-array reply of 20,000
// catalogue-like list rows (about 6 MB). Reports the median over several runs
// of (a) parsing the text alone and (b) list wrapping, parsing and mapping
// every element of the on-demand list onto its record, and the ratio b / a.

#include "TBXHTTPClient.h"
#include "TBXJSONMapper.h"
#include "TBXJSONSchema.h"
#include "TBXLazyList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = qEnvironmentVariableIntValue("BENCH_ROWS") > 0
                         ? qEnvironmentVariableIntValue("BENCH_ROWS")
                         : 20000;
    const int runs = qEnvironmentVariableIntValue("BENCH_RUNS") > 0
                         ? qEnvironmentVariableIntValue("BENCH_RUNS")
                         : 9;
    const QByteArray reply = makeReply(rows);
    std::printf("reply: %d rows, %.2f MB\n", rows, reply.size() / 1e6);

    std::vector<double> parseMs;
    std::vector<double> mapMs;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QJsonDocument document = QJsonDocument::fromJson(reply);
        parseMs.push_back(timer.nsecsElapsed() / 1e6);
        if (document.array().size() != rows)
            return 1;

        timer.restart();
        TBXError error;
        const QJsonObject object = TBXHTTPClient::parseBody(reply, error);
        const double parsed = timer.nsecsElapsed() / 1e6;
        auto list = TBXJSONMapper::modelOfClass<RowList>(object, error);
        qsizetype mapped = 0;
        for (qsizetype i = 0; list && i < list->items.size(); ++i)
            mapped += list->items.at(i) ? 1 : 0;
        mapMs.push_back(timer.nsecsElapsed() / 1e6);
        if (qEnvironmentVariableIsSet("BENCH_DETAIL"))
            std::printf("  run %d: parse %.1f ms, parse+wrap %.1f ms, total %.1f ms\n",
                        run,
                        parseMs.back(),
                        parsed,
                        mapMs.back());
        if (mapped != rows) {
            std::printf("mapping failed: %lld of %d (%s)\n",
                        qlonglong(mapped),
                        rows,
                        qPrintable(error.description()));
            return 1;
        }
    }
    const double a = median(parseMs);
    const double b = median(mapMs);
    std::printf("parse only (a): median %.2f ms over %d runs\n", a, runs);
    std::printf("wrap + parse + map (b): median %.2f ms over %d runs\n", b, runs);
    std::printf("mapping/parse ratio: %.2f\n", b / a);
    return 0;
}
