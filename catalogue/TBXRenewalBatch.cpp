/*
 * Renews a list of loans through a callable that sends one request, and collects one outcome per
 * loan. sendNext() hands out list positions; each reply enters through answered(), which fills the
 * outcome at its position and calls sendNext() again, so the replies themselves drive the batch to
 * its end. summary() needs no batch and turns a list of outcomes into text.
 */
#include "TBXRenewalBatch.h"

#include "TBXBorrowedItem.h"
#include "TBXError.h"
#include "TBXExtendAction.h"
#include "TBXLocalization.h"

#include <QStringList>

std::shared_ptr<TBXRenewalBatch> TBXRenewalBatch::run(
    const QList<std::shared_ptr<TBXBorrowedItem>> &loans, Completion completion, Perform perform)
{
    if (!perform)
        perform = &TBXExtendAction::performWithItemid;
    auto batch
        = std::make_shared<TBXRenewalBatch>(loans, std::move(completion), std::move(perform));
    // Sent from here, not from the constructor: shared_from_this() in sendNext() needs a
    // shared_ptr that already owns the batch.
    batch->sendNext();
    return batch;
}

TBXRenewalBatch::TBXRenewalBatch(QList<std::shared_ptr<TBXBorrowedItem>> loans,
                                 Completion completion,
                                 Perform perform)
    : m_completion(std::move(completion))
    , m_perform(std::move(perform))
{
    m_outcomes.reserve(loans.size());
    for (auto &loan : loans)
        m_outcomes.append(Outcome{std::move(loan), Result::Failed, QString()});
}

void TBXRenewalBatch::sendNext()
{
    if (m_finished)
        return;
    // Counts answers, not requests sent. An empty list gives 0 == 0 on the first call, so its
    // completion runs before run() returns.
    if (m_answered == m_outcomes.size()) {
        m_finished = true;
        if (m_completion)
            m_completion(m_outcomes);
        return;
    }
    // The answers keep the batch alive; a completion may come back at once.
    auto self = shared_from_this();
    // With six loans the first pass sends positions 0 to 3; one answer lowers m_inFlight to 3 and
    // position 4 goes out. Both counters change before m_perform, so a reply arriving inside that
    // call already finds them right.
    while (m_inFlight < maximumInFlight && m_next < m_outcomes.size()) {
        const int index = m_next++;
        ++m_inFlight;
        const auto &loan = m_outcomes.at(index).loan;
        m_perform(loan ? loan->itemid() : QString(),
                  [self, index](std::shared_ptr<TBXActionResponse> response,
                                const TBXError &error) { self->answered(index, response, error); });
    }
}

void TBXRenewalBatch::answered(int index,
                               const std::shared_ptr<TBXActionResponse> &response,
                               const TBXError &error)
{
    Outcome &outcome = m_outcomes[index];
    if (!response) {
        outcome.result = Result::Failed;
        outcome.message = error.description();
    } else if (!response->success()) {
        outcome.result = Result::Refused;
        outcome.message = response->localizedMessage();
    } else {
        outcome.result = Result::Renewed;
        outcome.message.clear();
    }
    --m_inFlight;
    ++m_answered;
    sendNext();
}

QString TBXRenewalBatch::summary(const QList<Outcome> &outcomes)
{
    int renewed = 0;
    int refused = 0;
    int failed = 0;
    QStringList details;
    for (const Outcome &outcome : outcomes) {
        // For a renewed loan "continue" goes on to the next outcome and so skips the detail line;
        // "break" leaves only the switch.
        switch (outcome.result) {
        case Result::Renewed:
            ++renewed;
            continue;
        case Result::Refused:
            ++refused;
            break;
        case Result::Failed:
            ++failed;
            break;
        }
        const QString title = outcome.loan ? outcome.loan->title() : QString();
        // The two-argument arg() fills both places in one pass, so a title that itself contains
        // "%2" stays as it is.
        details << (outcome.message.isEmpty()
                        ? title
                        : TBXTr("catalogue", "%1: %2").arg(title, outcome.message));
    }
    QStringList counts;
    // A zero count is left out, except that an empty list still reads "0 renewed".
    if (renewed > 0 || details.isEmpty())
        counts << TBXTr("catalogue", "%1 renewed").arg(renewed);
    if (refused > 0)
        counts << TBXTr("catalogue", "%1 refused").arg(refused);
    if (failed > 0)
        counts << TBXTr("catalogue", "%1 failed").arg(failed);
    QString text = counts.join(QStringLiteral(", "));
    if (!details.isEmpty())
        text += QStringLiteral(":\n") + details.join(QLatin1Char('\n'));
    return text;
}
