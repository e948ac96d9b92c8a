// The table screen base, the shared rows, the action button and the empty
// view.

#include "TBXActionButton.h"
#include "TBXAppearance.h"
#include "TBXCoverImageView.h"
#include "TBXDefaultCell.h"
#include "TBXDetailKeyValueCell.h"
#include "TBXDeviceNotices.h"
#include "TBXFonts.h"
#include "TBXFormButtonRow.h"
#include "TBXKeyValueTransform.h"
#include "TBXLeftValueCell.h"
#include "TBXListItemCell.h"
#include "TBXNavigationController.h"
#include "TBXNotificationCenter.h"
#include "TBXPalette.h"
#include "TBXRightValueCell.h"
#include "TBXSegmentedControl.h"
#include "TBXStarRatingView.h"
#include "TBXSubtitleCell.h"
#include "TBXTableView.h"
#include "TBXTableViewController.h"
#include "TBXTableViewDataSource.h"
#include "TBXTextMetrics.h"
#include "TBXTextScale.h"
#include "TBXTitledDictionaryCell.h"
#include "TBXTitledEmptyView.h"
#include "TBXTitledTextCell.h"
#include "TBXTransform.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A table screen that counts its reloads.
class CountingScreen : public TBXTableViewController
{
public:
    // Public, so that a test reads the count straight from the screen after each step and compares
    // totals, not differences.
    int reloads = 0;
    // The override does not call the base, so a reload here only raises the count and the table is
    // left as it was. The using lines below make the three list loading members public, whatever
    // access they have in the base, so that a test can call them from outside.
    void reloadData() override { ++reloads; }
    using TBXTableViewController::listLoadDidFail;
    using TBXTableViewController::listLoadDidSucceed;
    using TBXTableViewController::setUpListLoading;
};

// Differs from the base only in the style it reports, so a difference between its table and a
// CountingScreen's table comes from this one virtual call.
class GroupedScreen : public TBXTableViewController
{
public:
    TBXTableView::Style tableViewStyle() const override { return TBXTableView::Style::Grouped; }
};

// The colour the label's text is drawn in where it stands.
QColor textColor(const QWidget *label)
{
    // The role is asked of the label itself instead of assuming WindowText: a widget without a
    // role of its own takes one that suits its background, so inside a table it can be Text.
    // Reading a fixed role could return a colour that is not the one drawn.
    return label->palette().color(label->foregroundRole());
}

// One book row in a table.
class OneBook : public TBXTableViewDataSource
{
public:
    // The section is ignored: whichever section the table asks about, the answer is one row.
    int numberOfRowsInSection(TBXTableView *, int) override { return 1; }
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *table, const TBXIndexPath &) override
    {
        // The cast is unchecked. A table that uses this source must have registered
        // TBXListItemCell under "item" before it asks for a cell, which is why the tests call
        // registerClass before setDataSource.
        auto *cell = static_cast<TBXListItemCell *>(
            table->dequeueReusableCellWithIdentifier(QStringLiteral("item")));
        cell->setTitle(QStringLiteral("De avonden"));
        cell->setAuthor(QStringLiteral("Reve, Gerard"));
        // Both the flag and a count above zero are needed for the stars and the count to show, as
        // ratingVisibility checks; with them the row has all its coloured parts in use.
        cell->setShowRating(true);
        cell->setNumRatings(4);
        cell->setStarRating(4);
        return cell;
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared here, and a slot whose name ends
// in _data fills the table for the slot of the same name without it. A new test has to be declared
// in this section to run at all. The appearance and the text scale apply to the whole process, so
// a test that changes one puts it back before it ends.
class TestToolkit : public QObject
{
    Q_OBJECT

private slots:
    // Palette.
    void palette_data();
    void palette();
    void roleContrast_data();
    void roleContrast();
    void legibleBrandColours_data();
    void legibleBrandColours();
    void brandColoursOnScreen_data();
    void brandColoursOnScreen();
    void appearanceSwitchesLive();
    void noLiteralColours();
    void touchTargets();
    void largeTextRowsGrow();
    void keyValueNeverCutWithoutEllipsis();
    void elidedToLines_data();
    void elidedToLines();

    // Table screen.
    void tableStyle();
    void noticesRefreshOnlyWhileVisible();
    void coveredScreenNotRefreshedWhenShownAgain();
    void pullToRefreshAndListLoading();

    // Rows.
    void ratingVisibility_data();
    void ratingVisibility();
    void bookRowTexts();
    void resetCoverConstraint();
    void rowColoursInsideTable();
    void keyValueAlignment_data();
    void keyValueAlignment();
    void titledTextHeight();
    void titledDictionary();
    void fixedStyleRows();
    void shortRowKeepsTextWhole();

    // Action button.
    void buttonLiftInsideRunsOnce();
    void buttonLiftOutsideRunsNone();
    void buttonWithoutAction();
    void buttonTintFollowsState();
    void buttonCrossFade();

    // Empty view.
    void emptyViewError();
};

using Role = TBXAppearance::ColorRole;

using Scheme = TBXAppearance::Scheme;

// Both appearances meet the same ratios on the same pairs.
void TestToolkit::roleContrast_data()
{
    // The column names and types are a contract with roleContrast: QFETCH looks a column up by the
    // name of its variable and insists on the same type. Renaming one side alone stops the test at
    // run time, not at compile time.
    QTest::addColumn<Scheme>("scheme");
    QTest::addColumn<Role>("foreground");
    QTest::addColumn<Role>("background");
    QTest::addColumn<double>("minimum");
    // Text 4.5:1; large text, control edges and states 3:1 (WCAG 1.4.3, 1.4.11).
    const double text = 4.5;
    // The lower bar is for shapes and states rather than words to be read: the stars, the check
    // mark, the switch. Detail text on a highlighted row is also held to this one.
    const double state = 3.0;
    struct Pair
    {
        const char *name;
        Role fg, bg;
        double minimum;
    };
    // The order in each entry is foreground, background, minimum. The ratio is the same both ways
    // round, so two swapped roles would still pass; the order matters for reading a failure. A new
    // pair of roles that meet on a screen is covered by adding one entry, which is then checked in
    // both appearances.
    const Pair pairs[] = {
        {"row title", Role::PrimaryText, Role::PlainBackground, text},
        {"title on grouped", Role::PrimaryText, Role::GroupedBackground, text},
        {"title under the finger", Role::PrimaryText, Role::Highlight, text},
        {"author, preview, label", Role::DetailText, Role::PlainBackground, text},
        {"detail on a plain header", Role::DetailText, Role::PlainHeaderBackground, text},
        {"detail on a bar", Role::DetailText, Role::BarBackground, text},
        {"grouped header", Role::SecondaryText, Role::GroupedBackground, text},
        {"caption on white", Role::SecondaryText, Role::PlainBackground, text},
        {"status line", Role::StatusText, Role::PlainBackground, text},
        {"Renewed, Reserved", Role::CompletedAction, Role::PlainBackground, text},
        {"empty state", Role::EmptyStateText, Role::PlainBackground, text},
        {"10-pt tab label", Role::Inactive, Role::BarBackground, text},
        {"selected tab label", Role::Tint, Role::BarBackground, text},
        {"tint on white", Role::Tint, Role::PlainBackground, text},
        {"words on the tint", Role::TextOnFill, Role::Tint, text},
        {"words on a badge", Role::TextOnFill, Role::Destructive, text},
        {"words on Delete", Role::TextOnFill, Role::DeleteAction, text},
        {"copy number", Role::TextOnFill, Role::CountBadge, text},
        {"offline line", Role::NoticeText, Role::NoticeBackground, text},
        {"search field text", Role::PrimaryText, Role::SearchBarBackground, text},
        {"words on the progress square", Role::HUDText, Role::HUDBackground, text},
        {"alert text", Role::PrimaryText, Role::AlertBackground, text},
        {"action sheet title", Role::DetailText, Role::AlertBackground, text},
        {"stars", Role::StarRating, Role::PlainBackground, state},
        {"check mark, chevron", Role::Accessory, Role::PlainBackground, state},
        {"switch on", Role::SwitchOn, Role::PlainBackground, state},
        {"switch off", Role::SwitchOff, Role::PlainBackground, state},
        {"knob on a switch that is off", Role::Knob, Role::SwitchOff, state},
        {"invalid field line", Role::InvalidText, Role::PlainBackground, text},
        {"destructive alert button", Role::Destructive, Role::AlertBackground, text},
        {"tint on an alert", Role::Tint, Role::AlertBackground, text},
        {"link on grouped", Role::Tint, Role::GroupedBackground, text},
        {"detail under the finger", Role::DetailText, Role::Highlight, state},
        {"barcode ink", Role::WindowBackground, Role::BarcodeBackground, text},
    };
    // The type of the list comes from its first element, so only that one has to spell out
    // std::pair; the second is converted to it.
    for (const auto &[scheme, name] : {std::pair{Scheme::Light, "light"}, {Scheme::Dark, "dark"}}) {
        // Each pair gives one row for each scheme, named for instance "light: row title" and
        // "dark: row title", so a failure tells which appearance falls short.
        for (const Pair &p : pairs)
            QTest::addRow("%s: %s", name, p.name) << scheme << p.fg << p.bg << p.minimum;
    }
}

// Checks one pair in one appearance. Both colours are looked up with the scheme passed in, so the
// application's current appearance is neither used nor changed and nothing has to be restored
// afterwards.
void TestToolkit::roleContrast()
{
    QFETCH(Scheme, scheme);
    QFETCH(Role, foreground);
    QFETCH(Role, background);
    QFETCH(double, minimum);
    const double ratio = TBXAppearance::contrastRatio(TBXAppearance::color(foreground, scheme),
                                                      TBXAppearance::color(background, scheme));
    // The message shows the ratio reached, rounded to two decimals, while the comparison uses the
    // full value. A ratio of 4.496 fails against 4.5 although the message reads 4.50.
    QVERIFY2(ratio >= minimum, qPrintable(QString::number(ratio, 'f', 2)));
}

// The rows fall on both sides of 4.5, so that both branches of legibleBrandColours run: black (21)
// and magenta (6.6) must come back unchanged, the other four must be darkened.
void TestToolkit::legibleBrandColours_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<double>("before"); // the ratio on white, for the record
    // Known values of the WCAG formula first.
    QTest::newRow("black") << QColor(Qt::black) << 21.0;
    // A neutral grey as a further check beside black: at 3.26 it falls short of 4.5 and takes the
    // darkening branch without any brand hue involved.
    QTest::newRow("old grey 0x8E8E93") << QColor(0x8E, 0x8E, 0x93) << 3.26;
    QTest::newRow("green") << TBXPalette::tbx_green() << 2.85;
    QTest::newRow("kellyGreen") << TBXPalette::tbx_kellyGreen() << 2.86;
    QTest::newRow("babyPoo") << TBXPalette::tbx_babyPoo() << 3.19;
    QTest::newRow("magenta") << TBXPalette::tbx_magenta() << 6.6;
}

// First pins the contrast formula against known ratios, then checks what legibleOn makes of the
// colour on white: at least 4.5:1, and no further from the original than that takes.
void TestToolkit::legibleBrandColours()
{
    QFETCH(QColor, colour);
    QFETCH(double, before);
    const QColor white(Qt::white);
    // The known ratios have two decimals, so the computed one is rounded the same way before
    // comparing: 2.8534 becomes 285.34, then 285, then 2.85.
    QCOMPARE(std::round(TBXAppearance::contrastRatio(colour, white) * 100) / 100, before);
    // The ratio puts the lighter colour on top whichever argument it is, so swapping the two must
    // give the same number. The callers rely on this when they pass foreground and background in
    // either order.
    QCOMPARE(TBXAppearance::contrastRatio(white, colour),
             TBXAppearance::contrastRatio(colour, white));
    const QColor legible = TBXAppearance::legibleOn(colour, white);
    QVERIFY(TBXAppearance::contrastRatio(legible, white) >= 4.5);
    // A colour that already reads must come back exactly as it was, not merely close to it;
    // otherwise brand colours would drift wherever they pass through legibleOn.
    if (before >= 4.5) {
        QCOMPARE(legible, colour);
    } else {
        // Darkened only as far as needed: a step lighter falls short.
        const QColor lighter = QColor::fromRgbF(std::min(1.0f, float(legible.redF() * 1.01)),
                                                std::min(1.0f, float(legible.greenF() * 1.01)),
                                                std::min(1.0f, float(legible.blueF() * 1.01)));
        // Each channel is raised by one per cent and held at 1.0, the top of the range fromRgbF
        // accepts. The limit is 4.6 and not 4.5 because the darkening may stop slightly past the
        // goal; a colour made much darker than needed would still be above 4.6 after this small
        // step and fail.
        QVERIFY(TBXAppearance::contrastRatio(lighter, white) < 4.6);
    }
}

// A brand colour written as words reads on both appearances' screens: kept
// as it is where it already does (the light palette), lightened on the dark.
void TestToolkit::brandColoursOnScreen_data()
{
    // Only the brand colour and the scheme vary; what is expected of the result is worked out in
    // the test from the backgrounds of that scheme.
    QTest::addColumn<Scheme>("scheme");
    QTest::addColumn<QColor>("brand");
    const std::pair<const char *, QColor> brands[] = {
        {"magenta", TBXPalette::tbx_magenta()},
        {"lipstickRed", TBXPalette::tbx_lipstickRed()},
        {"green", TBXPalette::tbx_green()},
        {"kellyGreen", TBXPalette::tbx_kellyGreen()},
        {"niceBlue", TBXPalette::tbx_niceBlue()},
        {"cobaltBlue", TBXPalette::tbx_cobaltBlue()},
        {"black", QColor(Qt::black)},
    };
    // Every brand colour is tried in both schemes, giving names such as "dark: niceBlue".
    for (const auto &[scheme, name] : {std::pair{Scheme::Light, "light"}, {Scheme::Dark, "dark"}}) {
        for (const auto &[brandName, colour] : brands)
            QTest::addRow("%s: %s", name, brandName) << scheme << colour;
    }
}

// Asks onScreen for the colour to write words in and holds it to three rules: it reads on both the
// plain and the grouped background, it is the brand colour itself where that already reads on
// both, and its hue stays within 12 degrees. Black has no hue, which Qt reports as -1, so the last
// rule is skipped for it.
void TestToolkit::brandColoursOnScreen()
{
    QFETCH(Scheme, scheme);
    QFETCH(QColor, brand);
    struct Back
    {
        // Runs on every way out of the test, including the early return a failed QVERIFY makes.
        // Without it a failing dark row would leave the dark scheme on, and later tests that
        // compare with the plain palette colours would fail for no reason of their own.
        ~Back() { TBXAppearance::setScheme(Scheme::Light); }
    } back;
    // Has to come before onScreen and the color calls below: none of them is given a scheme, so
    // they answer for the one in force.
    TBXAppearance::setScheme(scheme);
    const QColor shown = TBXAppearance::onScreen(brand);
    // One shown colour must serve both backgrounds, since the code that writes the words does not
    // say which of the two it stands on.
    for (const Role ground : {Role::PlainBackground, Role::GroupedBackground}) {
        const double ratio = TBXAppearance::contrastRatio(shown, TBXAppearance::color(ground));
        QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio, 'f', 2)));
    }
    // The brand colour must be kept only if it reads on both backgrounds. If it reads on one and
    // not on the other, it may be changed, and just the ratio and hue rules apply.
    if (TBXAppearance::contrastRatio(brand, TBXAppearance::color(Role::PlainBackground)) >= 4.5
        && TBXAppearance::contrastRatio(brand, TBXAppearance::color(Role::GroupedBackground))
               >= 4.5)
        QCOMPARE(shown, brand);
    // Still the brand's hue, not grey.
    if (brand.hsvHue() >= 0)
        QVERIFY(std::abs(shown.hsvHue() - brand.hsvHue()) <= 12);
}

// A change of appearance reaches widgets that are already built: palette
// entries taken from roles, brand-coloured words, table backgrounds, rows
// and what widgets paint; and back again.
void TestToolkit::appearanceSwitchesLive()
{
    // Declared before the widgets and therefore destroyed after them, so the return to the light
    // scheme happens when this screen is already gone. It also covers a failure halfway through
    // the loop, while the dark scheme is on.
    struct Back
    {
        ~Back() { TBXAppearance::setScheme(Scheme::Light); }
    } back;
    QWidget screen;
    screen.resize(320, 400);
    auto *layout = new QVBoxLayout(&screen);
    auto *detail = new QLabel(QStringLiteral("Reve, Gerard"), &screen);
    TBXAppearance::setTextColor(detail, Role::DetailText);
    auto *handedOn = new QLabel(QStringLiteral("Due 3 March"), &screen);
    // A role's colour handed on as a colour (a flow's accessory colour).
    TBXAppearance::setTextColor(handedOn, TBXAppearance::color(Role::SecondaryText));
    // A brand colour rather than a role: it is compared below with what onScreen gives for the
    // scheme in force, not with a role's colour.
    auto *overdue = new QLabel(QStringLiteral("Overdue"), &screen);
    TBXAppearance::setTextColor(overdue, TBXPalette::tbx_lipstickRed());
    // Controls whose tint is the application's, not one they were given.
    auto *segments = new TBXSegmentedControl({QStringLiteral("Details")}, &screen);
    auto *formButton = new TBXFormButtonRow(QStringLiteral("Log In"), &screen);
    auto *plain = new TBXTableView(TBXTableView::Style::Plain, &screen);
    auto *grouped = new TBXTableView(TBXTableView::Style::Grouped, &screen);
    OneBook books;
    // The cell class must be known before the data source is set, because the source dequeues
    // "item" as soon as the table asks for its row.
    plain->registerClass<TBXListItemCell>(QStringLiteral("item"));
    plain->setRowHeight(TBXListItemCell::rowHeight);
    plain->setDataSource(&books);
    // The list type is written out because the elements are pointers to different widget classes
    // and no common type could be deduced. The segmented control and the form button are children
    // of the screen but stay out of the layout: only the colours they hold are read, not their
    // place.
    for (QWidget *w : std::initializer_list<QWidget *>{detail, handedOn, overdue, plain, grouped})
        layout->addWidget(w);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // Rows may be built only once the table has been laid out, so this waits for one. Calling
    // first() on an empty list is not allowed.
    QTRY_VERIFY(!plain->visibleCells().isEmpty());
    // The row is fetched once, before the switches, and the same pointer is read after each. That
    // is the point of the test: a cell that already exists takes the new colours, without being
    // fetched again.
    auto *row = static_cast<TBXListItemCell *>(plain->visibleCells().first());

    // The spy starts after the widgets are built and shown, so it counts the switches of the loop
    // and nothing from the set-up.
    QSignalSpy changed(TBXAppearance::notifier(), &TBXAppearance::Notifier::changed);
    // Dark comes first because the test starts in the light scheme; starting with Light would be
    // no change and would give no signal. Dark and then Light are two real changes, and the second
    // also shows that the way back works.
    for (const Scheme scheme : {Scheme::Dark, Scheme::Light}) {
        TBXAppearance::setScheme(scheme);
        QCOMPARE(TBXAppearance::scheme(), scheme);
        QCOMPARE(textColor(detail), TBXAppearance::color(Role::DetailText, scheme));
        QCOMPARE(textColor(handedOn), TBXAppearance::color(Role::SecondaryText, scheme));
        // There is no role to look up for this label, so the expected value is computed from the
        // brand colour afresh in each pass, after the scheme has changed.
        QCOMPARE(textColor(overdue), TBXAppearance::onScreen(TBXPalette::tbx_lipstickRed()));
        QCOMPARE(plain->backgroundColor(), TBXAppearance::color(Role::PlainBackground, scheme));
        QCOMPARE(grouped->backgroundColor(), TBXAppearance::color(Role::GroupedBackground, scheme));
        QCOMPARE(plain->viewport()->palette().color(QPalette::Base),
                 TBXAppearance::color(Role::PlainBackground, scheme));
        QCOMPARE(row->backgroundColor(), TBXAppearance::color(Role::PlainBackground, scheme));
        QCOMPARE(textColor(row->titleLabel()), TBXAppearance::color(Role::PrimaryText, scheme));
        // The application's own palette must follow too, since controls that were given no tint
        // take theirs from it, as the next two checks show.
        QCOMPARE(QApplication::palette().color(QPalette::Highlight),
                 TBXAppearance::color(Role::Tint, scheme));
        QCOMPARE(segments->tintColor(), TBXAppearance::color(Role::Tint, scheme));
        QCOMPARE(formButton->textColor(), TBXAppearance::color(Role::Tint, scheme));
        // What the screen shows, not only what it holds: a pixel of the
        // grouped table's empty ground.
        const QImage shot = grouped->grab().toImage();
        // This table has no data source, so nothing is drawn near its bottom edge. The point is
        // computed from the image's size, not the widget's, and so stays inside it when the screen
        // has more than one pixel to a point.
        QCOMPARE(QColor(shot.pixel(shot.width() / 2, shot.height() - 2)),
                 TBXAppearance::color(Role::GroupedBackground, scheme));
    }
    // Exactly one signal for each change of scheme, however many widgets listen.
    QCOMPARE(changed.count(), 2);
    TBXAppearance::setScheme(Scheme::Light);
    QCOMPARE(changed.count(), 2); // no change, no signal
    QVERIFY(TBXAppearance::contrastRatio(TBXAppearance::onScreen(TBXPalette::tbx_lipstickRed()),
                                         TBXAppearance::color(Role::PlainBackground))
            >= 4.5);
}

// Every colour comes from the appearance's roles: no source outside the
// appearance, the palette and the generated covers' palette writes one.
void TestToolkit::noLiteralColours()
{
    // The build defines the test data folder; the source root is two levels above it. The relative
    // paths below are all taken from this root.
    const QString root = QStringLiteral(TBX_TEST_DATA_DIR "/../..");
    // Only these folders are searched, with their subfolders. A new top-level source folder has to
    // be added here to be held to the rule, and a name that does not exist simply yields no files.
    const QStringList folders{"platform",
                              "service",
                              "ui",
                              "catalogue",
                              "discovery",
                              "inbox",
                              "account",
                              "shell",
                              "app",
                              "gallery"};
    // Compared with the path relative to the root, written with forward slashes as Qt does on
    // every platform. Moving or renaming one of these files means changing its entry, or its
    // colours are reported.
    const QStringList allowed{
        "platform/gui/TBXAppearance.cpp", "ui/gui/TBXPalette.cpp", "ui/gui/TBXCoverDrawing.cpp"};
    // QColor(0x.., QColor(12, QColor("#.., QColor::fromRgb(F), qRgb(a), "#rrggbb(aa)",
    // three hex bytes given to a colour member: name(0x.., 0x.., 0x..), a
    // colour variable made of numbers: QColor grey(142, ..., the named
    // colours (Qt::white, Qt::black, ...; Qt::transparent is no colour) and
    // named colours in style sheets ("color: white").
    const QRegularExpression literal(QStringLiteral(
        "QColor\\s*\\(\\s*(0x[0-9a-fA-F]+|\\d+)\\s*,|QColor\\s*\\(\\s*\"#|"
        "QColor::fromRgbF?\\s*\\(|qRgba?\\s*\\(|\"#[0-9a-fA-F]{6}([0-9a-fA-F]{2})?\"|"
        "\\(\\s*0x[0-9a-fA-F]{2}\\s*,\\s*0x[0-9a-fA-F]{2}\\s*,\\s*0x[0-9a-fA-F]{2}|"
        "QColor\\s+\\w+\\s*[({]\\s*(0x[0-9a-fA-F]+|\\d+)\\s*,|"
        "Qt::(white|black|gray|darkGray|lightGray|red|green|blue|yellow|cyan|magenta)\\b|"
        "\\b(color|background|background-color|border-color)\\s*:\\s*(white|black|#)"));
    // Finds are gathered instead of stopping at the first, so one run lists every place that has
    // to change.
    QStringList found;
    int files = 0;
    for (const QString &folder : folders) {
        // Walks all levels below the folder and yields only regular files with these three
        // endings.
        QDirIterator it(root + "/" + folder,
                        {"*.cpp", "*.h", "*.qml"},
                        QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = QDir(root).relativeFilePath(path);
            // Counted before the allowed files are skipped, so the total says how many files were
            // seen, not how many were searched.
            ++files;
            if (allowed.contains(relative))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            int line = 0;
            // Each line is matched by itself and comments are not told apart from code, so a
            // colour written out in a comment is reported as well. The count starts at 1, to agree
            // with what an editor shows.
            for (const QByteArray &text : file.readAll().split('\n')) {
                ++line;
                if (literal.match(QString::fromUtf8(text)).hasMatch())
                    found << QStringLiteral("%1:%2").arg(relative).arg(line);
            }
        }
    }
    // Guards against passing by accident: with a wrong root the iterators would yield nothing, the
    // list of finds would be empty and the next check would succeed.
    QVERIFY(files > 100);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(", ")));
}

// Every pressable part is at least 44 x 44 points; where the drawn shape is
// smaller, the touch area grows around it and a press there counts.
void TestToolkit::touchTargets()
{
    QWidget screen;
    screen.resize(320, 200);
    auto *button = new TBXActionButton(&screen);
    button->setColor(TBXPalette::tbx_green(), QStringLiteral("Renew"), false);
    // The rectangle is that of the drawn shape in the screen's coordinates, at the size the button
    // asks for.
    const QRect shape(QPoint(15, 60), button->sizeHint());
    // A precondition of the test: with a shape of 44 points or more there would be no larger touch
    // area to try.
    QVERIFY(shape.height() < 44);
    // Sets where the shape is drawn; the widget's own geometry becomes larger around it. From here
    // on shapeGeometry and geometry differ, and layout code must choose the one it means.
    button->setShapeGeometry(shape);
    QCOMPARE(button->shapeGeometry(), shape);
    QVERIFY(button->width() >= 44 && button->height() >= 44);
    // The extra height is shared above and below, so the shape stays in the vertical middle of the
    // touch area.
    QCOMPARE(button->geometry().center().y(), shape.center().y());
    int runs = 0;
    button->setActionBlock([&](TBXActionButton *) { ++runs; });
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // Just below the drawn shape, inside the touch area.
    const QPoint below = button->mapFrom(&screen, QPoint(shape.center().x(), shape.bottom() + 8));
    // The point was converted from the screen's to the button's coordinates, which is what
    // mouseClick expects. Checking it first separates two failures: a touch area that is too
    // small, and a press inside it that is not acted on.
    QVERIFY(button->rect().contains(below));
    QTest::mouseClick(button, Qt::LeftButton, {}, below);
    QCOMPARE(runs, 1);

    TBXSegmentedControl segments({QStringLiteral("Details"), QStringLiteral("Reviews")});
    // Sized to its own hint because no layout does it here; the heights and widths below are thus
    // the ones the control asks for.
    segments.resize(segments.sizeHint());
    segments.show();
    QVERIFY(QTest::qWaitForWindowExposed(&segments));
    QVERIFY(segments.height() >= 44);
    for (int i = 0; i < 2; ++i) {
        QAbstractButton *segment = segments.segmentButton(i);
        QVERIFY(segment->width() >= 44 && segment->height() >= 44);
    }
    // A press near the bottom edge of the touch area picks the segment.
    QAbstractButton *reviews = segments.segmentButton(1);
    // The point is one pixel above the segment's last row, far from its middle. The result is read
    // from the control, not from the button, so the press has to travel through to the selection.
    QTest::mouseClick(
        reviews, Qt::LeftButton, {}, QPoint(reviews->width() / 2, reviews->height() - 2));
    QCOMPARE(segments.selectedSegmentIndex(), 1);
}

// At 200 % text a book row grows to hold its larger lines: every label
// inside the row, none over the next, the status line kept.
void TestToolkit::largeTextRowsGrow()
{
    // Holds the scale for as long as this object lives and puts it back at the end of the test. It
    // needs a name, since a nameless temporary would end on this very line, and it comes before
    // the cells so that they are built at the larger size.
    const TBXScopedTextScale textScale(2);
    TBXListItemCell cell;
    cell.setTitle(QStringLiteral("Het recht van de sterkste"));
    cell.setAuthor(QStringLiteral("Buysse, Cyriel"));
    cell.accessoryLabel()->setText(QStringLiteral("Overdue since December 31, 2026"));
    cell.accessoryLabel()->show();
    // Makes sure the larger text has really reached the cell; otherwise the heights below would be
    // measured at the normal size and prove nothing.
    QVERIFY(cell.titleLabel()->font().pixelSize() == 30);
    // Asked for one fixed width and then applied at that same width. A height measured at another
    // width could belong to a different number of lines.
    const int height = cell.heightForWidth(375);
    QVERIFY2(height > TBXListItemCell::rowHeight, qPrintable(QString::number(height)));
    cell.resize(375, height);
    cell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cell));
    const QRect inside = cell.contentView()->rect();
    // Listed from top to bottom, because the loop compares each label with the one before it.
    QList<QLabel *> lines{cell.titleLabel(), cell.authorLabel(), cell.accessoryLabel()};
    for (int i = 0; i < lines.size(); ++i) {
        const QRect r = lines.at(i)->geometry();
        QVERIFY2(inside.contains(r), qPrintable(lines.at(i)->text()));
        // At least one full line of the label's own font: a label squeezed to fit the row could
        // lie inside it and still cut its letters.
        QVERIFY(r.height() >= QFontMetrics(lines.at(i)->font()).height());
        if (i > 0)
            QVERIFY(r.top() >= lines.at(i - 1)->geometry().bottom());
    }

    // A titled text row ("Summary") and a titled list ("Information"):
    // their larger titles are whole and the text starts below them.
    TBXTitledTextCell summary;
    summary.setTitle(QStringLiteral("Summary"));
    summary.setText(QStringLiteral("Mole, Rat, Badger and the boastful Toad."));
    // The text and title are set before the height is asked for, since the height depends on both.
    summary.resize(375, summary.heightForWidth(375));
    summary.show();
    QVERIFY(QTest::qWaitForWindowExposed(&summary));
    QVERIFY(summary.titleLabel()->height() >= QFontMetrics(summary.titleLabel()->font()).height());
    QVERIFY(summary.textView()->y() >= summary.titleLabel()->geometry().bottom());
    TBXTitledDictionaryCell information;
    information.setTitle(QStringLiteral("Information"));
    information.setKeys({QStringLiteral("Genre")});
    information.setValues({QStringLiteral("Jeugdroman")});
    information.resize(375, information.heightForWidth(375));
    information.show();
    QVERIFY(QTest::qWaitForWindowExposed(&information));
    QVERIFY(information.titleLabel()->height()
            >= QFontMetrics(information.titleLabel()->font()).height());
    // The title and the key column are separate labels, so each could be tall enough and still
    // overlap; this compares their positions.
    QVERIFY(information.keyLabel()->y() >= information.titleLabel()->geometry().bottom());
}

// A value wraps at its spaces and the row grows; a word too long for the
// row ends in an ellipsis, never cut off, and is heard whole.
void TestToolkit::keyValueNeverCutWithoutEllipsis()
{
    TBXDetailKeyValueCell row;
    row.setKey(QStringLiteral("Organization"));
    row.setKeyWidth(120);
    row.setValue(QStringLiteral("Christelijk College Sint-Jan te Sint-Michielsgestel"));
    // At this width nothing has to wrap, so the result is the height of a row with one line and
    // serves as the base for the next check.
    const int oneLine = row.heightForWidth(10000);
    // With 120 points taken by the key, less than 200 are left for the value, so it needs a second
    // line and the row must become higher than the base.
    QVERIFY(row.heightForWidth(320) > oneLine);
    row.resize(320, row.heightForWidth(320));
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    // Wrapping leaves the text itself alone: no line breaks are put in and nothing is shortened
    // while there are spaces to break at.
    QCOMPARE(row.valueLabel()->text(), row.value());
    QVERIFY(row.valueLabel()->geometry().bottom() < row.height());

    // No spaces, so there is nowhere to wrap and the value has to be shortened instead.
    row.setValue(QStringLiteral("demi.lindeboom-vandenberg@leerling.example.nl"));
    row.resize(320, row.heightForWidth(320));
    const QString shown = row.valueLabel()->text();
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    // The ellipsis counts too: the shortened text, with its ending, must fit the label's width.
    QVERIFY(QFontMetrics(row.valueLabel()->font()).horizontalAdvance(shown)
            <= row.valueLabel()->width());
    // The label now holds only part of the value, so the whole of it is kept as the accessible
    // name for screen readers, and value() still returns it in full.
    QCOMPARE(row.valueLabel()->accessibleName(), row.value());
}

// The four rows are the four outcomes for a limit of two lines: one line, exactly two, more than
// two, and a single word wider than the line. The widths belong to the bold 12-pixel font used in
// the test; with another font a row could change sides.
void TestToolkit::elidedToLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("shortened");
    QTest::newRow("fits") << "Het huisje" << 200 << false;
    QTest::newRow("two lines fit") << "Het huisje aan de sloot" << 90 << false;
    QTest::newRow("a third line") << "Een nagelaten bekentenis van Marcellus Emants" << 80 << true;
    QTest::newRow("a word too long") << "Boerenpsalm" << 40 << true;
}

// Shelf titles and inbox previews: at most two lines, and what does not fit
// ends in an ellipsis within the width, never cut off.
void TestToolkit::elidedToLines()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, shortened);
    // The same font is used to shorten and to measure. Callers have to do likewise, since a text
    // shortened for one font need not fit in another.
    const QFont font = TBXFonts::boldSystemFont(12);
    const QString shown = TBXTextMetrics::elidedToLines(font, text, width, 2);
    // Works in both directions: a text that fits must come back unchanged, character for
    // character, and one that does not fit must differ.
    QCOMPARE(shown != text, shortened);
    if (shortened)
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    // The half point allows for rounding in fractional heights. With a line height of 15 the limit
    // is 30.5, which two lines meet and a third at 45 does not.
    QVERIFY(TBXTextMetrics::wrappedHeight(font, shown, width)
            <= 2 * TBXTextMetrics::lineHeight(font) + 0.5);
    // The height alone would miss one case: a word wider than the line still takes up a single
    // line and would run out at the side. So each word that is left is measured against the width
    // as well.
    const QFontMetrics metrics(font);
    for (const QString &word : shown.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        QVERIFY2(metrics.horizontalAdvance(word) <= width, qPrintable(word));
}

void TestToolkit::palette_data()
{
    QTest::addColumn<QColor>("colour");
    // The columns are float, and Qt Test requires the streamed values to have exactly that type;
    // hence the f after each number below. A plain 0.694 would be a double and stop the test.
    QTest::addColumn<float>("r");
    QTest::addColumn<float>("g");
    QTest::addColumn<float>("b");
    QTest::newRow("magenta") << TBXPalette::tbx_magenta() << 0.694f << 0.008f << 0.498f;
    QTest::newRow("lipstickRed") << TBXPalette::tbx_lipstickRed() << 0.694f << 0.008f << 0.155f;
    QTest::newRow("rustyRed") << TBXPalette::tbx_rustyRed() << 0.694f << 0.204f << 0.008f;
    QTest::newRow("babyPoo") << TBXPalette::tbx_babyPoo() << 0.694f << 0.547f << 0.008f;
    QTest::newRow("darkLime") << TBXPalette::tbx_darkLime() << 0.498f << 0.694f << 0.008f;
    QTest::newRow("green") << TBXPalette::tbx_green() << 0.155f << 0.694f << 0.008f;
    QTest::newRow("kellyGreen") << TBXPalette::tbx_kellyGreen() << 0.008f << 0.694f << 0.204f;
    QTest::newRow("greenBlue") << TBXPalette::tbx_greenBlue() << 0.008f << 0.694f << 0.547f;
    QTest::newRow("niceBlue") << TBXPalette::tbx_niceBlue() << 0.008f << 0.498f << 0.694f;
    QTest::newRow("cobaltBlue") << TBXPalette::tbx_cobaltBlue() << 0.008f << 0.155f << 0.694f;
    QTest::newRow("ultramarine") << TBXPalette::tbx_ultramarine() << 0.204f << 0.008f << 0.694f;
    QTest::newRow("barneyPurple") << TBXPalette::tbx_barneyPurple() << 0.547f << 0.008f << 0.694f;
    QTest::newRow("starYellow") << TBXPalette::tbx_starYellow() << 1.0f << 0.651f << 0.168f;
}

// Compares each channel as a fraction from 0 to 1, the form in which the expected values are
// written.
void TestToolkit::palette()
{
    QFETCH(QColor, colour);
    QFETCH(float, r);
    QFETCH(float, g);
    QFETCH(float, b);
    // The tolerance is narrower than a step of eight-bit colour. 0.694 as a byte is 177, and 177 /
    // 255 is 0.69412, already off by more than 0.0001, while the 16 bits QColor keeps for a
    // channel are well within it. Palette colours therefore have to be made from fractions, not
    // bytes.
    QVERIFY(qAbs(colour.redF() - r) < 1e-4);
    QVERIFY(qAbs(colour.greenF() - g) < 1e-4);
    QVERIFY(qAbs(colour.blueF() - b) < 1e-4);
    QCOMPARE(colour.alphaF(), 1.0f);
}

// Neither screen is shown: the style, the data source and the empty list of notices must be in
// place without that.
void TestToolkit::tableStyle()
{
    CountingScreen plain;
    GroupedScreen grouped;
    QCOMPARE(plain.tableView()->style(), TBXTableView::Style::Plain);
    QCOMPARE(grouped.tableView()->style(), TBXTableView::Style::Grouped);
    // The screen is its own data source. The cast turns its address into that of the base, so that
    // both sides of the comparison have the same type.
    QCOMPARE(plain.tableView()->dataSource(), static_cast<TBXTableViewDataSource *>(&plain));
    QVERIFY(plain.registeredNotifications().isEmpty());
}

void TestToolkit::noticesRefreshOnlyWhileVisible()
{
    // Follows one screen through three states: not yet shown, visible and hidden. The notices it
    // names are remembered from the start, but only in the visible state do they lead to a reload.
    CountingScreen screen;
    screen.refreshWhenNotificationsFired(
        {TBXDeviceNotices::dayChangedName(), TBXDeviceNotices::timeZoneChangedName()});
    // A second call adds to the first instead of replacing it: two names and one make three.
    screen.refreshWhenNotificationsFired({TBXDeviceNotices::clockChangedName()});
    QCOMPARE(screen.registeredNotifications().size(), 3);

    // Not yet shown: nothing refreshes.
    TBXDeviceNotices::instance()->simulateTimeZoneChanged();
    // Registered is not the same as observing: the screen knows its three names, but the notice
    // sent before it is shown passes it by.
    QCOMPARE(screen.reloads, 0);

    screen.resize(320, 480);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QVERIFY(screen.isObservingNotifications());
    TBXDeviceNotices::instance()->simulateTimeZoneChanged();
    // The total is one, so showing the screen did not reload by itself, and the notice missed
    // earlier was not made up for either.
    QCOMPARE(screen.reloads, 1);
    // Posts the name straight to the centre, without going through the device notices. The screen
    // reacts to the name and does not care who sent it.
    TBXNotificationCenter::defaultCenter().post(TBXDeviceNotices::dayChangedName());
    QCOMPARE(screen.reloads, 2);
    // Names the screen did not register do nothing.
    TBXNotificationCenter::defaultCenter().post(QStringLiteral("SettingsChanged"));
    QCOMPARE(screen.reloads, 2);

    // Hiding ends the observing at once, without waiting for events. Both ways of sending a notice
    // are tried again, and the total stays at two.
    screen.hide();
    QVERIFY(!screen.isObservingNotifications());
    TBXDeviceNotices::instance()->simulateTimeZoneChanged();
    TBXNotificationCenter::defaultCenter().post(TBXDeviceNotices::dayChangedName());
    QCOMPARE(screen.reloads, 2);
}

// The same rule as for hiding, now for a screen that another one covers in a navigation
// controller. The list is not destroyed when it is covered, so the same object must stop listening
// on the push and start again on the pop.
void TestToolkit::coveredScreenNotRefreshedWhenShownAgain()
{
    auto *list = new CountingScreen;
    list->refreshWhenNotificationsFired({TBXDeviceNotices::dayChangedName()});
    TBXNavigationController navigation(list);
    navigation.resize(320, 480);
    navigation.show();
    QVERIFY(QTest::qWaitForWindowExposed(&navigation));
    // Appearing may be reported only after the window is exposed, so this waits instead of
    // checking once.
    QTRY_VERIFY(list->isAppeared());

    // finishTransition follows the push, and the pop further down, so that the checks start from a
    // settled state and not from the middle of a change of screens.
    navigation.pushViewController(new TBXScreen, false);
    navigation.finishTransition();
    // Nothing may be posted before this holds: a notice sent while the list still listens would
    // count as a reload and spoil the check below.
    QTRY_VERIFY(!list->isObservingNotifications());
    TBXNotificationCenter::defaultCenter().post(TBXDeviceNotices::dayChangedName());
    QCOMPARE(list->reloads, 0);

    navigation.popViewController(false);
    navigation.finishTransition();
    QTRY_VERIFY(list->isAppeared());
    QCOMPARE(list->reloads, 0); // the missed day change is not made up for
    TBXNotificationCenter::defaultCenter().post(TBXDeviceNotices::dayChangedName());
    // One in total: the list listens again after the pop, and it was not registered twice by
    // appearing a second time, which would have given two.
    QCOMPARE(list->reloads, 1);
}

// Takes a list through its loading states: first load, pull to refresh, failure, success. The
// empty view is the same object throughout; its text and error flag are changed in place, so the
// pointer fetched once stays good for all checks.
void TestToolkit::pullToRefreshAndListLoading()
{
    CountingScreen screen;
    screen.setUpListLoading();
    // Setting up starts the first load itself, so a screen does not have to call reloadData again
    // afterwards.
    QCOMPARE(screen.reloads, 1);
    TBXTitledEmptyView *empty = screen.titledEmptyView();
    QVERIFY(empty);
    QCOMPARE(screen.tableView()->emptyView(), empty);
    QCOMPARE(empty->text(), QStringLiteral("Loading..."));
    QVERIFY(!empty->isError());
    QVERIFY(screen.tableView()->isRefreshEnabled());

    screen.tableView()->beginRefreshing();
    // Emitted by hand in place of a real pull. The count rises from one to two, so starting the
    // spinner and sending the signal together make a single reload.
    emit screen.tableView()->refreshRequested();
    QCOMPARE(screen.reloads, 2);

    screen.listLoadDidFail(QStringLiteral("The server could not be reached."));
    // The end of a load, here a failure, has to stop the spinner; the table does not know by
    // itself when the data has arrived.
    QVERIFY(!screen.tableView()->isRefreshing());
    QCOMPARE(empty->text(), QStringLiteral("The server could not be reached."));
    QVERIFY(empty->isError());
    // Holds in the light scheme, where this red reads on the background and is shown unchanged.
    // This is one of the checks that depend on earlier tests having put the light scheme back.
    QCOMPARE(textColor(empty->label()), TBXPalette::tbx_lipstickRed());

    screen.listLoadDidSucceed(QStringLiteral("No Books"));
    QCOMPARE(empty->text(), QStringLiteral("No Books"));
    // A success has to clear the flag as well as change the text; otherwise "No Books" would still
    // be shown as an error.
    QVERIFY(!empty->isError());
}

// All four combinations of the flag and a count of zero or more. With the flag off nothing shows;
// with it on, either the words for no ratings or the count and stars show, not both.
void TestToolkit::ratingVisibility_data()
{
    QTest::addColumn<bool>("showRating");
    QTest::addColumn<quint32>("numRatings");
    QTest::addColumn<bool>("noRatingsShown");
    QTest::addColumn<bool>("countShown");
    QTest::addColumn<bool>("starsShown");
    QTest::newRow("hidden, none") << false << 0u << false << false << false;
    QTest::newRow("hidden, some") << false << 7u << false << false << false;
    QTest::newRow("shown, none") << true << 0u << true << false << false;
    QTest::newRow("shown, some") << true << 3u << false << true << true;
}

void TestToolkit::ratingVisibility()
{
    QFETCH(bool, showRating);
    QFETCH(quint32, numRatings);
    QFETCH(bool, noRatingsShown);
    QFETCH(bool, countShown);
    QFETCH(bool, starsShown);
    // Both orders of setting give the same result.
    for (int order = 0; order < 2; ++order) {
        // A new cell for each order, so that nothing set in the first pass can help the second.
        TBXListItemCell cell;
        if (order == 0) {
            cell.setShowRating(showRating);
            cell.setNumRatings(numRatings);
        } else {
            cell.setNumRatings(numRatings);
            cell.setShowRating(showRating);
        }
        // The cell is not shown here, so isVisible would be false for each label. isVisibleTo
        // tells whether the label would be seen if the cell were, which is the state the setters
        // control.
        QCOMPARE(cell.noRatingsLabel()->isVisibleTo(&cell), noRatingsShown);
        QCOMPARE(cell.numRatingsLabel()->isVisibleTo(&cell), countShown);
        QCOMPARE(cell.starView()->isVisibleTo(&cell), starsShown);
        if (countShown)
            QCOMPARE(cell.numRatingsLabel()->text(), QStringLiteral("(%1)").arg(numRatings));
        // Stars change the stars, not what is visible.
        cell.setStarRating(4.4f);
        // The rating is kept as given and not rounded to whole or half stars.
        QCOMPARE(cell.starView()->rating(), 4.4f);
        QCOMPARE(cell.starView()->isVisibleTo(&cell), starsShown);
    }

    // From no ratings to three: the count and the stars appear.
    TBXListItemCell cell;
    cell.setShowRating(true);
    // Goes through zero first, as a reused row might: the label for no ratings that this brings up
    // has to be taken away again when the count becomes three.
    cell.setNumRatings(0);
    cell.setNumRatings(3);
    QVERIFY(!cell.noRatingsLabel()->isVisibleTo(&cell));
    QCOMPARE(cell.numRatingsLabel()->text(), QStringLiteral("(3)"));
    QVERIFY(cell.starView()->isVisibleTo(&cell));
}

void TestToolkit::bookRowTexts()
{
    TBXListItemCell cell;
    cell.resize(375, 98);
    // Spaces, tabs and line ends are removed at both ends, while the space between the words
    // stays.
    cell.setTitle(QStringLiteral("  \tDe avonden\n"));
    cell.setAuthor(QStringLiteral(" Reve, Gerard  "));
    QCOMPARE(cell.title(), QStringLiteral("De avonden"));
    QCOMPARE(cell.titleLabel()->text(), QStringLiteral("De avonden"));
    // The expected text comes from the same function the cell is meant to use, so this checks that
    // the author passes through it, not how the name is rewritten.
    QCOMPARE(cell.author(),
             TBXTransform::stringByReformattingAuthorString(QStringLiteral("Reve, Gerard")));
    QCOMPARE(cell.authorLabel()->text(), cell.author());
    // Record texts are never read as markup.
    cell.setTitle(QStringLiteral("<b>Bold</b> & <i>loud</i>"));
    // QLabel by default guesses from the text whether it is markup, and would then hide these tags
    // and draw bold letters. Plain text has to be set on the label for a title to be shown as
    // written.
    QCOMPARE(cell.titleLabel()->textFormat(), Qt::PlainText);

    // A long title wraps within the row beside the cover instead of running out.
    cell.setTitle(QStringLiteral("Oorlog en terpentijn, een roman over een grootvader en de "
                                 "schilderkunst"));
    cell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cell));
    const QRect title = cell.titleLabel()->geometry();
    QVERIFY(title.left() >= cell.coverView()->geometry().right());
    QVERIFY(cell.contentView()->rect().contains(title));
    // Higher than one line of its font, which shows that the title really wrapped and was not just
    // shortened to fit.
    QVERIFY(title.height() > QFontMetrics(cell.titleLabel()->font()).height());
    QVERIFY(cell.authorLabel()->geometry().top() >= title.bottom());
    QVERIFY(cell.heightForWidth(375) >= 98);
}

void TestToolkit::resetCoverConstraint()
{
    TBXListItemCell cell;
    QVERIFY(cell.coverView()->hasWidthConstraint());
    // A width other than the normal one, so that the reset has something to change; from 55 to 55
    // would prove nothing.
    cell.coverView()->setWidthConstraint(35);
    cell.resetCoverConstraint();
    QCOMPARE(cell.coverView()->widthConstraint(), 55.0);

    // A cover view whose first constraint is not a width constraint is left alone.
    cell.coverView()->removeWidthConstraint();
    cell.resetCoverConstraint();
    // The reset changes an existing constraint and does not create one, so a cover without a width
    // constraint stays free.
    QVERIFY(!cell.coverView()->hasWidthConstraint());
}

void TestToolkit::rowColoursInsideTable()
{
    // Labels inside a table draw with the table's text role; the row's own
    // colours must hold there too.
    OneBook source;
    // Declared after the source and so destroyed before it: the table does not hold a pointer to a
    // source that is already gone.
    TBXTableView table;
    table.registerClass<TBXListItemCell>(QStringLiteral("item"));
    table.setRowHeight(TBXListItemCell::rowHeight);
    table.setDataSource(&source);
    table.resize(375, 300);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    // The row is built by the table in its own time, so this waits for it; exactly one is
    // expected, as the source has one row.
    QTRY_COMPARE(table.visibleCells().size(), 1);
    auto *cell = static_cast<TBXListItemCell *>(table.visibleCells().first());
    QCOMPARE(textColor(cell->starView()),
             TBXAppearance::color(TBXAppearance::ColorRole::StarRating));
    // Compares the labels with one another and names no colour: the author and the count share
    // one, and the title has a different one. If the table's text role took over, all of them
    // would be equal and the second check would fail.
    QCOMPARE(textColor(cell->authorLabel()), textColor(cell->numRatingsLabel()));
    QVERIFY(textColor(cell->authorLabel()) != textColor(cell->titleLabel()));

    auto *empty = new TBXTitledEmptyView;
    empty->setText(QStringLiteral("failed"));
    // The error colour is set before the view goes into the table and is read afterwards, so it
    // has to survive the change of parent and of inherited palette.
    empty->setError(true);
    TBXTableView emptyTable;
    emptyTable.setEmptyView(empty);
    emptyTable.show();
    QCOMPARE(textColor(empty->label()), TBXPalette::tbx_lipstickRed());
}

// The rule in the rows: the key column is as wide as the widest key, but not narrower than the
// minimum. The minimum is a qreal, so it is written 0.0 or 70.0, to match the column's type.
void TestToolkit::keyValueAlignment_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<qreal>("minimum");
    QTest::addColumn<QString>("widest"); // empty: the minimum wins
    QTest::newRow("widest key wins")
        << QStringList{"Category", "SISO code", "Genre"} << 0.0 << QStringLiteral("SISO code");
    QTest::newRow("minimum wins") << QStringList{"ISBN", "Year"} << 70.0 << QString();
    // Two empty keys have no width, so the minimum of 42 decides; the rows still get a column.
    QTest::newRow("no keys") << QStringList{QString(), QString()} << 42.0 << QString();
    QTest::newRow("long key beats minimum")
        << QStringList{"Year", "Uitgebreide beschrijving van de uitgave"} << 70.0
        << QStringLiteral("Uitgebreide beschrijving van de uitgave");
}

void TestToolkit::keyValueAlignment()
{
    QFETCH(QStringList, keys);
    QFETCH(qreal, minimum);
    QFETCH(QString, widest);
    QList<TBXDetailKeyValueCell *> rows;
    for (const QString &key : keys) {
        auto *row = new TBXDetailKeyValueCell;
        row->setKey(key);
        row->setValue(QStringLiteral("value"));
        rows.append(row);
    }
    // Sets one width on all rows in a single call. The keys must be set before it, since it is
    // from them that the widest is found.
    TBXTransform::tbx_updateKeyValueKeyLabelSizeWithMinimum(rows, minimum);
    // The widest key is measured in the 13-point system font and rounded up to a whole point, so
    // that its last letter is not cut: 61.3 would become 62. Where no key is named, the minimum
    // itself is expected.
    const qreal expected
        = widest.isEmpty()
              ? minimum
              : std::ceil(QFontMetricsF(TBXFonts::systemFont(13)).horizontalAdvance(widest));
    // Checks the table of cases rather than the code: a key listed as the widest must really
    // exceed the minimum in the font of the machine the test runs on.
    QVERIFY(expected >= minimum);
    for (TBXDetailKeyValueCell *row : rows) {
        QCOMPARE(row->keyWidth(), expected);
        row->resize(375, 24);
        row->show();
    }
    // The value columns all start at the same place.
    QTRY_VERIFY(rows.first()->valueLabel()->isVisible());
    for (TBXDetailKeyValueCell *row : rows)
        QCOMPARE(row->valueLabel()->x(), rows.first()->valueLabel()->x());
    // The rows were made without a parent, so nothing else deletes them.
    qDeleteAll(rows);

    // An empty list is left alone.
    TBXTransform::tbx_updateKeyValueKeyLabelSizeWithMinimum({}, 70);
}

void TestToolkit::titledTextHeight()
{
    TBXTitledTextCell cell;
    // The width has to be set before heightForCell is asked, as that takes no width and measures
    // the text at the width the text area has at the moment.
    cell.resize(375, 100);
    cell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cell));
    // With no text the height is the fixed part alone, 59 points. The same 59 is added to the text
    // height in the last comparison, so the two must change together.
    QCOMPARE(cell.heightForCell(), 59.0);
    QCOMPARE(cell.heightForWidth(375), 59);

    cell.setTitle(QStringLiteral("Summary"));
    cell.setText(QStringLiteral("One line."));
    const qreal line = cell.heightForCell();
    QVERIFY(line > 59);
    // Equal to its own floor, so there is no fraction: the text height is rounded up before the
    // fixed part is added.
    QCOMPARE(line, std::floor(line)); // whole points

    cell.setText(QStringLiteral("Urbain Martien, kunstschilder en oud-strijder, laat zijn "
                                "kleinzoon twee schriften na. Daarin vertelt hij over zijn jeugd "
                                "in Gent en de oorlog aan de IJzer, en over zijn liefde."));
    const qreal longer = cell.heightForCell();
    QVERIFY(longer > line);
    // Measured at the text area's width in the system font at 13 points.
    const QRectF needed = QFontMetricsF(TBXFonts::systemFont(13))
                              .boundingRect(QRectF(0, 0, cell.textView()->width(), 1e6),
                                            Qt::TextWordWrap,
                                            cell.text());
    // The measuring rectangle is made so high that only the width limits the text. If that needs
    // 47.2 points, the cell must be 48 + 59 = 107 high.
    QCOMPARE(longer, std::ceil(needed.height()) + 59);
    // A margin or indent would make the label wrap at less than its width, and the height measured
    // at the full width would then be too small. An indent not set at all is -1 in QLabel, so the
    // zero has to be set.
    QCOMPARE(cell.textView()->margin(), 0);
    QCOMPARE(cell.textView()->indent(), 0);
}

void TestToolkit::titledDictionary()
{
    TBXTitledDictionaryCell cell;
    cell.setTitle(QStringLiteral("Edition"));
    // No keys at all must give an empty label, not a placeholder or a stray line break.
    cell.setKeys({});
    QCOMPARE(cell.keyLabel()->text(), QString());
    cell.setKeys({QStringLiteral("ISBN"), QStringLiteral("Series"), QStringLiteral("Year")});
    cell.setValues({QStringLiteral("9789023476269"), QString(), QStringLiteral("2013")});
    // An empty value is replaced by a dash. Keys and values are two labels of joined lines,
    // matched only by their position, so each key needs a line of its own on the other side:
    // Series stands beside the dash.
    QCOMPARE(cell.values(),
             QStringList(
                 {QStringLiteral("9789023476269"), QStringLiteral("-"), QStringLiteral("2013")}));
    QCOMPARE(cell.valueLabel()->text(), QStringLiteral("9789023476269\n-\n2013"));
    QCOMPARE(cell.keyLabel()->text(), QStringLiteral("ISBN\nSeries\nYear"));
    // More than three lines of the value's font, since the title needs room above them.
    QVERIFY(cell.heightForWidth(375) > 3 * QFontMetrics(cell.valueLabel()->font()).height());
}

void TestToolkit::fixedStyleRows()
{
    // Each row is made with a style other than the one its class stands for, so the checks show
    // that the class decides and the argument is ignored. The reuse identifier, in contrast, is
    // passed on.
    TBXDefaultCell def(TBXTableViewCell::CellStyle::Subtitle, QStringLiteral("cell"));
    TBXLeftValueCell left(TBXTableViewCell::CellStyle::Default, QStringLiteral("cell"));
    TBXRightValueCell right(TBXTableViewCell::CellStyle::Default, QStringLiteral("cell"));
    TBXSubtitleCell subtitle(TBXTableViewCell::CellStyle::Default, QStringLiteral("cell"));
    QCOMPARE(def.cellStyle(), TBXTableViewCell::CellStyle::Default);
    QCOMPARE(left.cellStyle(), TBXTableViewCell::CellStyle::Value1);
    QCOMPARE(right.cellStyle(), TBXTableViewCell::CellStyle::Value2);
    QCOMPARE(subtitle.cellStyle(), TBXTableViewCell::CellStyle::Subtitle);
    QCOMPARE(left.reuseIdentifier(), QStringLiteral("cell"));
}

void TestToolkit::shortRowKeepsTextWhole()
{
    // The detail screen's e-book rows are 24 points high with 17-point text.
    TBXDefaultCell row;
    row.textLabel()->setText(QStringLiteral("boek.pdf"));
    row.setAccessoryType(TBXTableViewCell::AccessoryType::DisclosureIndicator);
    // The height the row asks for by itself, used below both as one of the sizes and as the value
    // that must not change.
    const int natural = row.heightForWidth(320);
    QVERIFY(natural >= 44);
    row.show();
    // Lower than natural, exactly natural and higher. The low one comes first, so that a label
    // squeezed there would also show up in the later, larger sizes.
    for (int height : {24, natural, 80}) {
        row.resize(320, height);
        // Lays the row out now; otherwise it would wait for the event loop, and the label's
        // geometry read next would still be that of the previous height.
        row.contentView()->layout()->activate();
        const QRect label = row.textLabel()->geometry();
        QVERIFY2(label.height() >= row.textLabel()->fontMetrics().height(),
                 qPrintable(QString::number(height)));
        // At a height of 24 the label's last row may be 23 at most. The check after it compares
        // the label's middle with that of the row, which is 11.5 for 24, and allows 1.5 for
        // rounding to whole pixels.
        QVERIFY2(label.top() >= 0 && label.bottom() < height,
                 qPrintable(QStringLiteral("%1: %2,%3 %4x%5")
                                .arg(height)
                                .arg(label.x())
                                .arg(label.y())
                                .arg(label.width())
                                .arg(label.height())));
        // Centred, whatever the height.
        QVERIFY(qAbs(label.center().y() - (height - 1) / 2.0) <= 1.5);
        // The measure stays that of the natural row.
        QCOMPARE(row.heightForWidth(320), natural);
    }
}

void TestToolkit::buttonLiftInsideRunsOnce()
{
    TBXActionButton button;
    button.setColor(TBXPalette::tbx_green(), QStringLiteral("Renew"), false);
    button.resize(button.sizeHint());
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // The block runs inside the event handling, so it only records how often it ran and which
    // button it was given; the checks follow outside.
    int runs = 0;
    TBXActionButton *received = nullptr;
    button.setActionBlock([&](TBXActionButton *b) {
        ++runs;
        received = b;
    });

    const QPoint inside = button.rect().center();
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, inside);
    // While pressed, the look is turned round: the tint fills the background and the title is
    // white. The action has not run yet, as that waits for the finger to be lifted inside.
    QVERIFY(button.down());
    QCOMPARE(button.backgroundColor(), TBXPalette::tbx_green());
    QCOMPARE(button.titleColor(), QColor(Qt::white));
    QCOMPARE(runs, 0);
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, inside);
    QCOMPARE(runs, 1);
    QCOMPARE(received, &button);
    QVERIFY(!button.down());
    // An alpha of zero means no fill. The colour under it is of no interest, so only the alpha is
    // compared.
    QCOMPARE(button.backgroundColor().alpha(), 0);
    QCOMPARE(button.titleColor(), TBXPalette::tbx_green());
    QCOMPARE(button.title(), QStringLiteral("Renew"));
}

// The counterpart of buttonLiftInsideRunsOnce: a press that slides off the button is given up. The
// look goes back as soon as the pointer leaves, and the lift outside does not run the action.
void TestToolkit::buttonLiftOutsideRunsNone()
{
    TBXActionButton button;
    button.setColor(TBXPalette::tbx_magenta(), QStringLiteral("Reserve"), false);
    button.resize(button.sizeHint());
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    int runs = 0;
    button.setActionBlock([&](TBXActionButton *) { ++runs; });

    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, button.rect().center());
    QVERIFY(button.down());
    // Moving off the button resets its look at once.
    const QPoint outside(button.width() + 30, button.height() / 2);
    // The point lies 30 to the right of the button's edge, in the button's own coordinates, at
    // half its height.
    QTest::mouseMove(&button, outside);
    QVERIFY(!button.down());
    QCOMPARE(button.backgroundColor().alpha(), 0);
    QCOMPARE(button.titleColor(), TBXPalette::tbx_magenta());
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, outside);
    QCOMPARE(runs, 0);
    QVERIFY(!button.down());
}

// A button without an action block must take a click without harm: its look returns to normal and
// the ordinary clicked signal is still sent once, so code may connect to that instead.
void TestToolkit::buttonWithoutAction()
{
    TBXActionButton button;
    button.setColor(TBXPalette::tbx_cobaltBlue(), QStringLiteral("Open"), false);
    button.resize(button.sizeHint());
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, button.rect().center());
    QVERIFY(!button.down());
    QCOMPARE(button.titleColor(), TBXPalette::tbx_cobaltBlue());
    QCOMPARE(clicked.count(), 1);
}

void TestToolkit::buttonTintFollowsState()
{
    TBXActionButton button;
    // Set directly, without setColor and a title: the border and the title colour have to follow
    // from the tint alone.
    button.setTintColor(TBXPalette::tbx_green());
    QCOMPARE(button.borderColor(), TBXPalette::tbx_green());
    QCOMPARE(button.titleColor(), TBXPalette::tbx_green());
    QCOMPARE(button.font().weight(), QFont::Bold);
    QCOMPARE(button.font().pixelSize(), 13);

    button.resize(100, 30);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // The button is held down over the next checks, until the release below, so that the tint
    // changes in the middle of a press.
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // While down, a new tint fills the background and the title stays white.
    button.setTintColor(TBXPalette::tbx_lipstickRed());
    QCOMPARE(button.backgroundColor(), TBXPalette::tbx_lipstickRed());
    QCOMPARE(button.borderColor(), TBXPalette::tbx_lipstickRed());
    QCOMPARE(button.titleColor(), QColor(Qt::white));
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // After the lift the title takes the tint set during the press, not the one in force when it
    // began.
    QCOMPARE(button.titleColor(), TBXPalette::tbx_lipstickRed());
}

void TestToolkit::buttonCrossFade()
{
    TBXActionButton button;
    button.setColor(TBXPalette::tbx_green(), QStringLiteral("Renew"), false);
    button.resize(120, 30);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    // The second call comes while the fade of the first is still running. The later one has to
    // win, in title, look and final tint.
    button.setColor(TBXPalette::tbx_green(), QStringLiteral("Renewing..."), true);
    button.setColor(TBXPalette::tbx_lipstickRed(), QStringLiteral("Renewed"), true);
    // The title and the look change at once; the tint when the fade ends.
    QCOMPARE(button.title(), QStringLiteral("Renewed"));
    QVERIFY(button.isTransitioning());
    QCOMPARE(button.borderColor(), TBXPalette::tbx_lipstickRed());
    QCOMPARE(button.titleColor(), TBXPalette::tbx_lipstickRed());
    // The tint is the one value that lags behind. Code that needs the new colour during a fade
    // should read the border or title colour instead.
    QCOMPARE(button.tintColor(), TBXPalette::tbx_green());
    // Waits for the fade to end, two seconds at most; the tint may be compared only after that.
    QTRY_VERIFY_WITH_TIMEOUT(!button.isTransitioning(), 2000);
    QCOMPARE(button.tintColor(), TBXPalette::tbx_lipstickRed());
    // Draws the button once into an image, so that its painting code runs too.
    QVERIFY(!button.grab().isNull());
}

void TestToolkit::emptyViewError()
{
    TBXTitledEmptyView view;
    view.resize(320, 480);
    view.setText(QStringLiteral("No Books"));
    QCOMPARE(textColor(view.label()), TBXTitledEmptyView::normalTextColor());
    QCOMPARE(view.label()->font().pixelSize(), 18); // phone
    view.setError(true);
    QVERIFY(view.isError());
    QCOMPARE(textColor(view.label()), TBXPalette::tbx_lipstickRed());
    // Turning the error off must bring back the normal colour and leave the text as it was: the
    // flag and the text are independent of each other.
    view.setError(false);
    QCOMPARE(textColor(view.label()), TBXTitledEmptyView::normalTextColor());
    QCOMPARE(view.text(), QStringLiteral("No Books"));
    QCOMPARE(view.label()->text(), QStringLiteral("No Books"));

    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Centred, wrapping at the width less 30 points.
    const QRect label = view.label()->geometry();
    // Worked out from the width set above: 320 less 30 is 290, and half of the 30 on each side
    // puts the left edge at 15.
    QCOMPARE(label.width(), 290);
    QCOMPARE(label.left(), 15);
    // One point of tolerance, because QRect gives its centre in whole numbers and an even and an
    // odd height round differently.
    QVERIFY(qAbs(label.center().y() - view.rect().center().y()) <= 1);
}

// Makes the QApplication that widgets need before the first of them is built, then runs the slots.
// The class with Q_OBJECT stands in a source file and not in a header, so the code moc generates
// for it has to be included below, after the class.
QTEST_MAIN(TestToolkit)
#include "tst_toolkit.moc"
