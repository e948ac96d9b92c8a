// bench-libs: tbx_shell tbx_server
// bench-accounts: switching to another signed-in account, at phone size,
// offscreen. Two members of two stand-in schools sign in and open their
// Items tab once (which keeps their offline copies); then the schools go
// away and the device switches between the two, each time from the switch
// to the first frame of the chosen account's Items tab filled from its
// offline copy.
//
// Figures, medians over the runs (the worst frame is the worst of all runs):
//   switch_main_thread_ms   main-thread CPU time from the switch until the
//                           Items tab, filled, has painted: keeping the
//                           account left, reading the chosen one, building
//                           its main area and reopening its screens;
//   switch_worst_frame_ms   the longest stretch of main-thread CPU between two
//                           turns of the event loop (sampled every 2 ms).

#include "TBXAccounts.h"
#include "TBXAppContext.h"
#include "TBXAppDelegate.h"
#include "TBXBooksRootViewController.h"
#include "TBXBorrowedList.h"
#include "TBXDemoSchool.h"
#include "TBXDemoServer.h"
#include "TBXInterfaceIdiom.h"
#include "TBXLoginAction.h"
#include "TBXNavAppearance.h"
#include "TBXSchool.h"
#include "TBXSession.h"
#include "TBXStorage.h"
#include "TBXTabBarController.h"
#include "TBXTableView.h"
#include "TBXUser.h"
#include "TBXWindow.h"

#include "TBXBenchSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int kAccountsRuns = 20;

// Signs the member in at the school (adding an account when one is active)
// and leaves the Items tab open, filled.
bool signInAndOpenItems(TBXAppDelegate &app,
                        const TBXDemoSchool *school,
                        const QString &userid,
                        const QString &password)
{
    if (TBXSession::currentSession()->user())
        app.addAccount();
    auto record = std::make_shared<TBXSchool>();
    record->setSchoolid(school->schoolid());
    record->setName(QStringLiteral("School ") + school->schoolid());
    record->setPlace(QStringLiteral("Utrecht"));
    record->setResidence(QStringLiteral("Utrecht"));
    record->setCountry(QStringLiteral("NL"));
    record->setUrl(QUrl(school->baseUrl()));
    TBXSession::currentSession()->setSchool(record);
    std::shared_ptr<TBXLoginAction> login;
    TBXLoginAction::performWithUserId(userid, password, [&](auto reply, const TBXError &) {
        login = reply ? reply : std::make_shared<TBXLoginAction>();
    });
    if (!TBXBench::waitFor([&] { return login != nullptr; }) || !login->isSuccess())
        return false;
    app.signInWithUser(TBXUser::initWithLoginResult(*login, {{QStringLiteral("id"), userid}}));
    auto *tabs = qobject_cast<TBXTabBarController *>(app.root());
    if (!tabs)
        return false;
    tabs->setSelectedIndex(1);
    TBXBooksRootViewController *items = app.itemsTab();
    return items && TBXBench::waitFor([items] { return items->borrowedList() != nullptr; });
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir device;
    qputenv("TBX_DATA_DIR", device.path().toUtf8());
    // No push service: registration fails quietly.
    qputenv("TBX_PUSH_ENDPOINT", "http://127.0.0.1:1/push");
    TBXAppDelegate app(argc, argv);
    TBXNavAppearance::setAnimationDuration(0);
    TBXInterfaceIdiom::setCurrent(TBXInterfaceIdiom::Phone);

    QTemporaryDir serverData;
    auto demo = std::make_unique<TBXDemoServer>();
    demo->setLogHandler([](const QString &) {});
    QString error;
    if (!demo->start(serverData.path(), 0, &error)) {
        std::fprintf(stderr, "bench-accounts: %s\n", qPrintable(error));
        return 1;
    }
    qputenv("TBX_DIRECTORY_URL", demo->directoryUrl().toString().toUtf8());
    app.start();
    app.window()->resize(375, 667);
    const QList<TBXDemoSchool *> schools = demo->schools();
    if (schools.size() < 2
        || !signInAndOpenItems(
            app, schools.at(0), QStringLiteral("anna"), QStringLiteral("anna2024"))
        || !signInAndOpenItems(
            app, schools.at(1), QStringLiteral("pieter"), QStringLiteral("pieter2024"))) {
        std::fprintf(stderr, "bench-accounts: the two members could not sign in\n");
        return 1;
    }
    // From here on the lists come from the offline copies.
    demo.reset();

    std::vector<double> mainThread, worstFrames;
    for (int run = 0; run < kAccountsRuns + 1; ++run) { // the first run warms caches
        const QList<TBXAccounts::Kept> kept = TBXAccounts::kept();
        if (kept.isEmpty()) {
            std::fprintf(stderr, "bench-accounts: no kept account\n");
            return 1;
        }
        TBXBench::CpuSampler sampler;
        sampler.start();
        app.switchAccount(kept.first().id);
        TBXBooksRootViewController *items = app.itemsTab();
        auto *tabs = qobject_cast<TBXTabBarController *>(app.root());
        if (!items || !tabs || tabs->selectedIndex() != 1) {
            std::fprintf(stderr, "bench-accounts: the switch did not reopen the Items tab\n");
            return 1;
        }
        bool filledPainted = false;
        TBXBench::PaintWatch watch;
        watch.onPaint = [&] {
            if (items->borrowedList() && items->borrowedList()->isFromCache())
                filledPainted = true;
        };
        items->tableView()->viewport()->installEventFilter(&watch);
        const bool done = TBXBench::waitFor([&] { return filledPainted; });
        const TBXBench::CpuSampler::Figures figures = sampler.stop();
        items->tableView()->viewport()->removeEventFilter(&watch);
        if (!done) {
            std::fprintf(stderr, "bench-accounts: the Items tab was not filled from its copy\n");
            return 1;
        }
        if (run > 0) {
            mainThread.push_back(figures.cpuMs);
            worstFrames.push_back(figures.worstFrameMs);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    std::printf("switch_main_thread_ms=%.2f switch_worst_frame_ms=%.2f\n",
                TBXBench::median(mainThread),
                *std::max_element(worstFrames.begin(), worstFrames.end()));
    std::printf("(%d switches; median worst frame %.2f ms; goal: main thread under 50 ms, no "
                "frame over 16 ms)\n",
                kAccountsRuns,
                TBXBench::median(worstFrames));
    app.logOutOfAllAccounts();
    return 0;
}
