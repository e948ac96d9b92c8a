/*
 * Maps the "getBook" reply onto a book and offers two ways to request it, with or without a kept
 * copy.
 */
#include "TBXBook.h"

const TBXJSONSchema &TBXBook::staticSchema()
{
    // Starting from the TBXElement schema lets title, author and the other shared fields map here
    // too.
    static const TBXJSONSchema schema
        = TBXJSONSchema(TBXElement::staticSchema())
              .field("bookid", &TBXBook::m_bookid, TBXFieldOption::Index)
              .field("country", &TBXBook::m_country)
              .field("availability", &TBXBook::m_availability);
    return schema;
}

void TBXBook::getKeptForBookid(const QString &bookid, Completion completion)
{
    getKeptModelWithCommand<TBXBook>(QStringLiteral("getBook"),
                                     {{QStringLiteral("bookid"), bookid}},
                                     keptKey(bookid),
                                     std::move(completion));
}

QString TBXBook::keptKey(const QString &bookid)
{
    // The command prefix sets the key apart from a bare identifier: "123" becomes "getBook:123".
    return QStringLiteral("getBook:") + bookid;
}

void TBXBook::getForBookid(const QString &bookid, Completion completion)
{
    getModelFromURLWithCommand<TBXBook>(
        QStringLiteral("getBook"), {{QStringLiteral("bookid"), bookid}}, std::move(completion));
}
