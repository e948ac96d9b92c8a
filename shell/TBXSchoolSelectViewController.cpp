/*
 * Lets the member choose a place and then a school in it, and hands the school to the session
 * before the sign-in screen opens. The first appearance builds a fixed set of rows and requests
 * the list, which is grouped by place on a worker thread and given back to the main thread. From
 * then on the wheels report row numbers, which are looked up in the grouped lists, so wheel titles
 * and lists must keep the same order. Which wheel is open is held in one value that decides the
 * row heights, so at most one wheel row has any height.
 */
#include "TBXSchoolSelectViewController.h"

#include "TBXAlertController.h"
#include "TBXAppContext.h"
#include "TBXLeftValueCell.h"
#include "TBXLocalization.h"
#include "TBXNavAppearance.h"
#include "TBXProgressOverlay.h"
#include "TBXSchool.h"
#include "TBXSchoolList.h"
#include "TBXSession.h"
#include "TBXSignUpInViewController.h"
#include "TBXTableViewCell.h"
#include "TBXViewController.h"
#include "TBXWheelPicker.h"

#include <QFutureWatcher>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <QtConcurrentRun>

#include <algorithm>

namespace {

// Plain code-unit order: case-sensitive and not locale-aware.
bool codeUnitLess(const QString &a, const QString &b)
{
    // Upper-case letters come before lower-case ones: "Zwolle" sorts before "amsterdam", since Z
    // is 0x5A and a is 0x61.
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

} // namespace

TBXSchoolSelectViewController::TBXSchoolSelectViewController(QWidget *parent)
    : TBXTableViewController(parent)
{
    setTitle(TBXTr("shell", "Organization"));
    setRestorationIdentifier(QStringLiteral("TBXSchoolSelectViewController"));
}

TBXSchoolSelectViewController::~TBXSchoolSelectViewController() = default;

// Uses nothing but its argument, which lets requestSchools run it off the main thread. A null list
// gives an empty grouping. Schools in places B, A, B first give the places [B, A] with two schools
// under B, and the final sort makes that [A, B].
TBXSchoolSelectViewController::Grouping
TBXSchoolSelectViewController::groupSchools(const std::shared_ptr<TBXSchoolList> &schools)
{
    Grouping grouping;
    if (!schools)
        return grouping;
    const auto &list = schools->schools();
    for (qsizetype i = 0; i < list.size(); ++i) {
        std::shared_ptr<TBXSchool> school = list.at(i);
        if (!school) // an entry that failed to map reads as absent
            continue;
        auto it = grouping.placedSchools.find(school->place());
        // A place is added to the list only when its first school turns up, so each one appears
        // once however many schools it has.
        if (it == grouping.placedSchools.end()) {
            grouping.places.append(school->place());
            it = grouping.placedSchools.insert(school->place(), {});
        }
        it->append(school);
    }
    for (auto &placed : grouping.placedSchools) {
        // The stable sort leaves schools with the same name in the order they were received.
        std::stable_sort(placed.begin(), placed.end(), [](const auto &a, const auto &b) {
            return codeUnitLess(a->name(), b->name());
        });
    }
    std::sort(grouping.places.begin(), grouping.places.end(), codeUnitLess);
    return grouping;
}

QList<std::shared_ptr<TBXSchool>>
TBXSchoolSelectViewController::schoolsOfPlace(const QString &place) const
{
    return m_placedSchools.value(place);
}

void TBXSchoolSelectViewController::viewWillAppear(bool animated)
{
    TBXTableViewController::viewWillAppear(animated);
    if (!m_placeCell)
        buildRows();
    // Until a list has arrived, every appearance asks again.
    if (!m_grouped)
        requestSchools();
}

// Runs once, on the first appearance, and creates every cell up front instead of on demand. The
// table reports no sections until m_placeCell is set, so the reload at the end is what brings the
// rows in.
void TBXSchoolSelectViewController::buildRows()
{
    auto makePickerCell = [this](TBXWheelPicker *&picker) {
        auto *cell = new TBXTableViewCell(TBXTableViewCell::CellStyle::Default, QString(), this);
        cell->setSelectionStyle(TBXTableViewCell::SelectionStyle::None);
        auto *layout = new QVBoxLayout(cell->contentView());
        layout->setContentsMargins(0, 0, 0, 0);
        picker = new TBXWheelPicker(cell->contentView());
        picker->setFixedHeight(kPickerHeight);
        layout->addWidget(picker);
        // The wheel starts fully transparent and hidden. fade() looks up this effect on the wheel
        // and animates its opacity, and it does nothing for a wheel without one.
        auto *effect = new QGraphicsOpacityEffect(picker);
        effect->setOpacity(0.0);
        picker->setGraphicsEffect(effect);
        picker->hide();
        // Tab from a wheel goes on down the list (eventFilter).
        picker->installEventFilter(this);
        // The cell is a child of this screen, so without an explicit hide Qt would show it
        // together with the screen, wherever it happens to lie.
        cell->hide();
        return cell;
    };
    auto makeValueCell = [this](const char *title) {
        auto *cell = new TBXLeftValueCell(QString(), this);
        cell->textLabel()->setText(TBXTr("shell", title));
        cell->detailTextLabel()->setText(TBXTr("shell", "Loading..."));
        cell->hide();
        return cell;
    };
    m_placeCell = makeValueCell(QT_TRANSLATE_NOOP("shell", "Select place"));
    m_placeCell->setObjectName(QStringLiteral("placeRow"));
    m_placePickerCell = makePickerCell(m_placePicker);
    m_placePicker->setObjectName(QStringLiteral("placePicker"));
    m_schoolCell = makeValueCell(QT_TRANSLATE_NOOP("shell", "Select organization"));
    m_schoolCell->setObjectName(QStringLiteral("schoolRow"));
    m_schoolPickerCell = makePickerCell(m_schoolPicker);
    m_schoolPicker->setObjectName(QStringLiteral("schoolPicker"));
    // The wheels and their rows are named after the rows they set.
    m_placePicker->setAccessibleName(TBXTr("shell", "Select place"));
    m_placePickerCell->setAccessibleName(TBXTr("shell", "Select place"));
    m_schoolPicker->setAccessibleName(TBXTr("shell", "Select organization"));
    m_schoolPickerCell->setAccessibleName(TBXTr("shell", "Select organization"));
    m_nextCell = new TBXTableViewCell(TBXTableViewCell::CellStyle::Default, QString(), this);
    m_nextCell->setObjectName(QStringLiteral("nextRow"));
    m_nextCell->textLabel()->setText(TBXTr("shell", "Next"));
    m_nextCell->textLabel()->setAlignment(Qt::AlignCenter);
    m_nextCell->hide();

    connect(m_placePicker,
            &TBXWheelPicker::rowSelected,
            this,
            &TBXSchoolSelectViewController::selectPlaceAtRow);
    connect(m_schoolPicker,
            &TBXWheelPicker::rowSelected,
            this,
            &TBXSchoolSelectViewController::selectSchoolAtRow);
    tableView()->reloadData();
}

void TBXSchoolSelectViewController::requestSchools()
{
    if (m_loading || m_grouped)
        return; // one request at a time
    // Stays true through the grouping as well, not just the request, so that an appearance or a
    // touch in between can't start a second one. It is cleared on failure and in groupingFinished.
    m_loading = true;
    TBXProgressOverlay::showOn(this);
    // The answer may come after the screen has been destroyed; the guard then reads null and the
    // answer is dropped.
    QPointer<TBXSchoolSelectViewController> guard(this);
    TBXSchoolList::getWithCompletion([guard](std::shared_ptr<TBXSchoolList> list,
                                             const TBXError &error) {
        if (!guard)
            return;
        TBXProgressOverlay::hideOn(guard);
        if (error || !list) {
            // With m_grouped still false, clearing this is enough for the next appearance or a
            // touch on a "Loading..." row to ask again.
            guard->m_loading = false;
            TBXAlertController::showMessage(guard,
                                            TBXTr("shell", "Failed to retrieve list of schools."),
                                            error.description(),
                                            TBXTr("shell", "OK"));
            return;
        }
        guard->m_schools = list;
        // Grouping runs off the main thread; the picker only reads the result
        // once it is handed back.
        auto *watcher = new QFutureWatcher<Grouping>(guard);
        // Connected before setFuture, so that a grouping that ends very quickly is not missed. The
        // watcher belongs to the screen and goes with it, so no result reaches a destroyed screen.
        connect(watcher, &QFutureWatcher<Grouping>::finished, guard, [guard, watcher] {
            const Grouping grouping = watcher->result();
            watcher->deleteLater();
            guard->groupingFinished(grouping);
        });
        // The task holds its own share of the list, which keeps the list alive even if the screen
        // goes away while the grouping runs.
        watcher->setFuture(QtConcurrent::run([list] { return groupSchools(list); }));
    });
}

void TBXSchoolSelectViewController::groupingFinished(const Grouping &grouping)
{
    m_places = grouping.places;
    m_placedSchools = grouping.placedSchools;
    m_grouped = true;
    m_loading = false;
    m_placePicker->setRowTitles(m_places);
    if (!m_places.isEmpty()) {
        m_placePicker->selectRow(0, false);
        // Clearing makes the string null, so the call below is not taken for a repeated choice and
        // fills both rows and the second wheel even if the first place was already set.
        m_selectedPlace.clear();
        selectPlaceAtRow(0);
        showPicker(PlacePicker);
    } else {
        // An empty list counts as loaded too: "Loading..." is removed, no wheel opens and no
        // further request is made.
        m_placeCell->detailTextLabel()->clear();
        m_schoolCell->detailTextLabel()->clear();
    }
    emit schoolsLoaded();
}

// Takes on the place at this row and refills the school wheel with its schools, starting at the
// first. Rows outside the list are ignored.
void TBXSchoolSelectViewController::selectPlaceAtRow(int row)
{
    if (row < 0 || row >= m_places.size())
        return;
    const QString place = m_places.at(row);
    // A repeated report of the same place must not put the school choice back to the first row.
    // The null check is there because QString treats null and empty as equal: a place with an
    // empty name would otherwise look already chosen after a clear.
    if (m_grouped && place == m_selectedPlace && !m_selectedPlace.isNull())
        return;
    m_selectedPlace = place;
    m_placeCell->detailTextLabel()->setText(place);
    QStringList names;
    const auto schools = m_placedSchools.value(place);
    for (const auto &school : schools)
        names.append(school->name());
    m_schoolPicker->setRowTitles(names);
    m_schoolPicker->selectRow(0, false);
    // -1 stands for no school; value(0) then gives an empty text for the row.
    m_selectedSchoolRow = names.isEmpty() ? -1 : 0;
    m_schoolCell->detailTextLabel()->setText(names.value(0));
}

void TBXSchoolSelectViewController::selectSchoolAtRow(int row)
{
    // The wheel's titles were made from this same sorted list, so its row number is also the index
    // here.
    const auto schools = m_placedSchools.value(m_selectedPlace);
    if (row < 0 || row >= schools.size())
        return;
    m_selectedSchoolRow = row;
    m_schoolCell->detailTextLabel()->setText(schools.at(row)->name());
}

void TBXSchoolSelectViewController::next()
{
    // A wheel still turning has not chosen anything yet: it goes back to
    // what its row shows, and that is what the member goes on with.
    if (m_placePicker)
        m_placePicker->cancelTurning();
    if (m_schoolPicker)
        m_schoolPicker->cancelTurning();
    // value() gives an empty list for an unknown place and a null pointer for row -1, so nothing
    // is indexed out of range. The session's school is null in that case.
    const std::shared_ptr<TBXSchool> school
        = m_placedSchools.value(m_selectedPlace).value(m_selectedSchoolRow);
    auto &context = TBXAppContext::shared();
    // A session that already exists is kept and only its school is replaced.
    if (!context.session())
        context.setSession(std::make_shared<TBXSession>());
    context.session()->setSchool(school);

    // The sign-in screen is created once and used again on later visits. The QPointer turns null
    // if it is destroyed, and a new one is then made.
    if (!m_signUpIn) {
        m_signUpIn = new TBXSignUpInViewController(this);
        m_signUpIn->hide();
    }
    TBXViewController::pushViewController(this, m_signUpIn, true);
}

void TBXSchoolSelectViewController::showPicker(PickerShowing which)
{
    // Set before the relay, because heightForRowAtIndexPath reads it to decide which wheel row is
    // open.
    m_pickerShowing = which;
    relayRowHeights();
    fade(which == PlacePicker ? m_placePicker : m_schoolPicker, true);
}

void TBXSchoolSelectViewController::hidePicker()
{
    TBXWheelPicker *picker = m_pickerShowing == PlacePicker ? m_placePicker : m_schoolPicker;
    if (m_pickerShowing == NoPicker)
        return;
    // Must change before the fade: when the fade ends, the wheel is hidden only if this no longer
    // names it as the open one.
    m_pickerShowing = NoPicker;
    relayRowHeights();
    fade(picker, false);
}

void TBXSchoolSelectViewController::fade(TBXWheelPicker *picker, bool in)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(picker->graphicsEffect());
    if (!effect)
        return;
    // Shown before the animation starts, as a hidden wheel would not be painted while it fades in.
    // Fading out works the other way round and hides it at the end.
    if (in)
        picker->show();
    auto *animation = new QPropertyAnimation(effect, "opacity", picker);
    animation->setDuration(TBXNavAppearance::durationFor(true, kFadeMilliseconds));
    // Starts from the present opacity, so a wheel reopened while half faded goes from 0.5 to 1.0
    // instead of jumping back to 0.
    animation->setStartValue(effect->opacity());
    animation->setEndValue(in ? 1.0 : 0.0);
    QPointer<TBXWheelPicker> guard(picker);
    connect(animation, &QPropertyAnimation::finished, picker, [this, guard, in, animation] {
        animation->deleteLater();
        // Hidden only if no newer show came in meanwhile.
        if (guard && !in
            && !((guard == m_placePicker && m_pickerShowing == PlacePicker)
                 || (guard == m_schoolPicker && m_pickerShowing == SchoolPicker)))
            guard->hide();
    });
    animation->start();
}

void TBXSchoolSelectViewController::relayRowHeights()
{
    // An update block without changes of its own, used after each change of m_pickerShowing so
    // that the table takes up the new row heights.
    tableView()->beginUpdates();
    tableView()->endUpdates();
}

int TBXSchoolSelectViewController::numberOfSections(TBXTableView *)
{
    return m_placeCell ? 2 : 0;
}

int TBXSchoolSelectViewController::numberOfRowsInSection(TBXTableView *, int section)
{
    if (!m_placeCell)
        return 0;
    return section == 0 ? 4 : 1;
}

TBXTableViewCell *
TBXSchoolSelectViewController::cellForRowAtIndexPath(TBXTableView *, const TBXIndexPath &indexPath)
{
    if (indexPath.section() == 1)
        return m_nextCell;
    switch (indexPath.row()) {
    case PlaceRow:
        return m_placeCell;
    case PlacePickerRow:
        return m_placePickerCell;
    case SchoolRow:
        return m_schoolCell;
    default:
        return m_schoolPickerCell;
    }
}

qreal TBXSchoolSelectViewController::heightForRowAtIndexPath(TBXTableView *tableView,
                                                             const TBXIndexPath &indexPath)
{
    // A closed wheel keeps its row at height 0 instead of being removed, so the row numbers in the
    // Row enum hold whichever wheel is open.
    if (indexPath.section() == 0 && indexPath.row() == PlacePickerRow)
        return m_pickerShowing == PlacePicker ? kPickerHeight : 0;
    if (indexPath.section() == 0 && indexPath.row() == SchoolPickerRow)
        return m_pickerShowing == SchoolPicker ? kPickerHeight : 0;
    return TBXTableViewController::heightForRowAtIndexPath(tableView, indexPath);
}

bool TBXSchoolSelectViewController::canFocusRowAtIndexPath(TBXTableView *,
                                                           const TBXIndexPath &indexPath)
{
    // A wheel's row: the wheel itself takes the keyboard (Tab).
    return !(indexPath.section() == 0
             && (indexPath.row() == PlacePickerRow || indexPath.row() == SchoolPickerRow));
}

bool TBXSchoolSelectViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Tab from a wheel goes on to the row after the wheel's ("Select
    // organization", "Next"), not back to the row the list was on, so that
    // Tab moves through the screen instead of between a row and its wheel.
    if (event->type() == QEvent::KeyPress && (watched == m_placePicker || watched == m_schoolPicker)
        && tableView()) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Tab with Shift is left to the base class, so only the forward direction is redirected.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier)) {
            const TBXIndexPath after
                = watched == m_placePicker ? TBXIndexPath(0, SchoolRow) : TBXIndexPath(1, 0);
            tableView()->focusRowAtIndexPath(after);
            tableView()->setFocus(Qt::TabFocusReason);
            // Ends the handling of the key here, so that Qt does not also move the focus by its
            // own Tab order.
            return true;
        }
    }
    return TBXTableViewController::eventFilter(watched, event);
}

bool TBXSchoolSelectViewController::shouldHighlightRowAtIndexPath(TBXTableView *,
                                                                  const TBXIndexPath &indexPath)
{
    return !(indexPath.section() == 0
             && (indexPath.row() == PlacePickerRow || indexPath.row() == SchoolPickerRow));
}

void TBXSchoolSelectViewController::didSelectRowAtIndexPath(TBXTableView *tableView,
                                                            const TBXIndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section() == 1) {
        next();
        return;
    }
    // While a request is still running this has no effect, as requestSchools returns at once when
    // m_loading is set.
    if ((indexPath.row() == PlaceRow || indexPath.row() == SchoolRow) && !m_grouped) {
        // A "Loading..." row: after a failure, a touch asks again.
        requestSchools();
        return;
    }
    if (indexPath.row() == PlaceRow) {
        if (m_pickerShowing == PlacePicker) {
            hidePicker();
        } else {
            // The open wheel has to be closed first, because showPicker fades in only its own
            // wheel and would leave the other one shown. With the school wheel open, a touch here
            // takes m_pickerShowing from SchoolPicker through NoPicker to PlacePicker.
            if (m_pickerShowing == SchoolPicker)
                hidePicker();
            showPicker(PlacePicker);
        }
    } else if (indexPath.row() == SchoolRow) {
        if (m_pickerShowing == SchoolPicker) {
            hidePicker();
        } else {
            if (m_pickerShowing == PlacePicker)
                hidePicker();
            showPicker(SchoolPicker);
        }
    }
}
