// The gallery: every shared row, control and cover of the toolkit on one
// screen, for looking at them. `--screenshot FILE.png` saves a PNG and quits;
// `--screenshot DIR` walks the app's screens instead (TBXScreenWalk); `--dark`
// shows the dark appearance.

#include "TBXActionButton.h"
#include "TBXAppDelegate.h"
#include "TBXAppearance.h"
#include "TBXCoverImageView.h"
#include "TBXDefaultCell.h"
#include "TBXDetailKeyValueCell.h"
#include "TBXDetailTitleCell.h"
#include "TBXFonts.h"
#include "TBXGenericListItem.h"
#include "TBXKeyValueTransform.h"
#include "TBXLeftValueCell.h"
#include "TBXListItemCell.h"
#include "TBXPalette.h"
#include "TBXRightValueCell.h"
#include "TBXScreenWalk.h"
#include "TBXStarRatingControl.h"
#include "TBXStarRatingView.h"
#include "TBXSubtitleCell.h"
#include "TBXTableView.h"
#include "TBXTableViewDataSource.h"
#include "TBXTableViewDelegate.h"
#include "TBXTextColor.h"
#include "TBXTitledDictionaryCell.h"
#include "TBXTitledEmptyView.h"
#include "TBXTitledTextCell.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include <cstdio>

namespace {

// One row of the book table. The list in books() fills it by position, so the fields there must
// keep this order. An empty accessory hides its label, and showRating is separate from stars:
// "Kruistocht in spijkerbroek" carries 5 stars from 40 ratings but has its rating switched off.
struct Book
{
    QString title;
    QString author;
    bool showRating;
    float stars;
    quint32 numRatings;
    QString accessory;
    QColor accessoryColor;
};

// The fixed sample rows, chosen to differ in what a row must cope with: no rating yet, rating
// switched off, a very long title, an empty accessory.
const QList<Book> &books()
{
    // Built once, on the first call, and kept for the rest of the run. The colours are looked up
    // at that moment, so the scheme must be set before anything asks for the list; a later change
    // would not reach these entries.
    static const QList<Book> list = {
        {QStringLiteral("De avonden"),
         QStringLiteral("Reve, Gerard"),
         true,
         4.4f,
         12,
         QStringLiteral("Due 12-03-2026"),
         TBXPalette::tbx_lipstickRed()},
        {QStringLiteral("Het gouden ei"),
         QStringLiteral("Krabbé, Tim"),
         true,
         0,
         0,
         QStringLiteral("Available"),
         TBXPalette::tbx_kellyGreen()},
        {QStringLiteral("Oorlog en terpentijn, een roman over een grootvader en de schilderkunst"),
         QStringLiteral("Hertmans, Stefan"),
         true,
         3.5f,
         3,
         QStringLiteral("Due 28-12-2026"),
         TBXAppearance::color(TBXAppearance::ColorRole::DetailText)},
        {QStringLiteral("Kruistocht in spijkerbroek"),
         QStringLiteral("Beckman, Thea"),
         false,
         5,
         40,
         QString(),
         QColor()},
        {QStringLiteral("Max Havelaar"),
         QStringLiteral("Multatuli"),
         true,
         2.49f,
         7,
         QStringLiteral("Reserved"),
         TBXAppearance::color(TBXAppearance::ColorRole::DetailText)},
        {QStringLiteral("Het Achterhuis"),
         QStringLiteral("Frank, Anne"),
         true,
         5,
         99,
         QStringLiteral("Available"),
         TBXPalette::tbx_kellyGreen()},
    };
    return list;
}

// A plain list of book rows, recycled through the table.
class BookList : public TBXTableViewDataSource, public TBXTableViewDelegate
{
public:
    int numberOfRowsInSection(TBXTableView *, int) override { return int(books().size()); }
    // Fills a cell that may still hold another book, so each property is set on every call, also
    // when the value is empty or false. A property set only under a condition would let the former
    // row shine through after scrolling.
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *table, const TBXIndexPath &path) override
    {
        // The cast is unchecked. It holds because main registers TBXListItemCell under this same
        // identifier; the name and the class must be changed in both places together.
        auto *cell = static_cast<TBXListItemCell *>(
            table->dequeueReusableCellWithIdentifier(QStringLiteral("item")));
        const Book &book = books().at(path.row());
        cell->resetCoverConstraint();
        // The cover takes its title and author from a record rather than from the cell's labels,
        // so both are given twice: here for the cover and below for the text.
        auto record = std::make_shared<TBXGenericListItem>();
        record->setTitle(book.title);
        record->setAuthor(book.author);
        cell->setTitle(book.title);
        cell->setAuthor(book.author);
        cell->setCover(record);
        cell->setStarRating(book.stars);
        cell->setShowRating(book.showRating);
        cell->setNumRatings(book.numRatings);
        cell->accessoryLabel()->setText(book.accessory);
        TBXTextColor::setTextColor(cell->accessoryLabel(), book.accessoryColor);
        // Set in both directions: a cell that last showed "Kruistocht in spijkerbroek" has its
        // label hidden, and must show it again when reused for "Max Havelaar" with "Reserved". The
        // invalid colour of the empty entry never shows for the same reason.
        cell->accessoryLabel()->setVisible(!book.accessory.isEmpty());
        return cell;
    }
};

// A grouped table of ready-made detail rows.
class DetailList : public TBXTableViewDataSource, public TBXTableViewDelegate
{
public:
    // Outer index is the section, inner index the row. The counts and the cells handed out are
    // both read straight from here, so it has to be filled before the table gets this object as
    // its data source.
    QList<QList<TBXTableViewCell *>> sections;
    // Matched to the sections by index; an empty string stands for a section without a title.
    QStringList headers;

    int numberOfSections(TBXTableView *) override { return int(sections.size()); }
    int numberOfRowsInSection(TBXTableView *, int section) override
    {
        return int(sections.at(section).size());
    }
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *, const TBXIndexPath &path) override
    {
        // No recycling here: the same path gives the same ready-made cell each time. The indexes
        // are not checked, so they must stay within the counts reported above.
        return sections.at(path.section()).at(path.row());
    }
    QString titleForHeaderInSection(TBXTableView *, int section) override
    {
        // value() instead of at(): a section beyond the end of the list gets an empty title, so
        // headers may be shorter than sections.
        return headers.value(section);
    }
};

// Makes a small grey heading. The label has no parent yet; the layout it is added to hands it to
// its widget. Its colour is fixed when it is made, so the scheme must be chosen before the first
// call.
QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(TBXFonts::boldSystemFont(13));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText,
                 TBXAppearance::color(TBXAppearance::ColorRole::SecondaryText));
    label->setPalette(pal);
    return label;
}

} // namespace

// The value of --screenshot when it names a folder (anything but a .png file).
QString walkDirectory(int argc, char *argv[])
{
    // Reads the raw arguments because the answer decides which application object main creates,
    // and the option parser runs only after that. Both spellings count, and the first non-empty
    // value decides: "--screenshot shots" gives "shots", while "--screenshot=a.PNG" gives an empty
    // string and so leads to the gallery.
    for (int i = 1; i < argc; ++i) {
        QString argument = QString::fromLocal8Bit(argv[i]);
        QString value;
        if (argument.startsWith(QLatin1String("--screenshot=")))
            value = argument.mid(int(qstrlen("--screenshot=")));
        else if (argument == QLatin1String("--screenshot") && i + 1 < argc)
            value = QString::fromLocal8Bit(argv[i + 1]);
        if (!value.isEmpty())
            return value.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? QString() : value;
    }
    return QString();
}

// Whether --dark was given: the dark appearance.
bool darkAsked(int argc, char *argv[])
{
    // Starts at 1 to skip the program name. Like walkDirectory this works without an application
    // object, so the environment can be prepared before one exists.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--dark") == 0)
            return true;
    }
    return false;
}

int main(int argc, char *argv[])
{
    if (darkAsked(argc, argv))
        qputenv("TBX_APPEARANCE", "dark");
    // Two separate programs from here on: a folder leads to the walk, which returns from inside
    // the block, and anything else to the gallery below. The option parser is not used for the
    // walk, so --part has no effect there.
    const QString directory = walkDirectory(argc, argv);
    if (!directory.isEmpty()) {
        // The screens, drawn off screen unless a platform is asked for.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Created only after the variables are set, as Qt reads QT_QPA_PLATFORM when the
        // application starts. The walk is declared after it and is therefore destroyed first.
        TBXAppDelegate app(argc, argv);
        TBXScreenWalk walk(directory);
        // The result is kept until the file names are printed, so a walk that stops halfway still
        // lists on stdout what it saved and then exits with 1.
        const bool ok = walk.run(&app);
        for (const QString &file : walk.savedFiles())
            std::printf("%s\n", qPrintable(file));
        return ok ? 0 : 1;
    }

    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral(
            "Save the gallery to FILE (a .png) and quit; with a folder DIR instead, walk "
            "the app's screens on phone and tablet against a stand-in server and save "
            "each into DIR."),
        QStringLiteral("FILE|DIR"));
    parser.addOption(screenshot);
    QCommandLineOption part(QStringLiteral("part"),
                            QStringLiteral("With --screenshot: save only PART (books, details, "
                                           "controls, covers)."),
                            QStringLiteral("PART"));
    parser.addOption(part);
    QCommandLineOption dark(QStringLiteral("dark"),
                            QStringLiteral("Show (or with a folder, walk) the dark appearance "
                                           "(TBX_APPEARANCE=dark)."));
    parser.addOption(dark);
    // Ends the program itself for --help, an unknown option or a missing value, so the code below
    // sees only options that parsed.
    parser.process(app);
    // Must come before the widgets are built: the palettes below, the captions and the list in
    // books() copy their colours once.
    if (parser.isSet(dark))
        TBXAppearance::setScheme(TBXAppearance::Scheme::Dark);

    QWidget window;
    window.setWindowTitle(QStringLiteral("tbx gallery"));
    QPalette background = window.palette();
    background.setColor(QPalette::Window,
                        TBXAppearance::color(TBXAppearance::ColorRole::GroupedBackground));
    window.setPalette(background);
    window.setAutoFillBackground(true);
    // As the window's own layout it makes each widget added to it a child of the window, which is
    // why the widgets below are created without a parent and not deleted by hand.
    auto *grid = new QGridLayout(&window);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(8);

    // Column 1: book rows in a plain table at phone width.
    BookList bookList;
    auto *plain = new TBXTableView(TBXTableView::Style::Plain);
    // Has to be in place before the table asks for its first row, since BookList dequeues by this
    // identifier.
    plain->registerClass<TBXListItemCell>(QStringLiteral("item"));
    plain->setRowHeight(TBXListItemCell::rowHeight);
    plain->setDataSource(&bookList);
    plain->setDelegate(&bookList);
    plain->setFocusPolicy(Qt::NoFocus);
    plain->setFixedSize(375, 780);
    grid->addWidget(caption(QStringLiteral("Book rows (plain table)")), 0, 0);
    // The tables start in row 1 under their caption and span three rows; the third column starts
    // in row 0 and spans four, as it brings its own captions.
    grid->addWidget(plain, 1, 0, 3, 1);

    // Column 2: detail rows in a grouped table.
    DetailList detailList;
    auto *title = new TBXDetailTitleCell();
    title->setTitle(QStringLiteral("Oorlog en terpentijn, een roman over een grootvader"));
    // Kept in their own type, not yet as plain cells, because the shared key width is worked out
    // over the whole group.
    QList<TBXDetailKeyValueCell *> keyValues;
    const QList<QPair<QString, QString>> pairs = {
        {QStringLiteral("Category"), QStringLiteral("Roman")},
        {QStringLiteral("SISO code"), QStringLiteral("853")},
        {QStringLiteral("Published"), QStringLiteral("2013")},
        {QStringLiteral("Genre"), QStringLiteral("Historische roman, familieroman, oorlog")},
    };
    for (const auto &pair : pairs) {
        auto *row = new TBXDetailKeyValueCell();
        row->setKey(pair.first);
        row->setValue(pair.second);
        keyValues.append(row);
    }
    // Called once all four rows have their keys, so that the longest of them is taken into
    // account.
    TBXTransform::tbx_updateKeyValueKeyLabelSizeWithMinimum(keyValues, 70);
    auto *summary = new TBXTitledTextCell();
    summary->setTitle(QStringLiteral("Summary"));
    summary->setText(QStringLiteral(
        "Urbain Martien, kunstschilder en oud-strijder, laat zijn kleinzoon twee schriften "
        "na. Daarin vertelt hij over zijn jeugd in Gent en de oorlog aan de IJzer."));
    auto *dictionary = new TBXTitledDictionaryCell();
    dictionary->setTitle(QStringLiteral("Edition"));
    dictionary->setKeys({QStringLiteral("ISBN"), QStringLiteral("Series"), QStringLiteral("Year")});
    // Lines up with the keys by position, three of each. Series is left empty on purpose of the
    // layout: the entry must stay, or 2013 would move up beside it.
    dictionary->setValues({QStringLiteral("9789023476269"), QString(), QStringLiteral("2013")});
    auto *defaultCell = new TBXDefaultCell();
    defaultCell->textLabel()->setText(QStringLiteral("Default row"));
    defaultCell->setAccessoryType(TBXTableViewCell::AccessoryType::DisclosureIndicator);
    auto *leftValue = new TBXLeftValueCell();
    leftValue->textLabel()->setText(QStringLiteral("Select place"));
    leftValue->detailTextLabel()->setText(QStringLiteral("Utrecht"));
    auto *rightValue = new TBXRightValueCell();
    rightValue->textLabel()->setText(QStringLiteral("Fees"));
    rightValue->detailTextLabel()->setText(QStringLiteral("€ 1,50"));
    auto *subtitle = new TBXSubtitleCell();
    subtitle->textLabel()->setText(QStringLiteral("Subtitle row"));
    subtitle->detailTextLabel()->setText(QStringLiteral("with its detail line"));
    detailList.headers
        = {QString(), QStringLiteral("Details"), QString(), QStringLiteral("Fixed styles")};
    // The iterator pair turns the list of key-value cells into a list of base class pointers,
    // which a direct assignment would not do. This gives sections of 1, 4, 2 and 4 rows, in the
    // order of the four headers above.
    detailList.sections = {{title},
                           {keyValues.begin(), keyValues.end()},
                           {summary, dictionary},
                           {defaultCell, leftValue, rightValue, subtitle}};
    auto *grouped = new TBXTableView(TBXTableView::Style::Grouped);
    grouped->setDataSource(&detailList);
    grouped->setDelegate(&detailList);
    // These rows differ in kind and in length of text, so their height is left to the table,
    // unlike the one fixed height of the book rows.
    grouped->setRowHeight(TBXTableView::automaticDimension);
    grouped->setFocusPolicy(Qt::NoFocus);
    grouped->setFixedSize(375, 780);
    grid->addWidget(caption(QStringLiteral("Detail rows (grouped table)")), 0, 1);
    grid->addWidget(grouped, 1, 1, 3, 1);

    // Column 3: stars, buttons, empty views.
    auto *controls = new QWidget();
    controls->setFixedWidth(400);
    auto *column = new QVBoxLayout(controls);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(caption(QStringLiteral("Star view: 0, 2.5, 3.49, 5, 7 (shows five)")));
    auto *starRow = new QHBoxLayout();
    for (float rating : {0.0f, 2.5f, 3.49f, 5.0f, 7.0f}) {
        auto *stars = new TBXStarRatingView();
        stars->setFont(TBXFonts::systemFont(16));
        stars->setRating(rating);
        starRow->addWidget(stars);
    }
    // Takes up the spare width, so the stars stay together at the left.
    starRow->addStretch();
    column->addLayout(starRow);
    column->addWidget(caption(QStringLiteral("Star control (rating 3)")));
    auto *control = new TBXStarRatingControl();
    control->setRating(3);
    control->setFixedSize(360, 80);
    column->addWidget(control);

    column->addWidget(caption(QStringLiteral("Action buttons: normal, pressed, disabled")));
    auto *buttons = new QHBoxLayout();
    auto *reserve = new TBXActionButton();
    reserve->setColor(TBXPalette::tbx_magenta(), QStringLiteral("Reserve"), false);
    auto *renew = new TBXActionButton();
    renew->setColor(TBXPalette::tbx_green(), QStringLiteral("Renew"), false);
    // Set up like its neighbours; its pressed look comes from the mouse event sent at the end,
    // once the window is shown.
    auto *pressed = new TBXActionButton();
    pressed->setColor(TBXPalette::tbx_cobaltBlue(), QStringLiteral("Open"), false);
    auto *cancel = new TBXActionButton();
    cancel->setColor(TBXPalette::tbx_lipstickRed(), QStringLiteral("Cancelling..."), false);
    cancel->setEnabled(false);
    for (auto *button : {reserve, renew, pressed, cancel})
        buttons->addWidget(button);
    buttons->addStretch();
    column->addLayout(buttons);

    column->addWidget(caption(QStringLiteral("Empty view: normal and error")));
    auto *emptyRow = new QHBoxLayout();
    auto *empty = new TBXTitledEmptyView();
    empty->setText(QStringLiteral("No Books"));
    auto *error = new TBXTitledEmptyView();
    error->setText(QStringLiteral("The server could not be reached."));
    error->setError(true);
    for (auto *view : {empty, error}) {
        // Two of these fit the 400 wide column: the row inherits the column's spacing of 6, and
        // 195 + 6 + 195 is 396.
        view->setFixedSize(195, 110);
        emptyRow->addWidget(view);
    }
    column->addLayout(emptyRow);

    column->addWidget(caption(QStringLiteral("Generated covers")));
    auto *coverPanel = new QWidget();
    auto *coverGrid = new QGridLayout(coverPanel);
    coverGrid->setContentsMargins(0, 0, 0, 0);
    coverGrid->setSpacing(8);
    // Besides ordinary books these include two authors in one string, a very long title, a book
    // without an author and one without a title.
    const QList<QPair<QString, QString>> coverBooks = {
        {QStringLiteral("De avonden"), QStringLiteral("Reve, Gerard")},
        {QStringLiteral("Het gouden ei"), QStringLiteral("Krabbé, Tim")},
        {QStringLiteral("Max Havelaar"), QStringLiteral("Multatuli")},
        {QStringLiteral("Het Achterhuis"), QStringLiteral("Frank, Anne")},
        {QStringLiteral("Kruistocht in spijkerbroek"), QStringLiteral("Beckman, Thea")},
        {QStringLiteral("Oorlog en terpentijn"), QStringLiteral("Hertmans, Stefan")},
        {QStringLiteral("Tonio"), QStringLiteral("Grunberg, Arnon; Heijden, A.F.Th. van der")},
        {QStringLiteral("Pluk van de Petteflet"), QStringLiteral("Schmidt, Annie M.G.")},
        {QStringLiteral("Koning van Katoren"), QStringLiteral("Terlouw, Jan")},
        {QStringLiteral(
             "Het verdriet van België, een roman in twee delen met een heel lange titel"),
         QStringLiteral("Claus, Hugo")},
        {QStringLiteral("Dagboek"), QString()},
        {QString(), QStringLiteral("Zonder, Titel")},
    };
    // Same order as coverBooks; the loop after show() pairs the two lists by index.
    QList<TBXCoverImageView *> covers;
    for (int i = 0; i < coverBooks.size(); ++i) {
        auto *cover = new TBXCoverImageView();
        cover->setFixedSize(55, 80);
        // Six to a row: the twelve covers fill two rows, and cover 7 lands in row 1, column 1. A
        // row is 6 × 55 plus 5 × 8, or 370, within the column's 400.
        coverGrid->addWidget(cover, i / 6, i % 6);
        covers.append(cover);
    }
    column->addWidget(coverPanel);
    column->addStretch();
    grid->addWidget(controls, 0, 2, 4, 1);

    window.resize(window.sizeHint());
    // Comes before the covers are drawn and before the press is mapped to the screen, since both
    // depend on the final layout.
    window.show();
    // Sizes are final once shown; covers are drawn for those sizes.
    for (int i = 0; i < covers.size(); ++i)
        covers[i]->setCoverWithURL(QUrl(), coverBooks[i].first, coverBooks[i].second);

    // Show the pressed look as a finger would make it.
    QMouseEvent press(QEvent::MouseButtonPress,
                      QPointF(5, 5),
                      pressed->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton,
                      Qt::LeftButton,
                      Qt::NoModifier);
    // Delivered straight to the button and handled before the call returns, wherever the real
    // pointer is. No release follows, so the button is still held down when the picture is taken.
    QApplication::sendEvent(pressed, &press);

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        QHash<QString, QWidget *> parts = {{QStringLiteral("books"), plain},
                                           {QStringLiteral("details"), grouped},
                                           {QStringLiteral("controls"), controls},
                                           {QStringLiteral("covers"), coverPanel}};
        // A missing or unknown part name falls back to the whole window. "covers" is a panel
        // inside "controls", so its covers appear in both pictures.
        QWidget *target = parts.value(parser.value(part), &window);
        // Runs as soon as the event loop below has started; exit() would have no effect before
        // that. The target and the file name are captured by value because the variables of this
        // block are gone by then.
        QTimer::singleShot(0, &window, [target, file] {
            // Wait for the generated covers drawn in the background.
            TBXCoverImageView::coverDrawingPool()->waitForDone();
            // The wait above blocks this thread, so whatever the finished drawing queued for it is
            // still pending. These passes let it be handled before the grab.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            // The image format follows from the file's suffix. A file that cannot be written gives
            // false, and so exit code 1.
            const bool saved = target->grab().save(file);
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
    // Without --screenshot this lasts until the window is closed; with it, the code passed to
    // exit() above becomes the program's result.
    return app.exec();
}
