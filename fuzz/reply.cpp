// The reply path under fuzzing: list wrapping and JSON parsing as the HTTP
// client does them, mapping onto every reply record, the derived reads and
// the on-demand lists, and writing records back as JSON.
//
// Input: the first byte picks the record type, the rest is the reply body.
#include "TBXActionResponse.h"
#include "TBXBasicActionResponse.h"
#include "TBXBook.h"
#include "TBXBorrowedList.h"
#include "TBXFeaturedLists.h"
#include "TBXHTTPClient.h"
#include "TBXHistoryList.h"
#include "TBXItem.h"
#include "TBXLoginAction.h"
#include "TBXMessageList.h"
#include "TBXOBSearchResults.h"
#include "TBXRegisterAction.h"
#include "TBXReservationList.h"
#include "TBXReviewList.h"
#include "TBXSchool.h"
#include "TBXSchoolList.h"
#include "TBXSearchResults.h"
#include "TBXSettings.h"
#include "TBXStorage.h"
#include "TBXUserFee.h"
#include "TBXUserReviewsList.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

namespace {

// Reads the rows one by one through at() and writes each back as JSON. Where at() gives null the
// row is skipped and the walk goes on, so one bad row does not hide those after it.
template<class T>
void touchList(const TBXLazyList<T> &list)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (const auto row = list.at(i))
            (void)row->toJSONData();
    }
}

// Calls the reads that derive something from the record's fields. The values are dropped, as the
// point is that the calls run on whatever the reply held.
void touchItem(const TBXGenericListItem &item)
{
    (void)item.cover();
    (void)item.cover_url();
    (void)item.isPublicLibraryResult();
}

// Builds a T from the object and, if that worked, writes it straight back as JSON. The error stays
// in here: callers learn of a refusal only through the null pointer, so they test it before
// touching any list.
template<class T>
std::shared_ptr<T> map(const QJsonObject &object)
{
    TBXError error;
    auto record = TBXJSONMapper::modelOfClass<T>(object, error);
    if (record)
        (void)record->toJSONData();
    return record;
}

void mapAs(uint8_t selector, const QJsonObject &o)
{
    // Selector 45 gives 45 % 20 = 5 and maps settings; 39 gives 19, which has no case and lands in
    // default as a school. A new record type needs a larger modulus as well as a case, and that
    // shifts what the first byte of saved inputs means.
    switch (selector % 20) {
    case 0:
        map<TBXLoginAction>(o);
        break;
    case 1:
        map<TBXRegisterAction>(o);
        break;
    case 2:
        map<TBXBasicActionResponse>(o);
        break;
    case 3:
        map<TBXActionResponse>(o);
        break;
    case 4:
        if (const auto r = map<TBXSchoolList>(o)) {
            for (const auto &s : r->schools())
                (void)s;
        }
        break;
    case 5:
        map<TBXSettings>(o);
        break;
    case 6:
        if (const auto r = map<TBXBook>(o)) {
            (void)r->stars();
            // Availability rows get a derived read here instead of touchList, with the same null
            // test for each row.
            for (qsizetype i = 0; i < r->availability().size(); ++i) {
                if (const auto a = r->availability().at(i))
                    (void)a->residence();
            }
        }
        break;
    case 7:
        if (const auto r = map<TBXItem>(o)) {
            (void)r->stars();
            (void)r->pdf();
        }
        break;
    case 8:
        if (const auto r = map<TBXBorrowedList>(o))
            touchList(r->items());
        break;
    case 9:
        if (const auto r = map<TBXReservationList>(o))
            touchList(r->items());
        break;
    case 10:
        if (const auto r = map<TBXHistoryList>(o))
            touchList(r->items());
        break;
    case 11:
        if (const auto r = map<TBXSearchResults>(o)) {
            // Hits take this loop because they need stars() and the cover reads, which touchList
            // does not make.
            for (qsizetype i = 0; i < r->items().size(); ++i) {
                if (const auto hit = r->items().at(i)) {
                    (void)hit->stars();
                    touchItem(*hit);
                }
            }
        }
        break;
    case 12:
        if (const auto r = map<TBXOBSearchResults>(o))
            touchList(r->items());
        break;
    case 13:
        if (const auto r = map<TBXFeaturedLists>(o)) {
            for (const auto &list : r->lists())
                (void)list;
        }
        break;
    case 14:
        if (const auto r = map<TBXReviewList>(o))
            touchList(r->reviews());
        break;
    case 15:
        map<TBXUserReviewsList>(o);
        break;
    case 16:
        if (const auto r = map<TBXMessageList>(o)) {
            for (const auto &m : r->messages())
                (void)m;
        }
        break;
    case 17:
        map<TBXUserFee>(o);
        break;
    case 18:
        map<TBXStorage>(o);
        break;
    default:
        map<TBXSchool>(o);
        break;
    }
}

} // namespace

// The fuzzer calls this once before the first input. The application object is static so that it
// is still there for the inputs that follow.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Without a first byte there is no selector, and size - 1 would wrap round to a huge length. A
    // single byte is accepted and gives an empty body.
    if (size < 1)
        return 0;
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    (void)TBXHTTPClient::wrapList(body);
    TBXError error;
    // The parser gets the raw body, not the result of wrapList, which was called only to run it. A
    // body that does not parse is an ordinary outcome and ends the input with 0.
    const QJsonObject object = TBXHTTPClient::parseBody(body, error);
    if (error)
        return 0;
    mapAs(data[0], object);
    return 0;
}
