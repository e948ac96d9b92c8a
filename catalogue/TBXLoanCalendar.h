#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class QWidget;
class TBXBorrowedItem;

// The member's due dates as an iCalendar file (RFC 5545) for the desktop's
// calendar: one all-day event per loan on its due day, with a reminder two
// days before. A loan's event keeps its UID (school, member and copy), so
// adding the file again updates the events instead of doubling them.
class TBXLoanCalendar
{
public:
    struct Owner
    {
        QString schoolid;
        QString userid;
        // The school's name: the place a school loan goes back to (the
        // public library of the settings is another place).
        QString schoolName;
    };

    // The calendar text: CRLF line ends, lines folded at 75 octets, texts
    // escaped. Loans without a due date are left out. `stamp` is the moment
    // the file is made (DTSTAMP); it also gives the SEQUENCE (minutes since
    // 1970), so that a later export of the same loan (same UID) updates the
    // event in a calendar program instead of being ignored as old.
    static QByteArray calendar(const QList<std::shared_ptr<TBXBorrowedItem>> &loans,
                               const Owner &owner,
                               const QDateTime &stamp = QDateTime::currentDateTimeUtc());

    // Writes the calendar into a new file in the application's private cache
    // folder ("due-dates.ics" in a folder of its own, owner-only); empty on
    // failure. Log out removes them all (TBXSession::end).
    static QString writeFile(const QByteArray &calendar);
    // The calendar files' folder, made owner-only when missing.
    static QString directory();
    // Removes the calendar files made before `limit` (the start removes those
    // older than a day); returns how many went.
    static int removeFilesOlderThan(const QDateTime &limit);

    // Writes the file of `loans` and offers it to the desktop's applications
    // for it ("Open with", as e-books are); an alert says so when there are
    // no due dates, the file cannot be written or no application takes it.
    // Returns the file's path (empty when none was written).
    static QString present(QWidget *context, const QList<std::shared_ptr<TBXBorrowedItem>> &loans);

    // The owner of the current session.
    static Owner currentOwner();

    // Escapes a TEXT value (backslash, semicolon, comma, line ends).
    static QString escapeText(const QString &text);
    // Folds one content line (without its CRLF) into lines of at most 75
    // octets, never inside a UTF-8 sequence.
    static QByteArray foldLine(const QByteArray &line);

private:
    TBXLoanCalendar() = delete;
};
