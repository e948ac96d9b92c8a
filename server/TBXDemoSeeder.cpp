/*
 * Fills an empty store with one linked set of demo data in a single transaction. JSON seed files
 * supply the texts, names and schools, the catalogue supplies the titles, and index arithmetic
 * plus a generator with a fixed seed decide the rest. Schools, books and members are inserted
 * first; then, school by school, come copies, the demo members' loans and reservations, the other
 * readers' loans, reviews and featured lists. Rows refer to each other through ids rebuilt from
 * loop indexes, and the generator's results depend on the order of the draws, so moving or adding
 * a step changes what follows it.
 */
#include "TBXDemoSeeder.h"

#include "TBXDemoCatalogue.h"
#include "TBXDemoStore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>

namespace {

// One entry of the schools seed file. residences must hold at least one place, because copies are
// spread over it with an index taken modulo its size.
struct SchoolSeed
{
    QString schoolid;
    QString name;
    QString place;
    QString residence;
    QString libraryname;
    bool publicLibrary;
    QStringList residences;
};

// A message that each demo member with data receives. dayOffset is added to the day of seeding, so
// a negative value puts the message in the past.
struct MessageSeed
{
    QString subject;
    QString message;
    int dayOffset;
    QString time;
    bool push;
};

// A value that is absent or not an array gives an empty list. An element that is not a string
// becomes an empty string and keeps its position.
QStringList stringList(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &v : value.toArray())
        list.append(v.toString());
    return list;
}

// Parses the seed file again on each call and keeps its order. That order matters: a school's
// position becomes its ord, its digit in card numbers and the shift that varies its copies, loans
// and lists.
QList<SchoolSeed> schoolSeeds()
{
    QList<SchoolSeed> schools;
    for (const QJsonValue &v : TBXDemoSeeder::seedFile(QStringLiteral("schools"))
                                   .value(QLatin1String("schools"))
                                   .toArray()) {
        const QJsonObject o = v.toObject();
        // The values are matched to SchoolSeed by position, so a field added or moved there must
        // be added or moved here too.
        schools.append({o.value(QLatin1String("schoolid")).toString(),
                        o.value(QLatin1String("name")).toString(),
                        o.value(QLatin1String("place")).toString(),
                        o.value(QLatin1String("residence")).toString(),
                        o.value(QLatin1String("libraryname")).toString(),
                        o.value(QLatin1String("publicLibrary")).toBool(),
                        stringList(o.value(QLatin1String("residences")))});
    }
    return schools;
}

// Absent keys fall back to empty text, offset 0 (the day of seeding) and no push. An absent
// messages array gives an empty list, which seed() accepts.
QList<MessageSeed> messageSeeds(const QJsonObject &texts)
{
    QList<MessageSeed> messages;
    for (const QJsonValue &v : texts.value(QLatin1String("messages")).toArray()) {
        const QJsonObject o = v.toObject();
        messages.append({o.value(QLatin1String("subject")).toString(),
                         o.value(QLatin1String("message")).toString(),
                         o.value(QLatin1String("dayOffset")).toInt(),
                         o.value(QLatin1String("time")).toString(),
                         o.value(QLatin1String("push")).toBool()});
    }
    return messages;
}

// A member's token: random for every install, so that a token read from one
// install is worth nothing on another. The seeded generator still advances
// as before, so everything else seeded stays the same.
QString installToken(QRandomGenerator &seeded)
{
    // The result is thrown away on purpose: the call only moves the seeded generator on, so that
    // the hues, ratings and loans drawn later do not shift.
    seeded.generate64();
    quint64 words[2];
    // Fills both words from the system generator, 16 bytes in total, which the hex conversion
    // below turns into a token of 32 characters.
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

} // namespace

// Stops the process through qFatal when the resource cannot be opened, is not valid JSON or has
// something other than an object at its top level, so callers always get a parsed object and need
// no error path. A key absent from that object is not checked here.
QJsonObject TBXDemoSeeder::seedFile(const QString &name)
{
    QFile file(QStringLiteral(":/seed/%1.json").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("demo seed data %s is missing", qPrintable(name));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qFatal("demo seed data %s: %s", qPrintable(name), qPrintable(error.errorString()));
    return document.object();
}

int TBXDemoSeeder::schoolCount()
{
    return int(schoolSeeds().size());
}

// The order of the list is significant. seed() counts through it from 1, and that number sets a
// member's card number, hue, choice of loans and row of fees.
QList<TBXDemoSeeder::DemoMember> TBXDemoSeeder::demoMembers()
{
    QList<DemoMember> members;
    for (const QJsonValue &v :
         seedFile(QStringLiteral("members")).value(QLatin1String("demoMembers")).toArray()) {
        const QJsonObject o = v.toObject();
        const QString prefix = o.value(QLatin1String("prefix")).toString();
        // Turns an empty prefix into a null QString, so that an entry with an empty prefix and one
        // without the key give the same value.
        members.append({o.value(QLatin1String("userid")).toString(),
                        o.value(QLatin1String("password")).toString(),
                        prefix.isEmpty() ? QString() : prefix,
                        o.value(QLatin1String("name")).toString(),
                        o.value(QLatin1String("email")).toString(),
                        o.value(QLatin1String("withData")).toBool()});
    }
    return members;
}

// Decomposition splits an accented letter into a base letter and a combining mark; the marks are
// dropped and the rest is lowered, so "Één" becomes "een". Letters without a decomposition, such
// as "ø", are only lowered. Search terms have to go through the same folding to match the fold_
// columns.
QString TBXDemoSeeder::fold(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        out += c.toLower();
    }
    return out;
}

// The remainder is padded to two digits: 1205 gives 12 and 5, shown as "EUR 12,05" and not "EUR
// 12,5".
QString TBXDemoSeeder::euro(int cents)
{
    return QStringLiteral("EUR %1,%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

// Returns false without writing anything when a required seed list is empty; otherwise the result
// is that of the commit.
bool TBXDemoSeeder::seed(TBXDemoStore &store)
{
    // The fixed seed makes each run draw the same sequence. An extra draw anywhere below changes
    // all random values after it.
    QRandomGenerator rng(20240917);
    const auto &titles = TBXDemoCatalogue::titles();
    // The schools own only the first schoolTitles entries of titles, while the public library
    // takes the whole list. The count must therefore not exceed the size of titles.
    const int schoolTitles = TBXDemoCatalogue::schoolTitleCount();
    // Read once, so that all dates are offsets from the same day even if seeding runs past
    // midnight. Due and overdue loans are thus relative to the day of seeding.
    const qint64 today = store.storedToday();

    const QJsonObject texts = seedFile(QStringLiteral("texts"));
    const QStringList readers
        = stringList(seedFile(QStringLiteral("members")).value(QLatin1String("readers")));
    const QStringList reviewTexts = stringList(texts.value(QLatin1String("reviewTexts")));
    const QList<MessageSeed> messages = messageSeeds(texts);
    const QStringList listTitles = stringList(texts.value(QLatin1String("featuredLists")));
    // Checked before the transaction opens, so this return leaves nothing to undo. Review texts
    // are later picked by an index within the list's size, which needs at least one entry. An
    // empty message list is allowed: members then simply get no messages.
    if (schoolSeeds().isEmpty() || readers.isEmpty() || reviewTexts.isEmpty()
        || listTitles.isEmpty())
        return false;

    // No return stands between here and the commit at the end, so the transaction is not left open
    // by an early exit.
    store.transaction();

    // Schools.
    const auto schools = schoolSeeds();
    // The position s varies two settings, so that the first four schools cover their four
    // combinations: school 0 shows reviewers and extends overdue loans, 1 does neither, 2 only
    // shows reviewers and 3 only extends overdue loans.
    for (int s = 0; s < schools.size(); ++s) {
        const SchoolSeed &school = schools.at(s);
        store.exec(
            QStringLiteral(
                "INSERT INTO schools(schoolid, ord, name, place, residence, country, libraryname,"
                " allow_publiclibrary, allow_writereviews, allow_showreviewer, allow_extend,"
                " allow_extendifoverdue, allow_reservation, reserve_onlyborroweditems)"
                " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {school.schoolid,
             s,
             school.name,
             school.place,
             school.residence,
             QStringLiteral("Nederland"),
             school.libraryname,
             school.publicLibrary ? 1 : 0,
             1,
             s % 2 == 0 ? 1 : 0,
             1,
             s % 3 == 0 ? 1 : 0,
             1,
             0});
    }

    // Catalogue shared by the schools.
    for (int i = 0; i < schoolTitles; ++i) {
        const auto &t = titles.at(i);
        // The id is a pure function of the index. Copies, reservations, history, reviews and
        // featured lists rebuild it as 10001 plus the index instead of looking it up, so the
        // formula has to stay the same in all of them.
        const QString bookid = QString::number(10001 + i);
        // The upper bound is exclusive, so a title starts with 0 to 8 ratings.
        const int ratings = int(rng.bounded(0, 9));
        // A sum of stars, not an average. Four ratings with factor 5 and deduction 3 give 17, an
        // average of 4.25; the average always stays above 1 and at most 5. With no ratings the
        // draws are skipped, which also avoids asking for a number from an empty range.
        const int stars
            = ratings == 0 ? 0 : ratings * int(rng.bounded(2, 6)) - int(rng.bounded(0, ratings));
        const QString keywords = TBXDemoCatalogue::genreName(t.genre) + QLatin1Char(' ')
                                 + TBXDemoCatalogue::categoryFor(t.genre) + QLatin1Char(' ')
                                 + TBXDemoCatalogue::languageName(t.language);
        // Titles 11, 34, 57 and so on exist only as e-books. The copies loop repeats this test,
        // and the two must agree or the material would contradict the copies.
        const bool ebookOnly = i % 23 == 11;
        // Remainders of i spread the variants over the catalogue in a repeatable way. Title 5, for
        // instance, has no cover and no summary, is part 2 of the series, and is a "2e druk" of
        // 281 pages from 1995.
        store.exec(
            QStringLiteral(
                "INSERT INTO books(bookid, ord, title, author, category, sisocode, material, level,"
                " genre, firstyear, summary, has_cover, hue, country, publisher, place, series, "
                "part,"
                " edition, collation, yearofissue, isbn, keywords, base_stars, base_ratings,"
                " fold_title, fold_author, fold_abstract, fold_keywords)"
                " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?)"),
            {bookid,
             i,
             t.title,
             t.author,
             TBXDemoCatalogue::categoryFor(t.genre),
             TBXDemoCatalogue::sisoCode(t),
             ebookOnly ? QStringLiteral("E-book") : QStringLiteral("Boek"),
             TBXDemoCatalogue::levelFor(i),
             TBXDemoCatalogue::genreName(t.genre),
             t.firstyear,
             i % 17 == 5 ? QString() : t.summary,
             i % 2 == 0 ? 1 : 0,
             int((i * 47) % 360),
             TBXDemoCatalogue::languageName(t.language),
             QStringLiteral("Uitgeverij Leeslicht"),
             QStringLiteral("Amsterdam"),
             i % 5 == 0 ? QStringLiteral("Klassieken voor school") : QString(),
             i % 5 == 0 ? QString::number(i / 5 + 1) : QString(),
             QStringLiteral("%1e druk").arg(1 + i % 4),
             QStringLiteral("%1 p.").arg(96 + (i * 37) % 420),
             QString::number(1990 + i % 34),
             QStringLiteral("978-90-%1-%2-%3").arg(1000 + i).arg(100 + i % 900).arg(i % 10),
             keywords,
             stars,
             ratings,
             fold(t.title),
             fold(t.author),
             fold(t.summary),
             fold(keywords)});
    }

    // Readers that are not demo members: they borrow, reserve and review.
    for (int s = 0; s < schools.size(); ++s) {
        const QString schoolid = schools.at(s).schoolid;
        int r = 0;
        for (const QString &reader : readers) {
            // Ids run from lezer001 upwards in each school. Loans, reviews and waiting
            // reservations below pick numbers 1 to 16 without looking at this list, so the readers
            // seed needs at least sixteen names.
            const QString userid = QStringLiteral("lezer%1").arg(++r, 3, 10, QLatin1Char('0'));
            // A braced list is evaluated from left to right, so the draws come in the order
            // password, token, hue. The card number is a 2, the school's position and six digits:
            // reader 1 of school 0 gets 20000001.
            store.exec(QStringLiteral(
                           "INSERT INTO members(schoolid, userid, password, prefix, name, email,"
                           " auth, cardnr, demo, hue) VALUES(?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"),
                       {schoolid,
                        userid,
                        QString::number(rng.generate64(), 36),
                        QString(),
                        reader,
                        userid + QStringLiteral("@example.org"),
                        installToken(rng),
                        QStringLiteral("2%1%2").arg(s).arg(r, 6, 10, QLatin1Char('0')),
                        int(rng.bounded(360))});
        }
        int m = 0;
        for (const DemoMember &member : demoMembers()) {
            ++m;
            const QString token = installToken(rng);
            // Each school gets its own row for the same demo member. Card numbers start with 1
            // here, which keeps them apart from the readers' cards: member 1 of school 0 gets
            // 10007919.
            store.exec(QStringLiteral(
                           "INSERT INTO members(schoolid, userid, password, prefix, name, email,"
                           " auth, cardnr, demo, hue) VALUES(?, ?, ?, ?, ?, ?, ?, ?, 1, ?)"),
                       {schoolid,
                        member.userid,
                        member.password,
                        member.prefix,
                        member.name,
                        member.email,
                        token,
                        QStringLiteral("1%1%2").arg(s).arg(m * 7919, 6, 10, QLatin1Char('0')),
                        int((m * 83 + s * 29) % 360)});
        }
    }

    for (int s = 0; s < schools.size(); ++s) {
        const SchoolSeed &school = schools.at(s);
        const QString schoolid = school.schoolid;

        // Copies: one to four per title over the school's places; an e-book
        // copy for some titles.
        QList<QString> physical; // item ids of physical copies, in order
        // Leads from a copy back to its title, because the loans below pick copies while
        // reservations are made on titles.
        QHash<QString, QString> bookOfItem;
        for (int i = 0; i < schoolTitles; ++i) {
            const QString bookid = QString::number(10001 + i);
            const bool ebookOnly = i % 23 == 11;
            // Varies by title and school: title 1 has four copies in school 0 (7 % 4 + 1) and
            // three in school 1 (10 % 4 + 1).
            const int copies = ebookOnly ? 0 : 1 + int((i * 7 + s * 3) % 4);
            int copynr = 0;
            for (int c = 0; c < copies; ++c) {
                // The copy number is raised while the id is built, so the insert below stores the
                // same number as the id's suffix, counting from 1.
                const QString itemid
                    = QStringLiteral("%1-%2-%3").arg(schoolid, bookid).arg(++copynr);
                const QString residence = school.residences.at((i + c) % school.residences.size());
                // Some copies get no location at all, to cover that case: the first copy of title
                // 13 has none, while its second stands at "Kast 2, plank 2".
                const QString location
                    = (i + c) % 9 == 4
                          ? QString()
                          : QStringLiteral("Kast %1, plank %2").arg(1 + (i % 12)).arg(1 + c);
                store.exec(
                    QStringLiteral("INSERT INTO items(itemid, schoolid, bookid, copynr, residence,"
                                   " location, ebook) VALUES(?, ?, ?, ?, ?, ?, 0)"),
                    {itemid, schoolid, bookid, copynr, residence, location});
                physical.append(itemid);
                bookOfItem.insert(itemid, bookid);
            }
            // The e-book copy continues the numbering after the physical ones. It is left out of
            // physical, so the loan loops below cannot lend it.
            if (ebookOnly || i % 7 == 3) {
                const QString itemid
                    = QStringLiteral("%1-%2-%3").arg(schoolid, bookid).arg(++copynr);
                store.exec(
                    QStringLiteral("INSERT INTO items(itemid, schoolid, bookid, copynr, residence,"
                                   " location, ebook) VALUES(?, ?, ?, ?, ?, ?, 1)"),
                    {itemid, schoolid, bookid, copynr, QString(), QStringLiteral("Online")});
            }
        }

        // Demo members' loans and reservations come first so that they get
        // copies nobody else holds. Titles 0..59 are used for them in steps.
        QSet<QString> taken;
        // Titles reserved by the demo members handled so far in this school. Later members skip
        // them when borrowing, so that their loans do not fall on an earlier member's reserved
        // title.
        QSet<QString> reservedBooks;
        int m = 0;
        for (const DemoMember &member : demoMembers()) {
            ++m;
            // Comes after the counter is raised, so m still equals the member's number in the card
            // loop above even when members without data precede it.
            if (!member.withData)
                continue;
            // Gives each member and school a different starting point in the steps below; member 1
            // of school 0 gets 13.
            const int base = m * 13 + s;
            // due offsets: overdue, today, later; the fourth has a waiting
            // reservation, the fifth was renewed too often.
            const int dueOffsets[] = {-3, 0, 7, 14, 21};
            // Read in parallel with dueOffsets, with made as the index into both; the limit of
            // five in the loop below must match their length.
            const int renewals[] = {0, 0, 1, 0, 2};
            int made = 0;
            QSet<QString> loanedBooks;
            // Starts at base * 5 and moves 11 places at a time, wrapping round. As 11 is prime,
            // this reaches each copy once unless the number of copies is a multiple of 11. The
            // bound on k ends the search when five suitable copies cannot be found.
            for (int k = 0; made < 5 && k < physical.size(); ++k) {
                const QString itemid = physical.at((base * 5 + k * 11) % physical.size());
                const QString bookid = bookOfItem.value(itemid);
                if (taken.contains(itemid) || reservedBooks.contains(bookid))
                    continue;
                // A second copy of a title the member already has is passed over, so the five
                // loans are five different titles.
                if (loanedBooks.contains(bookid))
                    continue;
                taken.insert(itemid);
                loanedBooks.insert(bookid);
                // The lending day is worked back from the due day at 21 days per period. The third
                // loan is due in 7 days after one renewal, so it was lent 7 - 42 = -35, or 35 days
                // ago.
                store.exec(
                    QStringLiteral(
                        "INSERT INTO loans(schoolid, itemid, userid, lendday, dueday, renewals)"
                        " VALUES(?, ?, ?, ?, ?, ?)"),
                    {schoolid,
                     itemid,
                     member.userid,
                     today + dueOffsets[made] - 21 * (1 + renewals[made]),
                     today + dueOffsets[made],
                     renewals[made]});
                // made counts from 0, so this is the fourth loan. The waiting reader follows from
                // base: 13 gives number 14, lezer014.
                if (made == 3) {
                    // Someone else waits for this title: renewal is refused.
                    store.exec(
                        QStringLiteral(
                            "INSERT INTO reservations(schoolid, userid, bookid, resday, available)"
                            " VALUES(?, ?, ?, ?, 0)"),
                        {schoolid,
                         QStringLiteral("lezer%1").arg(1 + (base % 16), 3, 10, QLatin1Char('0')),
                         bookid,
                         today - 2});
                }
                ++made;
            }
            // Reservations: one ready for pick-up, one waiting; never for a
            // title the member has on loan.
            for (int k = 0; k < 2; ++k) {
                // Moves on to the next title while the chosen one is on loan to this member. With
                // at most five loaned titles this ends as long as the school has more than five
                // titles.
                int index = (base * 3 + 40 + k * 17) % schoolTitles;
                while (loanedBooks.contains(QString::number(10001 + index)))
                    index = (index + 1) % schoolTitles;
                const QString bookid = QString::number(10001 + index);
                reservedBooks.insert(bookid);
                // The first reservation was made 3 days ago and is ready; the second was made 8
                // days ago and still waits.
                store.exec(
                    QStringLiteral(
                        "INSERT INTO reservations(schoolid, userid, bookid, resday, available)"
                        " VALUES(?, ?, ?, ?, ?)"),
                    {schoolid, member.userid, bookid, today - 3 - 5 * k, k == 0 ? 1 : 0});
            }
            // History.
            for (int k = 0; k < 9; ++k) {
                // Lending days go back from 25 days ago in steps of 31, so the ninth entry lies
                // 273 days back.
                const QString bookid = QString::number(10001 + (base * 7 + k * 19) % schoolTitles);
                store.exec(QStringLiteral("INSERT INTO history(schoolid, userid, bookid, lendday) "
                                          "VALUES(?, ?, ?, ?)"),
                           {schoolid, member.userid, bookid, today - 25 - k * 31});
            }
            // Messages.
            for (const MessageSeed &msg : messages) {
                store.exec(QStringLiteral(
                               "INSERT INTO messages(schoolid, userid, subject, message, msgday,"
                               " msgtime, pushmsg) VALUES(?, ?, ?, ?, ?, ?, ?)"),
                           {schoolid,
                            member.userid,
                            msg.subject,
                            msg.message,
                            today + msg.dayOffset,
                            msg.time,
                            msg.push ? 1 : 0});
            }
            // Own reviews.
            for (int k = 0; k < 3; ++k) {
                // The same formula as in the history loop, so the member reviews the three titles
                // borrowed most recently there. The review days fall 5, 6 and 7 days after those
                // lending days; change both loops together.
                const QString bookid = QString::number(10001 + (base * 7 + k * 19) % schoolTitles);
                store.exec(
                    QStringLiteral(
                        "INSERT OR REPLACE INTO reviews(schoolid, userid, bookid, stars, review,"
                        " reviewday) VALUES(?, ?, ?, ?, ?, ?)"),
                    {schoolid,
                     member.userid,
                     bookid,
                     3 + k % 3,
                     reviewTexts.at((base + k) % reviewTexts.size()),
                     today - 20 - k * 30});
            }
            // Each row holds overdue, remaining and charge, where remaining is the sum of the
            // other two: 150 + 1100 = 1250. The rows rotate, so a fourth member would get the
            // first one again.
            const int fees[][3] = {{150, 1250, 1100}, {0, 250, 250}, {300, 300, 0}};
            const auto &fee = fees[(m - 1) % 3];
            store.exec(QStringLiteral("INSERT INTO fees(schoolid, userid, overdue, remaining, "
                                      "charge) VALUES(?, ?, ?, ?, ?)"),
                       {schoolid, member.userid, fee[0], fee[1], fee[2]});
        }
        // Members without data get a row of zeros, so that each demo member has a fees row in each
        // school.
        for (const DemoMember &member : demoMembers()) {
            if (!member.withData)
                store.exec(QStringLiteral("INSERT INTO fees(schoolid, userid, overdue, remaining, "
                                          "charge) VALUES(?, ?, 0, 0, 0)"),
                           {schoolid, member.userid});
        }

        // Other readers hold about a third of the remaining physical copies;
        // the rest stay on the shelf (many of them never loaned at all).
        for (int k = 0; k < physical.size(); ++k) {
            const QString &itemid = physical.at(k);
            // The draw happens only for copies that are not taken, so a change in the demo
            // members' loans also shifts the random values from here on.
            if (taken.contains(itemid) || rng.bounded(100) >= 33)
                continue;
            // The upper bound is exclusive: loans are due between 6 days ago and 27 days ahead,
            // which makes some of them overdue.
            const int due = int(rng.bounded(-6, 28));
            store.exec(
                QStringLiteral(
                    "INSERT INTO loans(schoolid, itemid, userid, lendday, dueday, renewals)"
                    " VALUES(?, ?, ?, ?, ?, 0)"),
                {schoolid,
                 itemid,
                 QStringLiteral("lezer%1").arg(1 + int(rng.bounded(16)), 3, 10, QLatin1Char('0')),
                 today + due - 21,
                 today + due});
        }

        // Reviews by other readers on about two in five titles.
        for (int i = 0; i < schoolTitles; ++i) {
            if (rng.bounded(5) >= 2)
                continue;
            const int count = 1 + int(rng.bounded(4));
            for (int k = 0; k < count; ++k) {
                // The same reader can be drawn twice for one title. OR IGNORE then keeps the row
                // already there if the table refuses the second, so a title may end up with fewer
                // than count reviews.
                store.exec(
                    QStringLiteral(
                        "INSERT OR IGNORE INTO reviews(schoolid, userid, bookid, stars, review,"
                        " reviewday) VALUES(?, ?, ?, ?, ?, ?)"),
                    {schoolid,
                     QStringLiteral("lezer%1").arg(
                         1 + int(rng.bounded(16)), 3, 10, QLatin1Char('0')),
                     QString::number(10001 + i),
                     1 + int(rng.bounded(5)),
                     reviewTexts.at(int(rng.bounded(quint32(reviewTexts.size())))),
                     today - int(rng.bounded(2, 700))});
            }
        }

        // Featured lists: the second one is empty on purpose.
        for (int l = 0; l < listTitles.size(); ++l) {
            // A list's number is its position in the seed array, and the addItems calls below rely
            // on that.
            store.exec(
                QStringLiteral("INSERT INTO featured(schoolid, listno, title) VALUES(?, ?, ?)"),
                {schoolid, l, listTitles.at(l)});
        }
        // Stores the titles in the order given, with positions from 0.
        auto addItems = [&](int listno, const QList<int> &indexes) {
            int pos = 0;
            for (int i : indexes) {
                store.exec(QStringLiteral("INSERT INTO featured_items(schoolid, listno, pos, "
                                          "bookid) VALUES(?, ?, ?, ?)"),
                           {schoolid, listno, pos++, QString::number(10001 + i)});
            }
        };
        QList<int> fresh, tips, thrill, english;
        for (int i = 0; i < schoolTitles; ++i) {
            const auto &t = titles.at(i);
            // The caps keep the first matches in catalogue order. The school's position shifts the
            // choice: school 0 takes titles 0, 19, 38 and so on, school 1 takes 17, 36 and so on.
            if (fresh.size() < 12 && (i * 31 + s * 5) % 19 == 0)
                fresh.append(i);
            if (tips.size() < 10 && t.language == QLatin1String("nl") && (i + s) % 3 == 0)
                tips.append(i);
            // Does not depend on s, so this list is the same in each school.
            if (thrill.size() < 14
                && (t.genre == QLatin1String("detective") || t.genre == QLatin1String("griezel")))
                thrill.append(i);
            if (english.size() < 25 && t.language == QLatin1String("en") && (i + s) % 2 == 0)
                english.append(i);
        }
        // List 1 is skipped and stays empty. The fixed numbers up to 4 mean that the featuredLists
        // seed needs at least five titles, in an order that fits these contents.
        addItems(0, fresh);
        addItems(2, tips);
        addItems(3, thrill);
        addItems(4, english);
    }

    // The public library's catalogue: every title, in its own numbering.
    for (int i = 0; i < titles.size(); ++i) {
        const auto &t = titles.at(i);
        const QString obid = QStringLiteral("OB%1").arg(500001 + i);
        // Varied by remainders of its own, so a title can differ from its school record. Title 4
        // has no cover or summary here and reads "332 p. ; 23 cm". Title, author and genre are
        // folded into one column, so a single search text covers the three.
        store.exec(
            QStringLiteral(
                "INSERT INTO obbooks(obid, ord, title, author, category, material, genre,"
                " isbn, collation, summary, has_cover, hue, fold_all)"
                " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {obid,
             i,
             t.title,
             t.author,
             TBXDemoCatalogue::categoryFor(t.genre),
             i % 6 == 0 ? QStringLiteral("Luisterboek") : QStringLiteral("Boek"),
             TBXDemoCatalogue::genreName(t.genre),
             QStringLiteral("978-94-%1-%2-%3").arg(2000 + i).arg(10 + i % 90).arg((i * 7) % 10),
             QStringLiteral("%1 p. ; %2 cm").arg(120 + (i * 53) % 500).arg(19 + i % 6),
             i % 11 == 4 ? QString() : t.summary,
             i % 3 != 1 ? 1 : 0,
             int((i * 61) % 360),
             fold(t.title + QLatin1Char(' ') + t.author + QLatin1Char(' ')
                  + TBXDemoCatalogue::genreName(t.genre))});
    }

    // Called while the transaction is still open, after the last insert, so the mark is not set
    // before the data is in place.
    store.markSeeded();
    return store.commit();
}
