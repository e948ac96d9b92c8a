#pragma once

#include "TBXActionResponse.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class TBXBorrowedItem;

// Renews several loans at once ("Renew all" / "Renew selected" on the Items
// tab): at most four requests are on their way at a time. A refusal keeps the
// server's message; a transport error of one loan stops none of the others.
// When every loan has its answer, the completion gets the outcomes in the
// order of the loans given, once.
class TBXRenewalBatch : public std::enable_shared_from_this<TBXRenewalBatch>
{
public:
    enum class Result { Renewed, Refused, Failed };
    struct Outcome
    {
        std::shared_ptr<TBXBorrowedItem> loan;
        Result result = Result::Failed;
        // The server's message of a refusal, the error of a failure; empty
        // for a renewal.
        QString message;
    };
    using Completion = std::function<void(const QList<Outcome> &outcomes)>;
    // Sends one renewal; by default "extend" for the copy.
    using Perform
        = std::function<void(const QString &itemid, TBXActionResponse::Completion completion)>;

    static constexpr int maximumInFlight = 4;

    // Starts the renewals. The batch keeps itself alive until the last
    // answer is in; an empty list completes at once.
    static std::shared_ptr<TBXRenewalBatch>
    run(const QList<std::shared_ptr<TBXBorrowedItem>> &loans,
        Completion completion,
        Perform perform = {});

    // The one alert text: a line of counts ("3 renewed, 1 refused"), then a
    // line per loan that was not renewed ("<title>: <message>").
    static QString summary(const QList<Outcome> &outcomes);

    int inFlight() const { return m_inFlight; }
    bool isFinished() const { return m_finished; }

    TBXRenewalBatch(QList<std::shared_ptr<TBXBorrowedItem>> loans,
                    Completion completion,
                    Perform perform);

private:
    void sendNext();
    void
    answered(int index, const std::shared_ptr<TBXActionResponse> &response, const TBXError &error);

    QList<Outcome> m_outcomes;
    Completion m_completion;
    Perform m_perform;
    int m_next = 0;
    int m_inFlight = 0;
    int m_answered = 0;
    bool m_finished = false;
};
