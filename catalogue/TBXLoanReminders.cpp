/*
 * Compares the member's loans with today's date and posts desktop notifications, remembering in
 * storage which were shown. start() hooks the day, clock and time zone signals to check(), which
 * fetches the loan list and passes it to remind(); that picks the due ones through dueReminders(),
 * calls show() for each and stores the marks. The notification's buttons lead back into open() and
 * renew(). m_running gates the checks and those buttons, while m_generation, raised by check() and
 * stop(), makes replies to earlier requests fall away.
 */
#include "TBXLoanReminders.h"

#include "TBXActionFlow.h"
#include "TBXActionResponse.h"
#include "TBXAppContext.h"
#include "TBXBorrowedItem.h"
#include "TBXBorrowedList.h"
#include "TBXCirculation.h"
#include "TBXDate.h"
#include "TBXDeviceNotices.h"
#include "TBXLocalization.h"
#include "TBXSession.h"
#include "TBXStorage.h"

#include <QCryptographicHash>
#include <QSet>

namespace {
std::shared_ptr<TBXStorage> storage()
{
    return TBXAppContext::shared().storage();
}

bool signedIn()
{
    const auto session = TBXAppContext::shared().session();
    return session && session->user();
}
} // namespace

TBXLoanReminders::TBXLoanReminders(QObject *parent)
    : QObject(parent)
{}

// The due date is part of the key, so a renewed loan is reminded about afresh. Copy B12 due 31
// March 2024 gives "B12@2024-03-31/tomorrow" and later "B12@2024-03-31/overdue", two separate
// marks.
QString TBXLoanReminders::keyFor(const TBXBorrowedItem &loan, Kind kind)
{
    // A mark stays small whatever a server calls its copies: a long item
    // identifier is kept as its hash.
    constexpr qsizetype kLongestKeptItemId = 64;
    // A SHA-256 in hex has 64 characters, as many as the longest identifier kept unhashed, so this
    // part of the key never exceeds 64.
    const QString itemid
        = loan.itemid().size() <= kLongestKeptItemId
              ? loan.itemid()
              : QString::fromLatin1(
                  QCryptographicHash::hash(loan.itemid().toUtf8(), QCryptographicHash::Sha256)
                      .toHex());
    return QStringLiteral("%1@%2/%3")
        .arg(itemid,
             loan.duedate().date().toString(Qt::ISODate),
             kind == Kind::DueTomorrow ? QStringLiteral("tomorrow") : QStringLiteral("overdue"));
}

QList<TBXLoanReminders::Reminder>
TBXLoanReminders::dueReminders(const QList<std::shared_ptr<TBXBorrowedItem>> &loans,
                               const QDate &today,
                               const QHash<QString, bool> &shown)
{
    QList<Reminder> due;
    for (const auto &loan : loans) {
        if (!loan || !loan->duedate().isValid() || loan->itemid().isEmpty())
            continue;
        // The due date is the library's calendar day; overdue from its start,
        // as the Items tab shows it.
        const QDate dueDay = loan->duedate().date();
        // For a loan due on the 10th: nothing on the 8th, DueTomorrow on the 9th, Overdue from the
        // 10th on. The kinds have separate keys, so the first reminder does not suppress the
        // second, but once the overdue one is marked it is not repeated on the 11th.
        Kind kind;
        if (today >= dueDay)
            kind = Kind::Overdue;
        else if (today.daysTo(dueDay) == 1)
            kind = Kind::DueTomorrow;
        else
            continue;
        const QString key = keyFor(*loan, kind);
        if (!shown.value(key))
            due.append({loan, kind, key});
    }
    return due;
}

// Without storage reminders count as on, though remind() then shows none.
bool TBXLoanReminders::isEnabled()
{
    const auto stored = storage();
    return !stored || stored->remindersEnabled();
}

// Switching off does not cancel a request under way; its reply asks isEnabled() again and stops
// there.
void TBXLoanReminders::setEnabled(bool on)
{
    if (const auto stored = storage()) {
        stored->setRemindersEnabled(on);
        stored->save();
    }
    if (on && m_running)
        check();
}

void TBXLoanReminders::start()
{
    // A second start() must not connect again, or each signal would run check() twice; it still
    // checks at once.
    if (!m_running) {
        m_running = true;
        TBXDeviceNotices *notices = TBXDeviceNotices::instance();
        connect(notices, &TBXDeviceNotices::dayChanged, this, &TBXLoanReminders::check);
        connect(notices, &TBXDeviceNotices::clockChanged, this, &TBXLoanReminders::check);
        connect(notices, &TBXDeviceNotices::timeZoneChanged, this, &TBXLoanReminders::check);
    }
    check();
}

void TBXLoanReminders::stop()
{
    m_running = false;
    // Makes a reply still under way stale: it shows nothing and emits no checked().
    ++m_generation;
    disconnect(TBXDeviceNotices::instance(), nullptr, this, nullptr);
}

void TBXLoanReminders::check()
{
    // Raised before the early return too, so a check that finds reminders off also cancels the one
    // before it. A superseded check ends silently, without checked().
    const int generation = ++m_generation;
    if (!m_running || !isEnabled() || !signedIn()) {
        emit checked(0);
        return;
    }
    QPointer<TBXLoanReminders> guard(this);
    TBXBorrowedList::getWithCompletion(
        [guard, generation](std::shared_ptr<TBXBorrowedList> list, const TBXError &) {
            if (!guard || generation != guard->m_generation)
                return;
            // A failed fetch must not reach remind() as an empty list: that would drop the stored
            // marks and repeat the reminders next time.
            if (!list || !isEnabled()) {
                emit guard->checked(0);
                return;
            }
            guard->remind(list->items().records());
        });
}

void TBXLoanReminders::remind(const QList<std::shared_ptr<TBXBorrowedItem>> &loans)
{
    const auto stored = storage();
    if (!stored) {
        emit checked(0);
        return;
    }
    const QHash<QString, bool> before = stored->remindersShown();
    const QDate today = TBX::now().toLocalTime().date();
    const QList<Reminder> due = dueReminders(loans, today, before);
    // Only the loans still out keep their marks, so the list stays small.
    QSet<QString> current;
    // Both kinds are entered whatever the day, so a mark survives as long as its loan keeps the
    // same due date. Marks of returned copies, and those for a renewed loan's old date, find no
    // match below and go.
    for (const auto &loan : loans) {
        if (!loan)
            continue;
        current.insert(keyFor(*loan, Kind::DueTomorrow));
        current.insert(keyFor(*loan, Kind::Overdue));
    }
    QHash<QString, bool> shown;
    for (auto it = before.begin(); it != before.end(); ++it)
        if (current.contains(it.key()))
            shown.insert(it.key(), it.value());
    for (const Reminder &reminder : due) {
        show(reminder);
        shown.insert(reminder.key, true);
    }
    // Storage is saved only when a mark was added or dropped, so a check that changes nothing
    // causes no write.
    if (shown != before) {
        stored->setRemindersShown(shown);
        stored->save();
    }
    emit checked(int(due.size()));
}

void TBXLoanReminders::show(const Reminder &reminder)
{
    if (!m_notifications)
        return;
    // The renew button captures this shared pointer, so the loan record stays alive after the list
    // that brought it is gone.
    const auto loan = reminder.loan;
    const QString due = TBXCirculation::dueDateText(loan->duedate());
    const bool tomorrow = reminder.kind == Kind::DueTomorrow;
    const QString summary
        = tomorrow ? TBXTr("catalogue", "Due tomorrow") : TBXTr("catalogue", "Overdue");
    const QString body = tomorrow
                             ? TBXTr("catalogue", "%1 is due back on %2.").arg(loan->title(), due)
                             : TBXTr("catalogue", "%1 was due back on %2.").arg(loan->title(), due);
    QPointer<TBXLoanReminders> guard(this);
    const QString itemid = loan->itemid();
    m_notifications->notify(summary,
                            body,
                            false,
                            {{QStringLiteral("default"),
                              TBXTr("catalogue", "Open"),
                              [guard, itemid] {
                                  if (guard)
                                      guard->open(itemid);
                              }},
                             {QStringLiteral("renew"), TBXTr("catalogue", "Renew"), [guard, loan] {
                                  // The running test sits here because renew() has none of its
                                  // own, whereas open() does.
                                  if (guard && guard->m_running)
                                      guard->renew(loan);
                              }}});
}

void TBXLoanReminders::open(const QString &itemid)
{
    // After log out the buttons of a reminder do nothing.
    if (m_running && m_openLoan)
        m_openLoan(itemid);
}

void TBXLoanReminders::renew(const std::shared_ptr<TBXBorrowedItem> &loan)
{
    if (!loan)
        return;
    auto flow = std::make_shared<TBXActionFlow>(
        TBXActionFlow::Kind::Renewal, nullptr, loan, m_itemsTab ? m_itemsTab() : nullptr);
    QPointer<TBXLoanReminders> guard(this);
    // Set before run(), so that a flow finishing at once still reports.
    flow->setFinished([guard, loan](const std::shared_ptr<TBXActionResponse> &response) {
        if (!guard)
            return;
        const bool renewed = response && response->success();
        if (guard->m_notifications) {
            QString body;
            // A renewal without a valid new date shows just the title. A refusal shows the
            // response's own message if it has one; an empty message or a null response falls
            // through to the general text.
            if (renewed && response->duedate().isValid())
                body = TBXTr("catalogue", "%1 is now due back on %2.")
                           .arg(loan->title(), TBXCirculation::dueDateText(response->duedate()));
            else if (renewed)
                body = loan->title();
            else if (response && !response->localizedMessage().isEmpty())
                body
                    = TBXTr("catalogue", "%1: %2").arg(loan->title(), response->localizedMessage());
            else
                body = TBXTr("catalogue", "%1 could not be renewed.").arg(loan->title());
            const QString itemid = loan->itemid();
            guard->m_notifications->notify(renewed ? TBXTr("catalogue", "Renewed")
                                                   : TBXTr("catalogue", "Not renewed"),
                                           body,
                                           false,
                                           [guard, itemid] {
                                               if (guard)
                                                   guard->open(itemid);
                                           });
        }
        // Emitted even when there is no notifier to show the result.
        emit guard->renewalFinished(renewed);
    });
    flow->run();
}
