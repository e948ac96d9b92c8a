/*
 * Builds an iCalendar text from a list of loans, stores it as a private file and hands that file
 * to the desktop. present() runs the whole path: it takes the owner from the session, passes the
 * output of calendar() to writeFile() and opens the "Open with" sheet on the resulting path.
 * Within calendar(), free text goes through escapeText() first and the finished line through
 * foldLine() last, because folding adds real line breaks that escaping would destroy. The files
 * outlive the call that made them; removeFilesOlderThan() clears old ones by modification time.
 */
#include "TBXLoanCalendar.h"

#include "TBXBorrowedItem.h"
#include "TBXCirculation.h"
#include "TBXDocumentInteractionController.h"
#include "TBXLocalization.h"
#include "TBXSchool.h"
#include "TBXSession.h"
#include "TBXStorage.h"
#include "TBXTransform.h"
#include "TBXUser.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace {

constexpr int kLineOctets = 75;

QByteArray dateValue(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
}

// The characters allowed in the UID's own parts: others become "-".
QString uidPart(const QString &text)
{
    QString part;
    part.reserve(text.size());
    for (const QChar c : text)
        part.append(c.isLetterOrNumber() && c.unicode() < 128 ? c : QLatin1Char('-'));
    return part;
}

} // namespace

QString TBXLoanCalendar::escapeText(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '\\':
            escaped += QLatin1String("\\\\");
            break;
        case ';':
            escaped += QLatin1String("\\;");
            break;
        case ',':
            escaped += QLatin1String("\\,");
            break;
        case '\r':
            // CRLF counts as one break: its second character is skipped here, so "a\r\nb" gives
            // one \n and not two.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            escaped += QLatin1String("\\n");
            break;
        case '\n':
            escaped += QLatin1String("\\n");
            break;
        default:
            // Other control characters are not allowed in a TEXT value.
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                escaped += QLatin1Char(' ');
            else
                escaped += c;
        }
    }
    return escaped;
}

// The first piece holds up to 75 octets, later ones 74 plus the space that marks a continuation.
// An ASCII line of 200 octets is cut into 75, 74 and 51, written as lines of 75, 75 and 52. A line
// of exactly 75 stays whole.
QByteArray TBXLoanCalendar::foldLine(const QByteArray &line)
{
    QByteArray folded;
    folded.reserve(line.size() + line.size() / kLineOctets * 3 + 2);
    int start = 0;
    int limit = kLineOctets; // the first line has no leading space
    while (line.size() - start > limit) {
        // The byte at `end` would open the next piece. Continuation bytes have the form 10xxxxxx,
        // so in valid UTF-8 the cut moves back at most three bytes and the piece comes out shorter
        // than the limit.
        int end = start + limit;
        // Back off to the start of a UTF-8 sequence.
        while (end > start && (uchar(line.at(end)) & 0xC0) == 0x80)
            --end;
        folded += line.mid(start, end - start);
        folded += "\r\n ";
        start = end;
        limit = kLineOctets - 1;
    }
    folded += line.mid(start);
    return folded;
}

QByteArray TBXLoanCalendar::calendar(const QList<std::shared_ptr<TBXBorrowedItem>> &loans,
                                     const Owner &owner,
                                     const QDateTime &stamp)
{
    QByteArray out;
    const auto add = [&out](const QString &line) {
        out += foldLine(line.toUtf8());
        out += "\r\n";
    };
    add(QStringLiteral("BEGIN:VCALENDAR"));
    add(QStringLiteral("VERSION:2.0"));
    add(QStringLiteral("PRODID:-//tbx//School library due dates//EN"));
    add(QStringLiteral("CALSCALE:GREGORIAN"));
    add(QStringLiteral("METHOD:PUBLISH"));
    // Converted to UTC before formatting, since the literal Z claims UTC whatever zone the stamp
    // came in.
    const QString dtstamp = stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    // Whole minutes: a stamp 86400 seconds after the epoch gives 1440, and two exports within the
    // same minute share a number. The clamp keeps a clock set before 1970 from giving a negative
    // value, and a far future one within the int range.
    const QString sequence = QString::number(
        std::clamp<qint64>(stamp.toSecsSinceEpoch() / 60, 0, std::numeric_limits<int>::max()));
    for (const auto &loan : loans) {
        if (!loan || !loan->duedate().isValid())
            continue;
        // The library's calendar day, whatever the device's zone.
        const QDate due = loan->duedate().date();
        const QString title = loan->title();
        // "A.M. de Jong", as the rows show it, not "Jong, A.M. de".
        const QString author = TBXTransform::stringByReformattingAuthorString(loan->author());
        // Both values go into one arg() call, which replaces the markers in a single pass; a title
        // that itself contains "%2" is left as it is.
        const QString what
            = author.isEmpty() ? title : TBXTr("catalogue", "%1 by %2").arg(title, author);
        add(QStringLiteral("BEGIN:VEVENT"));
        // The due date is not part of the UID, so a renewed loan exported again moves its event to
        // the new day.
        add(QStringLiteral("UID:loan-%1-%2-%3@tbx")
                .arg(uidPart(owner.schoolid), uidPart(owner.userid), uidPart(loan->itemid())));
        add(QStringLiteral("DTSTAMP:") + dtstamp);
        add(QStringLiteral("SEQUENCE:") + sequence);
        add(QStringLiteral("DTSTART;VALUE=DATE:") + QString::fromLatin1(dateValue(due)));
        // DTEND is exclusive, so a one-day event ends on the following day: due 31 March 2024
        // gives 20240331 to 20240401.
        add(QStringLiteral("DTEND;VALUE=DATE:") + QString::fromLatin1(dateValue(due.addDays(1))));
        add(QStringLiteral("SUMMARY:") + escapeText(TBXTr("catalogue", "Return %1").arg(what)));
        QString description = TBXTr("catalogue", "%1 is due back today.").arg(what);
        if (!owner.schoolName.isEmpty()) {
            description
                = TBXTr("catalogue", "%1 is due back at %2 today.").arg(what, owner.schoolName);
            add(QStringLiteral("LOCATION:") + escapeText(owner.schoolName));
        }
        add(QStringLiteral("DESCRIPTION:") + escapeText(description));
        add(QStringLiteral("TRANSP:TRANSPARENT"));
        add(QStringLiteral("BEGIN:VALARM"));
        add(QStringLiteral("ACTION:DISPLAY"));
        add(QStringLiteral("DESCRIPTION:")
            + escapeText(TBXTr("catalogue", "%1 is due in two days.").arg(what)));
        // Relative to the start of the all-day event: for a loan due on the 31st the alarm falls
        // at the start of the 29th.
        add(QStringLiteral("TRIGGER:-P2D"));
        add(QStringLiteral("END:VALARM"));
        add(QStringLiteral("END:VEVENT"));
    }
    add(QStringLiteral("END:VCALENDAR"));
    return out;
}

QString TBXLoanCalendar::directory()
{
    return TBXStorage::privateCacheFolder(QStringLiteral("calendar"));
}

QString TBXLoanCalendar::writeFile(const QByteArray &calendar)
{
    // In the application's private cache folder, a folder of its own per
    // file: the name stays "due-dates.ics" for the calendar program, and no
    // other user can read or swap it. Log out removes them all.
    const QString base = directory();
    if (base.isEmpty())
        return {};
    QTemporaryDir folder(QDir(base).filePath(QStringLiteral("due-dates-XXXXXX")));
    if (!folder.isValid())
        return {};
    // The folder must survive this function: with automatic removal on, the destructor would
    // delete the file before another program could read it.
    folder.setAutoRemove(false);
    const QString path = folder.filePath(QStringLiteral("due-dates.ics"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return {};
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(calendar) != calendar.size())
        return {};
    return path;
}

int TBXLoanCalendar::removeFilesOlderThan(const QDateTime &limit)
{
    // Built from the cache root and not through directory(), which would create a missing folder.
    // The root is tested too, because with an empty one the path would be relative to the working
    // directory.
    const QString root = TBXStorage::cacheDirectory();
    const QDir base(QDir(root).filePath(QStringLiteral("calendar")));
    if (root.isEmpty() || !base.exists())
        return 0;
    int removed = 0;
    const QFileInfoList entries
        = base.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.lastModified() >= limit)
            continue;
        // isDir() follows links, so a link to a folder is kept out of the recursive branch: the
        // link itself is removed, not the contents of its target.
        const bool gone = entry.isDir() && !entry.isSymLink()
                              ? QDir(entry.absoluteFilePath()).removeRecursively()
                              : QFile::remove(entry.absoluteFilePath());
        if (gone)
            ++removed;
    }
    return removed;
}

QString TBXLoanCalendar::present(QWidget *context,
                                 const QList<std::shared_ptr<TBXBorrowedItem>> &loans)
{
    // The same test as in calendar(), so a file without events is not written.
    const bool anyDue = std::any_of(loans.begin(), loans.end(), [](const auto &loan) {
        return loan && loan->duedate().isValid();
    });
    if (!anyDue) {
        TBXCirculation::showAlert(context,
                                  TBXTr("catalogue", "Add to calendar"),
                                  TBXTr("catalogue", "There are no due dates to add."));
        return {};
    }
    const QString path = writeFile(calendar(loans, currentOwner()));
    if (path.isEmpty()) {
        TBXCirculation::showAlert(context,
                                  TBXTr("catalogue", "Add to calendar"),
                                  TBXTr("catalogue", "The calendar file could not be written."));
        return {};
    }
    auto *sheet = new TBXDocumentInteractionController(path, context);
    // The sheet outlives this call and is deleted once dismissed. When it could not be presented,
    // it is deleted explicitly below instead of waiting for a dismissal.
    QObject::connect(sheet,
                     &TBXDocumentInteractionController::didDismissOpenInMenu,
                     sheet,
                     &QObject::deleteLater);
    if (!sheet->presentOpenInMenuFromRect(QRect(), context, true)) {
        sheet->deleteLater();
        TBXCirculation::showAlert(context,
                                  TBXTr("catalogue", "Add to calendar"),
                                  TBXTr("catalogue", "No calendar program was found."));
    }
    // Also returned after the "no program" alert, because the file itself was written.
    return path;
}

// A missing school or user leaves its strings empty, which calendar() accepts: that part of the
// UID is then empty, and without a school name LOCATION is omitted.
TBXLoanCalendar::Owner TBXLoanCalendar::currentOwner()
{
    Owner owner;
    const auto session = TBXSession::currentSession();
    if (session->school())
        owner.schoolid = session->school()->schoolid();
    if (session->user())
        owner.userid = session->user()->userid();
    if (session->school())
        owner.schoolName = session->school()->name();
    return owner;
}
