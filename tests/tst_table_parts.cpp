// The parts of the table view on their own: the row update plan of a batch
// (old → new rows, from edit scripts), the layout (heights, offsets, rows in
// a rectangle, headers and footers), the batch of row edits, the layout pass,
// the scroll indicator's bar and the filler lines, all without a window; the
// touch gesture and pull-to-refresh on a bare scroll area.
#include "TBXRefreshControl.h"
#include "TBXTableBatch.h"
#include "TBXTableGesture.h"
#include "TBXTableLayout.h"
#include "TBXTableLayoutPass.h"
#include "TBXTableRefresh.h"
#include "TBXTableScrollIndicator.h"
#include "TBXTableSurroundings.h"
#include "TBXTableUpdatePlan.h"
#include "TBXTableViewCell.h"

#include <QAbstractScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <utility>

namespace {

// "0.1 2.0" -> paths.
QList<TBXIndexPath> paths(const QString &text)
{
    // Empty text gives no paths. A part without a dot still makes a path, since value(1) is then
    // an empty string and toInt() turns that into row 0.
    QList<TBXIndexPath> result;
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QStringList sr = part.split(QLatin1Char('.'));
        result.append(TBXIndexPath(sr.value(0).toInt(), sr.value(1).toInt()));
    }
    return result;
}

// The reverse of paths(), in list order, so a comparison of two texts also checks the order of the
// paths and not just which ones are there.
QString text(const QList<TBXIndexPath> &list)
{
    QStringList parts;
    for (const TBXIndexPath &p : list)
        parts.append(QStringLiteral("%1.%2").arg(p.section()).arg(p.row()));
    return parts.join(QLatin1Char(' '));
}

// One number per section: "2 3" is two sections of two and three rows, and empty text is no
// section at all. A minus sign is read too, which batchReplacesSections() uses for a section below
// the range.
QList<int> counts(const QString &text)
{
    QList<int> result;
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        result.append(part.toInt());
    return result;
}

// Heights for the layout from a short description per row:
//   "44"     a row of 44 points
//   "m30"    a measured row (no estimate) that measures 30
//   "e20:35" a measured row estimated at 20 that measures 35
// Sections are separated by "|"; headers and footers are given per section.
class Heights : public TBXTableLayout::Heights
{
public:
    struct Row
    {
        // A negative height means the row has no fixed one; 0 is a real height, a row that takes
        // no room. With fixed at -1 and estimate at 0, as for "m30", the layout has to measure the
        // row at once.
        qreal fixed = -1;
        qreal estimate = 0;
        int measured = 0;
    };
    QList<QList<Row>> sections;
    QList<int> headers;
    QList<int> footers;
    // Counts the layout's calls of measureRow(), so a test can tell when a row was measured and
    // that a kept height was not measured again.
    int measureCalls = 0;

    explicit Heights(const QString &rowHeights,
                     const QString &headerHeights = QString(),
                     const QString &footerHeights = QString())
    {
        // Empty pieces are kept here, unlike in the split of the rows below: "20||20" is three
        // sections with an empty one in the middle, and "|" is two empty ones. Empty text still
        // gives one empty section, not none.
        const QStringList sectionTexts = rowHeights.split(QLatin1Char('|'));
        for (const QString &section : sectionTexts) {
            QList<Row> rows;
            const QStringList tokens = section.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (const QString &token : tokens) {
                Row row;
                if (token.startsWith(QLatin1Char('m'))) {
                    row.measured = token.mid(1).toInt();
                } else if (token.startsWith(QLatin1Char('e'))) {
                    // "e20:35" becomes the pair 20 and 35. Without the colon the second value is
                    // missing and the row would measure 0.
                    const QStringList pair = token.mid(1).split(QLatin1Char(':'));
                    row.estimate = pair.value(0).toDouble();
                    row.measured = pair.value(1).toInt();
                } else {
                    row.fixed = token.toDouble();
                }
                rows.append(row);
            }
            sections.append(rows);
        }
        // These lists may be shorter than the list of sections. The getters below read them with
        // value(), so a section without an entry has a header or footer of height 0.
        headers = counts(headerHeights);
        footers = counts(footerHeights);
    }

    // What reset() of the layout expects: the number of rows per section, an empty section
    // included as 0.
    QList<int> rowCounts() const
    {
        QList<int> result;
        for (const QList<Row> &rows : sections)
            result.append(int(rows.size()));
        return result;
    }

    qreal heightForRow(const TBXIndexPath &p) override
    {
        // Indexed without a range check, so the sections here must already match the rows the
        // layout knows. A test that adds a row has to add it here before the layout asks about it.
        return sections[p.section()][p.row()].fixed;
    }
    qreal estimatedHeightForRow(const TBXIndexPath &p) override
    {
        return sections[p.section()][p.row()].estimate;
    }
    int measureRow(const TBXIndexPath &p) override
    {
        ++measureCalls;
        return sections[p.section()][p.row()].measured;
    }
    double heightForHeader(int section) override { return headers.value(section); }
    double heightForFooter(int section) override { return footers.value(section); }
};

// "0.0@10 0.1@30": each row's top in content coordinates.
QString rowTops(const TBXTableLayout &layout)
{
    // A row of no height shares its top with the row after it, so "44 0 44" reads "0.0@0 0.1@44
    // 0.2@44".
    QStringList parts;
    for (int s = 0; s < layout.sectionCount(); ++s) {
        for (int r = 0; r < layout.rowCount(s); ++r)
            parts.append(QStringLiteral("%1.%2@%3")
                             .arg(s)
                             .arg(r)
                             .arg(layout.rowRect(TBXIndexPath(s, r), 0, 100).top()));
    }
    return parts.join(QLatin1Char(' '));
}

// "0 -1 1|2": per section, the old row of each new row.
QString mapping(const TBXTableUpdatePlan &plan)
{
    // Sections without rows leave an empty piece between the bars: with the first of two sections
    // emptied the text is "|0 1 2".
    QStringList sections;
    for (int s = 0; s < plan.sectionCount(); ++s) {
        QStringList rows;
        for (int r = 0; r < plan.newRowCount(s); ++r)
            rows.append(QString::number(plan.oldRowFor(s, r)));
        sections.append(rows.join(QLatin1Char(' ')));
    }
    return sections.join(QLatin1Char('|'));
}

// Rows 40 high under a bare viewport, for the gesture; records what it asks.
class GestureHost : public TBXTableGesture::Host
{
public:
    TBXTableViewCell *cell = nullptr; // the row at 0.0; no other row has a widget
    bool scrollable = true;
    bool editable = true;
    // Set before the press to pretend that a delete button shows. closeRevealedDelete() clears it,
    // so a second call finds nothing to close and returns false.
    bool revealed = false;
    int closed = 0;

    TBXIndexPath rowAt(const QPoint &point) const override
    {
        // Two rows, 0.0 from y 0 to 39 and 0.1 from 40 to 79; anything else is an invalid path.
        // The test for y >= 0 is needed because -5 / 40 is 0 in integer division and would name
        // the first row.
        return point.y() >= 0 && point.y() < 80 ? TBXIndexPath(0, point.y() / 40) : TBXIndexPath();
    }
    TBXTableViewCell *cellAt(const TBXIndexPath &path) const override
    {
        // Row 0.1 exists for rowAt() but has no widget, which lets a test tap a row that cannot be
        // highlighted.
        return path == TBXIndexPath(0, 0) ? cell : nullptr;
    }
    bool canHighlight(const TBXIndexPath &) const override { return true; }
    bool canScroll() const override { return scrollable; }
    bool canSwipe(const TBXIndexPath &) const override { return editable; }
    bool closeRevealedDelete() override
    {
        if (!revealed)
            return false;
        revealed = false;
        ++closed;
        return true;
    }
    // With the content not scrolled, viewport and content coordinates are the same, so the points
    // in gesture_data() can be read straight as places in the rows.
    int contentOffset() const override { return 0; }
};

} // namespace

// Qt Test pairs the slots by name: a slot ending in _data fills the table, and the slot without
// that ending then runs once per table row, reading the columns with QFETCH. A new pair has to
// keep to this naming, and the names and types in QFETCH must match the columns.
class TestTableParts : public QObject
{
    Q_OBJECT
private slots:
    void updatePlan_data();
    void updatePlan();
    void updatePlanMovesSelectionAndFocus_data();
    void updatePlanMovesSelectionAndFocus();
    void layout_data();
    void layout();
    void layoutMeasuresEstimatedRows();
    void layoutKeepsHeightsThroughAnUpdate();
    void layoutStepsOverRowsOfNoHeight_data();
    void layoutStepsOverRowsOfNoHeight();
    void layoutOffsetShowingARow_data();
    void layoutOffsetShowingARow();
    void gesture_data();
    void gesture();
    void batchNestsAndCollects();
    void batchReplacesSections_data();
    void batchReplacesSections();
    void layoutPass_data();
    void layoutPass();
    void scrollIndicatorBar_data();
    void scrollIndicatorBar();
    void fillerLines_data();
    void fillerLines();
    void refresh_data();
    void refresh();
};

void TestTableParts::updatePlan_data()
{
    QTest::addColumn<QString>("oldCounts");
    QTest::addColumn<QString>("newCounts");
    QTest::addColumn<QString>("inserts");
    QTest::addColumn<QString>("deletes");
    QTest::addColumn<QString>("reloads");
    QTest::addColumn<int>("inconsistentSection"); // -1: the counts add up
    QTest::addColumn<QString>("mapping");         // per section, the old row of each new row
    QTest::addColumn<QString>("arriving");        // new paths that fade in
    QTest::addColumn<QString>("fresh");           // new paths whose height is asked anew

    // The last three arguments default to empty because updatePlan() returns before it looks at
    // them when the counts do not add up.
    const auto add = [](const char *name,
                        const char *oldCounts,
                        const char *newCounts,
                        const char *inserts,
                        const char *deletes,
                        const char *reloads,
                        int inconsistentSection,
                        const char *mapping = "",
                        const char *arriving = "",
                        const char *fresh = "") {
        QTest::newRow(name) << QString::fromLatin1(oldCounts) << QString::fromLatin1(newCounts)
                            << QString::fromLatin1(inserts) << QString::fromLatin1(deletes)
                            << QString::fromLatin1(reloads) << inconsistentSection
                            << QString::fromLatin1(mapping) << QString::fromLatin1(arriving)
                            << QString::fromLatin1(fresh);
    };
    add("nothing", "3", "3", "", "", "", -1, "0 1 2");
    // The new row 0 has no old row and reads -1; the three old rows follow it one place lower,
    // each still naming its old number.
    add("insert at the top", "3", "4", "0.0", "", "", -1, "-1 0 1 2", "0.0", "0.0");
    add("insert at a section's end", "2 2", "3 2", "0.2", "", "", -1, "0 1 -1|0 1", "0.2", "0.2");
    add("insert into an empty section",
        "0 1",
        "2 1",
        "0.0 0.1",
        "",
        "",
        -1,
        "-1 -1|0",
        "0.0 0.1",
        "0.0 0.1");
    add("delete the first row", "3", "2", "", "0.0", "", -1, "1 2");
    add("delete a section's last row", "3 1", "2 1", "", "0.2", "", -1, "0 1|0");
    // The emptied section leaves nothing before the bar, and the rows of the next section keep
    // their numbers, as sections are counted apart.
    add("delete every row of a section", "2 3", "0 3", "", "0.0 0.1", "", -1, "|0 1 2");
    add("reload keeps the place", "3", "3", "", "", "0.1", -1, "0 1 2", "0.1", "0.1");
    // Inserted paths count after the batch, deleted and reloaded ones before.
    add("inserts, deletes and a reload in one batch",
        "5",
        "5",
        "0.0 0.3",
        "0.1 0.4",
        "0.2",
        -1,
        "-1 0 2 -1 3",
        "0.0 0.2 0.3",
        "0.0 0.2 0.3");
    // The reload names old row 1, but the insert above pushes it to new row 2, so 0.2 is what
    // arrives. Its mapping still says 1: a reloaded row is not treated as a new one.
    add("reload of a row that moves",
        "3",
        "4",
        "0.0",
        "",
        "0.1",
        -1,
        "-1 0 1 2",
        "0.0 0.2",
        "0.0 0.2");
    // In section 0, deleting old row 0 leaves old row 1, and the insert at 0.1 goes after it: "1
    // -1". In section 1 the insert at the top gives "-1 0 1".
    add("edits in two sections",
        "2 2",
        "2 3",
        "0.1 1.0",
        "0.0",
        "",
        -1,
        "1 -1|-1 0 1",
        "0.1 1.0",
        "0.1 1.0");
    // The same paths stand in both lists without cancelling out: the deletes take the old rows
    // away and the inserts bring new ones, so no old row is carried over.
    add("replace every row", "2", "2", "0.0 0.1", "0.0 0.1", "", -1, "-1 -1", "0.0 0.1", "0.0 0.1");
    // 3 rows less 2 deletes is 1, not the 2 that are there, so section 0 is reported even though
    // removing that one row once would give the right count.
    add("deleting a row twice counts twice", "3", "2", "", "0.1 0.1", "", 0);
    // Row 5 does not exist among two rows, so the delete changes neither the count nor the mapping
    // and the batch stays consistent.
    add("a delete past the end is not counted", "2", "2", "", "0.5", "", -1, "0 1");
    // The result is the index of the section that does not fit: section 0 still has its 2 rows,
    // while section 1 went from 2 to 3 with no edit to explain it.
    add("rows added without an insert", "2 2", "2 3", "", "", "", 1);
    add("rows gone without a delete", "3", "2", "", "", "", 0);
    // A change in the number of sections cannot be told with row edits. Section 1 is on one side
    // alone, so that index is reported.
    add("a section more", "1", "1 1", "", "", "", 1);
}

void TestTableParts::updatePlan()
{
    QFETCH(QString, oldCounts);
    QFETCH(QString, newCounts);
    QFETCH(QString, inserts);
    QFETCH(QString, deletes);
    QFETCH(QString, reloads);
    QFETCH(int, inconsistentSection);
    QFETCH(QString, mapping);
    QFETCH(QString, arriving);
    QFETCH(QString, fresh);

    const TBXTableUpdatePlan plan(
        counts(oldCounts), counts(newCounts), paths(inserts), paths(deletes), paths(reloads));
    QCOMPARE(plan.inconsistentSection(), inconsistentSection);
    QCOMPARE(plan.isConsistent(), inconsistentSection < 0);
    // An inconsistent plan is not asked for a mapping or for new paths, and the expected columns
    // are empty for those cases anyway.
    if (!plan.isConsistent())
        return;
    // For the batch "0.0 0.3" in, "0.1 0.4" out and "0.2" reloaded: the deletes leave old rows 0,
    // 2 and 3, the inserts take new rows 0 and 3, and the rest fill the gaps in order, which gives
    // "-1 0 2 -1 3".
    QCOMPARE(::mapping(plan), mapping);
    QCOMPARE(text(plan.arrivingPaths()), arriving);
    QList<TBXIndexPath> freshRows;
    for (int s = 0; s < plan.sectionCount(); ++s) {
        for (int r = 0; r < plan.newRowCount(s); ++r) {
            // Collected in ascending order so the text can be compared. In the table above these
            // rows are the same as the arriving ones, but the plan answers the two questions
            // separately: which rows fade in and which heights are asked anew.
            if (plan.isFresh(s, r))
                freshRows.append(TBXIndexPath(s, r));
        }
    }
    QCOMPARE(text(freshRows), fresh);

    // Every old row that stays lands where the mapping says, and only rows
    // neither deleted nor reloaded keep their widget.
    const QList<TBXIndexPath> deleted = paths(deletes);
    const QList<TBXIndexPath> reloaded = paths(reloads);
    const QList<int> old = counts(oldCounts);
    for (int s = 0; s < int(old.size()); ++s) {
        for (int r = 0; r < old[s]; ++r) {
            const TBXIndexPath p(s, r);
            // Goes from old to new here and back through oldRowFor() below. The two directions
            // must agree, or a row's height or selection would end up on another row.
            const TBXIndexPath to = plan.newPathFor(p);
            QCOMPARE(plan.isDeleted(p), deleted.contains(p));
            QCOMPARE(to.isValid(), !deleted.contains(p));
            if (to.isValid())
                QCOMPARE(plan.oldRowFor(to.section(), to.row()), r);
            // A reloaded row has a new path but loses its widget, so a valid path alone is not
            // enough to reuse the cell.
            QCOMPARE(plan.keepsWidget(p), to.isValid() && !reloaded.contains(p));
        }
    }
}

void TestTableParts::updatePlanMovesSelectionAndFocus_data()
{
    QTest::addColumn<QString>("inserts");
    QTest::addColumn<QString>("deletes");
    QTest::addColumn<QString>("reloads");
    QTest::addColumn<QString>("before"); // the selected or focused row
    QTest::addColumn<QString>("after");  // where it is after the batch; "" = gone

    // Two sections of four rows before every batch; new counts follow the edits.
    QTest::newRow("an insert above moves it down") << "0.0"
                                                   << ""
                                                   << ""
                                                   << "0.2"
                                                   << "0.3";
    // Inserts count rows after the batch, so 0.3 is the place right behind row 2 and does not push
    // it.
    QTest::newRow("an insert below leaves it") << "0.3"
                                               << ""
                                               << ""
                                               << "0.2"
                                               << "0.2";
    QTest::newRow("a delete above moves it up") << ""
                                                << "0.0"
                                                << ""
                                                << "0.2"
                                                << "0.1";
    QTest::newRow("deleting the row itself clears it") << ""
                                                       << "0.2"
                                                       << ""
                                                       << "0.2"
                                                       << "";
    QTest::newRow("reloading the row itself keeps it") << ""
                                                       << ""
                                                       << "0.2"
                                                       << "0.2"
                                                       << "0.2";
    // Section 0 grows by two and shrinks by one while section 1 has no edits, so 1.1 must not
    // move.
    QTest::newRow("edits in another section leave it") << "0.0 0.1"
                                                       << "0.3"
                                                       << ""
                                                       << "1.1"
                                                       << "1.1";
    // With rows 0 to 2 gone, old row 3 of section 1 becomes its first row.
    QTest::newRow("the last row after deleting the rest") << ""
                                                          << "1.0 1.1 1.2"
                                                          << ""
                                                          << "1.3"
                                                          << "1.0";
    // After the batch there is a row at 0.2 again, but it is a different one. The old path has to
    // come out invalid, or the selection would pass to the new row.
    QTest::newRow("replaced by a new row in its place") << "0.2"
                                                        << "0.2"
                                                        << ""
                                                        << "0.2"
                                                        << "";
}

void TestTableParts::updatePlanMovesSelectionAndFocus()
{
    QFETCH(QString, inserts);
    QFETCH(QString, deletes);
    QFETCH(QString, reloads);
    QFETCH(QString, before);
    QFETCH(QString, after);

    // The new counts are worked out from the edits, so the plan is consistent by construction: one
    // more per insert, one less per delete, unchanged by a reload. The paths must lie in sections
    // 0 and 1, as the list is indexed directly.
    QList<int> newCounts{4, 4};
    for (const TBXIndexPath &p : paths(inserts))
        ++newCounts[p.section()];
    for (const TBXIndexPath &p : paths(deletes))
        --newCounts[p.section()];
    const TBXTableUpdatePlan plan(
        {4, 4}, newCounts, paths(inserts), paths(deletes), paths(reloads));
    QVERIFY(plan.isConsistent());
    const TBXIndexPath moved = plan.newPathFor(paths(before).value(0));
    // An invalid path is turned into empty text by hand, since text() would print its numbers like
    // those of a real row.
    QCOMPARE(moved.isValid() ? text({moved}) : QString(), after);
}

void TestTableParts::layout_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("headers");
    QTest::addColumn<QString>("footers");
    QTest::addColumn<int>("tableHeader");
    QTest::addColumn<int>("tableFooter");
    QTest::addColumn<bool>("emptyView");
    QTest::addColumn<QString>("tops");
    QTest::addColumn<int>("contentHeight");
    QTest::addColumn<int>("queryTop");
    QTest::addColumn<int>("queryBottom");
    QTest::addColumn<QString>("rowsIn");

    // Rows, headers and footers as described at Heights; the viewport is 400 high.
    const auto add = [](const char *name,
                        const char *rows,
                        const char *headers,
                        const char *footers,
                        int tableHeader,
                        int tableFooter,
                        bool emptyView,
                        const char *tops,
                        int contentHeight,
                        int queryTop,
                        int queryBottom,
                        const char *rowsIn) {
        QTest::newRow(name) << QString::fromLatin1(rows) << QString::fromLatin1(headers)
                            << QString::fromLatin1(footers) << tableHeader << tableFooter
                            << emptyView << QString::fromLatin1(tops) << contentHeight << queryTop
                            << queryBottom << QString::fromLatin1(rowsIn);
    };
    add("fixed rows",
        "44 44 44",
        "",
        "",
        0,
        0,
        false,
        "0.0@0 0.1@44 0.2@88",
        132,
        50,
        100,
        "0.1 0.2");
    // The bottom of the rectangle is not part of it: row 0.1 starts at 44, exactly where the query
    // ends, and is left out.
    add("a rectangle ending where a row starts",
        "44 44 44",
        "",
        "",
        0,
        0,
        false,
        "0.0@0 0.1@44 0.2@88",
        132,
        0,
        44,
        "0.0");
    // The query from 90 to 200 begins under the rows, which end at 88, and meets the table footer
    // alone (88 + 20 = 108), so no row is returned.
    add("below the last row", "44 44", "", "", 0, 20, false, "0.0@0 0.1@44", 108, 90, 200, "");
    // Table header 10 and section header 28 put the first row at 38; rows of 20 and 30 end at 88,
    // the footer of 12 at 100, the next header of 28 at 128. The last row ends at 138, and the
    // table footer of 5 makes 143.
    add("headers, footers and a table header",
        "20 30|10",
        "28 28",
        "12 0",
        10,
        5,
        false,
        "0.0@38 0.1@58 1.0@128",
        143,
        80,
        130,
        "0.1 1.0");
    // The empty section still takes up its header: the first row ends at 48, two headers of 28
    // follow, and the last row starts at 104. The query passes over the section without yielding a
    // path for it.
    add("an empty section between two",
        "20||20",
        "28 28 28",
        "",
        0,
        0,
        false,
        "0.0@28 2.0@104",
        124,
        40,
        110,
        "0.0 2.0");
    // Measured rows without an estimate already have their real height when the layout is
    // computed: 44 + 60 = 104, then 30 to 134. Row 1.0 measures 0 and shares its top with 1.1.
    add("mixed fixed and measured rows",
        "44 m60 30|m0 20",
        "",
        "",
        0,
        0,
        false,
        "0.0@0 0.1@44 0.2@104 1.0@134 1.1@134",
        154,
        100,
        140,
        "0.1 0.2 1.0 1.1");
    // The row of no height lies at 44, inside the range from 40 to 50, so it is returned with its
    // neighbours and the paths have no hole.
    add("a row of no height inside the rectangle",
        "44 0 44",
        "",
        "",
        0,
        0,
        false,
        "0.0@0 0.1@44 0.2@44",
        88,
        40,
        50,
        "0.0 0.1 0.2");
    // Here the query starts at 44. A row must end below that to count, which neither 0.0 nor the
    // flat row 0.1 does, so 0.2 is the first.
    add("a row of no height at the rectangle's top",
        "44 0 44",
        "",
        "",
        0,
        0,
        false,
        "0.0@0 0.1@44 0.2@44",
        88,
        44,
        50,
        "0.2");
    // The rows would measure 80 but have not been measured, so tops and content height come from
    // 50 each: 3 * 50 = 150.
    add("estimated rows stand at their estimate",
        "e50:80 e50:80 e50:80",
        "",
        "",
        0,
        0,
        false,
        "0.0@0 0.1@50 0.2@100",
        150,
        60,
        110,
        "0.1 0.2");
    // With the empty view the content is as high as the viewport, 400, instead of the 30 + 28 + 28
    // = 86 that the same table takes without one in the next case.
    add("no rows, with an empty view", "|", "28 28", "", 30, 0, true, "", 400, 0, 400, "");
    add("no rows, no empty view", "|", "28 28", "", 30, 0, false, "", 86, 0, 400, "");
    add("no sections", "", "", "", 40, 10, false, "", 50, 0, 400, "");
}

void TestTableParts::layout()
{
    QFETCH(QString, rows);
    QFETCH(QString, headers);
    QFETCH(QString, footers);
    QFETCH(int, tableHeader);
    QFETCH(int, tableFooter);
    QFETCH(bool, emptyView);
    QFETCH(QString, tops);
    QFETCH(int, contentHeight);
    QFETCH(int, queryTop);
    QFETCH(int, queryBottom);
    QFETCH(QString, rowsIn);

    Heights heights(rows, headers, footers);
    // Heights makes one empty section of empty text, so the case of no sections has to clear it
    // before the row counts are taken.
    if (rows.isEmpty())
        heights.sections.clear();
    TBXTableLayout layout(&heights);
    // reset() comes first, as it takes the rows and their heights through the Heights object;
    // compute() then places them in the given frame. The layout keeps using heights, which
    // therefore has to outlive it.
    layout.reset(heights.rowCounts());
    TBXTableLayout::Frame frame;
    frame.tableHeaderHeight = tableHeader;
    frame.tableFooterHeight = tableFooter;
    frame.viewportHeight = 400;
    frame.hasEmptyView = emptyView;
    layout.compute(frame);

    QCOMPARE(rowTops(layout), tops);
    QCOMPARE(int(std::ceil(layout.contentHeight())), contentHeight);
    QCOMPARE(text(layout.rowsIn(queryTop, queryBottom)), rowsIn);
    QCOMPARE(layout.isEmptyShown(), emptyView && layout.totalRows() == 0);
    // Sections follow one another without gaps, below the table header.
    double y = tableHeader;
    // While the empty view shows, the sections are expected to begin at the viewport's full
    // height, not below the table header.
    if (layout.isEmptyShown())
        y = 400;
    for (int s = 0; s < layout.sectionCount(); ++s) {
        const TBXTableLayout::Section &section = layout.section(s);
        QCOMPARE(section.top, y);
        QCOMPARE(section.rowsTop, section.top + section.headerHeight);
        QCOMPARE(section.bottom, section.footerTop + section.footerHeight);
        // Both edges are cut to whole numbers before they are subtracted, so neighbouring sections
        // meet exactly. From 10.6 to 20.4 this gives 10 to 20, and the next starts at 20; cutting
        // the height 9.8 to 9 would leave a gap of one.
        QCOMPARE(layout.sectionRect(s, 320),
                 QRect(0, int(section.top), 320, int(section.bottom) - int(section.top)));
        y = section.bottom;
    }
    QCOMPARE(layout.tableFooterTop(), y);
    // An index one past the last section is allowed and gives a null rectangle.
    QCOMPARE(layout.sectionRect(layout.sectionCount(), 320), QRect());
}

void TestTableParts::layoutMeasuresEstimatedRows()
{
    // The measured heights in the text are not used for the first two rows: the test hands in
    // heights itself, 80 and 50.2, the way a table would after a row has been shown.
    Heights heights(QStringLiteral("e50:80 e50:20 44"));
    TBXTableLayout layout(&heights);
    layout.reset(heights.rowCounts());
    QCOMPARE(heights.measureCalls, 0); // an estimate waits until the row shows
    layout.compute({});
    QCOMPARE(layout.heightState(TBXIndexPath(0, 0)), TBXTableLayout::HeightState::Estimated);

    // True says that the height changed and the rows below have to move, so compute() must run
    // again before any top is read.
    QVERIFY(layout.setMeasuredHeight(TBXIndexPath(0, 0), 80));
    QVERIFY(!layout.setMeasuredHeight(TBXIndexPath(0, 1), 50.2f)); // within half a point
    layout.compute({});
    QCOMPARE(rowTops(layout), QStringLiteral("0.0@0 0.1@80 0.2@130"));
    // A height that was close enough still settles the row: it no longer counts as an estimate and
    // need not be measured again.
    QCOMPARE(layout.heightState(TBXIndexPath(0, 1)), TBXTableLayout::HeightState::Measured);

    // A new width makes every measured height an estimate again.
    layout.markMeasuredAsEstimated();
    QCOMPARE(layout.heightState(TBXIndexPath(0, 0)), TBXTableLayout::HeightState::Estimated);
    // A fixed height does not depend on the width, so it is left as it is.
    QCOMPARE(layout.heightState(TBXIndexPath(0, 2)), TBXTableLayout::HeightState::Fixed);

    // Without an estimate a row is measured at once.
    Heights automatic(QStringLiteral("m33 m0"));
    TBXTableLayout measured(&automatic);
    measured.reset(automatic.rowCounts());
    // Both rows were measured within reset(), before any compute(). A result of 0 counts as a
    // height like any other and does not lead to a second try.
    QCOMPARE(automatic.measureCalls, 2);
    measured.compute({});
    QCOMPARE(rowTops(measured), QStringLiteral("0.0@0 0.1@33"));
}

void TestTableParts::layoutKeepsHeightsThroughAnUpdate()
{
    // Rows: measured 30 (off screen), measured 40 after an estimate (on
    // screen), estimated.
    Heights heights(QStringLiteral("m30 e45:40 e50:70"));
    TBXTableLayout layout(&heights);
    layout.reset(heights.rowCounts());
    QVERIFY(layout.setMeasuredHeight(TBXIndexPath(0, 1), 40));
    // The one call is for "m30", measured in reset(). A height handed in through
    // setMeasuredHeight() does not ask the Heights object.
    QCOMPARE(heights.measureCalls, 1);

    // A row without an estimate is inserted at the top. A measured row off
    // screen keeps its height without being measured again; one on screen is
    // an estimate at its old height, so it does not jump before it is
    // measured; the inserted row is measured once the rows stand at their
    // new places.
    heights.sections[0].prepend(Heights::Row{-1, 0, 25});
    // The plan says that three rows become four, and the Heights object already has the extra row
    // at its front. Both must agree before apply(), as the layout asks for heights by new paths.
    const TBXTableUpdatePlan plan({3}, {4}, {TBXIndexPath(0, 0)}, {}, {});
    // The rows on screen are named by their old paths: 0.1 is the row of 40, which lands at 0.2
    // and becomes an estimate. Taken as a new path it would have meant the row of 30 instead.
    layout.apply(plan, {TBXIndexPath(0, 1)});
    QCOMPARE(layout.height(TBXIndexPath(0, 1)), 30.f);
    QCOMPARE(layout.heightState(TBXIndexPath(0, 1)), TBXTableLayout::HeightState::Measured);
    QCOMPARE(layout.height(TBXIndexPath(0, 2)), 40.f);
    QCOMPARE(layout.heightState(TBXIndexPath(0, 2)), TBXTableLayout::HeightState::Estimated);
    QCOMPARE(layout.height(TBXIndexPath(0, 3)), 50.f);
    QCOMPARE(layout.heightState(TBXIndexPath(0, 3)), TBXTableLayout::HeightState::Estimated);
    // apply() itself measured nothing, although the inserted row has neither a fixed height nor an
    // estimate. It stays pending until measurePending() is called.
    QCOMPARE(heights.measureCalls, 1);
    layout.measurePending();
    // Exactly one more call, for the inserted row; the row of 30 and the two estimated ones are
    // not measured here.
    QCOMPARE(heights.measureCalls, 2);
    layout.compute({});
    // The inserted row measures 25, the kept one is 30 and the estimate 40, so the tops are 25, 55
    // and 95.
    QCOMPARE(rowTops(layout), QStringLiteral("0.0@0 0.1@25 0.2@55 0.3@95"));
}

void TestTableParts::layoutStepsOverRowsOfNoHeight_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("to");

    // With no row to start from, a step down finds the first row of the table, here past an empty
    // section.
    QTest::newRow("first row of the table") << "|44 44"
                                            << "" << 1 << "1.0";
    // With no row to start from, a step up finds the last row instead, again past the empty
    // section.
    QTest::newRow("last row of the table") << "44 44|"
                                           << "" << -1 << "0.1";
    // Two things are skipped in one step: the end of section 0 and the flat row 1.0.
    QTest::newRow("down into the next section") << "44|0 44"
                                                << "0.0" << 1 << "1.1";
    QTest::newRow("up over a row of no height") << "44 0 44"
                                                << "0.2" << -1 << "0.0";
    // There is no wrapping round: without a further row the start itself is returned, so a caller
    // still has a valid row.
    QTest::newRow("stays at the end") << "44 44"
                                      << "0.1" << 1 << "0.1";
    QTest::newRow("no rows") << "|"
                             << "" << 1 << "";
}

void TestTableParts::layoutStepsOverRowsOfNoHeight()
{
    QFETCH(QString, rows);
    QFETCH(QString, from);
    QFETCH(int, direction);
    QFETCH(QString, to);

    Heights heights(rows);
    TBXTableLayout layout(&heights);
    layout.reset(heights.rowCounts());
    layout.compute({});
    // The invalid path stands for no current row, and the direction then decides from which end of
    // the table the search begins.
    const TBXIndexPath start = from.isEmpty() ? TBXIndexPath() : paths(from).value(0);
    const TBXIndexPath step = layout.step(start, direction);
    // The result is invalid when the table has no row to step to, which the expected text shows as
    // empty.
    QCOMPARE(step.isValid() ? text({step}) : QString(), to);
}

void TestTableParts::layoutOffsetShowingARow_data()
{
    QTest::addColumn<int>("rowTop");
    QTest::addColumn<int>("where");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("expected");

    // Rows 44 high, a viewport 400 high, at most 1000 down.
    using Reveal = TBXTableLayout::Reveal;
    // The enum is stored as an int column and cast back in the test.
    const auto add = [](const char *name, int rowTop, Reveal where, int offset, int expected) {
        QTest::newRow(name) << rowTop << int(where) << offset << expected;
    };
    add("nearest, already showing", 100, Reveal::Nearest, 0, 0);
    // The row lies above the visible part, so its top becomes the offset, the shortest way to show
    // it whole.
    add("nearest, above", 100, Reveal::Nearest, 300, 100);
    // The row ends at 500 + 44 = 544, and 544 - 400 = 144 puts that end on the lower edge of the
    // viewport.
    add("nearest, below", 500, Reveal::Nearest, 0, 144);
    // The row reaches to 424 and shows down to 400, so 24 more is enough. A row that is cut off
    // counts as not showing.
    add("nearest, partly below", 380, Reveal::Nearest, 0, 24);
    add("top", 500, Reveal::Top, 0, 500);
    // QRect::center() counts the last pixel row, 543, as the bottom, so the middle is (500 + 543)
    // / 2 = 521, and 521 - 200 is 321 rather than 322.
    add("middle", 500, Reveal::Middle, 0, 321);
    add("bottom", 500, Reveal::Bottom, 0, 144);
    // The row's top would ask for 1300, but the content cannot scroll further than 1000.
    add("top, held at the end", 1300, Reveal::Top, 0, 1000);
    // 20 + 44 - 400 is negative, so the offset is held at 0.
    add("bottom, held at the start", 20, Reveal::Bottom, 300, 0);
}

void TestTableParts::layoutOffsetShowingARow()
{
    QFETCH(int, rowTop);
    QFETCH(int, where);
    QFETCH(int, offset);
    QFETCH(int, expected);
    QCOMPARE(TBXTableLayout::offsetShowing(
                 QRect(0, rowTop, 320, 44), TBXTableLayout::Reveal(where), offset, 400, 1000),
             expected);
}

void TestTableParts::gesture_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release"); // moved there in one step, then released
    QTest::addColumn<bool>("scrollable");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("revealed"); // a delete button shows at the press
    QTest::addColumn<QString>("phase"); // while moved, before the release
    QTest::addColumn<QString>("events");

    const auto add = [](const char *name,
                        QPoint press,
                        QPoint release,
                        bool scrollable,
                        bool editable,
                        bool revealed,
                        const char *phase,
                        const char *events) {
        QTest::newRow(name) << press << release << scrollable << editable << revealed
                            << QString::fromLatin1(phase) << QString::fromLatin1(events);
    };
    // The order matters: the press is announced before the highlight goes on, and the highlight is
    // off again before the tap is reported.
    add("tap", {50, 10}, {50, 10}, true, true, false, "undecided", "pressed on off tap 0.0");
    add("a tap moving a little",
        {50, 10},
        {56, 16},
        true,
        true,
        false,
        "undecided",
        "pressed on off tap 0.0");
    add("a tap on a row without a widget",
        {50, 50},
        {50, 50},
        true,
        true,
        false,
        "undecided",
        "pressed tap 0.1");
    add("a drag onto the next row scrolls",
        {50, 30},
        {50, 45},
        true,
        true,
        false,
        "scroll",
        "pressed on off off scrolled");
    // The highlight is told to go off more than once in a drag, unlike in a tap, so whoever
    // receives it must cope with an off for a row that is already off.
    add("scroll", {50, 10}, {50, 70}, true, true, false, "scroll", "pressed on off off scrolled");
    // With scrolling turned down the drag is used up. It does not fall back to being a tap, even
    // though the press began on a row.
    add("no scrolling: a drag does nothing",
        {50, 10},
        {50, 70},
        false,
        true,
        false,
        "consumed",
        "pressed on off off");
    add("swipe to the left",
        {150, 10},
        {90, 12},
        true,
        true,
        false,
        "swipe",
        "pressed on off off swiped");
    // 30 points to the left are enough to make it a swipe but not to complete it, so the release
    // ends it without the swiped signal. The case above goes 60 points.
    add("a short swipe reveals nothing",
        {150, 10},
        {120, 12},
        true,
        true,
        false,
        "swipe",
        "pressed on off off");
    // The movement is the same as in the full swipe, but canSwipe() refuses the row, and the
    // gesture is used up instead of turning into a tap or a scroll.
    add("a swipe on a row that cannot be edited",
        {150, 10},
        {90, 12},
        true,
        false,
        false,
        "consumed",
        "pressed on off off");
    add("a swipe to the right",
        {50, 10},
        {150, 12},
        true,
        true,
        false,
        "consumed",
        "pressed on off off");
    // The press goes into closing the button: the row gets an off without ever having been on, and
    // the release is no tap.
    add("a press while a delete button shows closes it",
        {50, 10},
        {50, 10},
        true,
        true,
        true,
        "consumed",
        "pressed off closed");
}

void TestTableParts::gesture()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(bool, scrollable);
    QFETCH(bool, editable);
    QFETCH(bool, revealed);
    QFETCH(QString, phase);
    QFETCH(QString, events);

    QWidget area;
    area.resize(320, 200);
    auto *viewport = new QWidget(&area);
    viewport->setGeometry(area.rect());
    TBXTableViewCell cell(TBXTableViewCell::CellStyle::Default, QString());
    GestureHost host;
    host.cell = &cell;
    host.scrollable = scrollable;
    host.editable = editable;
    host.revealed = revealed;
    // Created after the viewport, the cell and the host, so it is destroyed before them and its
    // pointers stay valid for as long as it lives.
    TBXTableGesture gesture(viewport, &host, nullptr);

    QStringList seen;
    connect(&gesture, &TBXTableGesture::pressed, this, [&] { seen << QStringLiteral("pressed"); });
    connect(&gesture,
            &TBXTableGesture::pressHighlight,
            this,
            [&](TBXTableViewCell *highlighted, const TBXIndexPath &path, bool on) {
                // A failing QCOMPARE returns from the lambda, not from the test. The failure is
                // recorded all the same, and the event is then missing from the list.
                QCOMPARE(highlighted, &cell);
                QCOMPARE(path, TBXIndexPath(0, 0));
                seen << (on ? QStringLiteral("on") : QStringLiteral("off"));
            });
    connect(&gesture, &TBXTableGesture::tapped, this, [&](const TBXIndexPath &path) {
        seen << QStringLiteral("tap %1.%2").arg(path.section()).arg(path.row());
    });
    connect(&gesture, &TBXTableGesture::swiped, this, [&](TBXTableViewCell *swiped) {
        QCOMPARE(swiped, &cell);
        seen << QStringLiteral("swiped");
    });
    connect(&gesture, &TBXTableGesture::scrollReleased, this, [&] {
        seen << QStringLiteral("scrolled");
    });

    QTest::mousePress(viewport, Qt::LeftButton, {}, press);
    // A plain tap sends no move at all, so the cases with equal points check press and release on
    // their own.
    if (release != press)
        QTest::mouseMove(viewport, release);
    const QHash<TBXTableGesture::Phase, QString> phases{
        {TBXTableGesture::Phase::Undecided, QStringLiteral("undecided")},
        {TBXTableGesture::Phase::Scroll, QStringLiteral("scroll")},
        {TBXTableGesture::Phase::Swipe, QStringLiteral("swipe")},
        {TBXTableGesture::Phase::Consumed, QStringLiteral("consumed")}};
    // Has to be read before the release, which puts the phase back to None. A phase that is not in
    // the table gives empty text and fails the comparison.
    QCOMPARE(phases.value(gesture.phase()), phase);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, release);
    // Taken from the host's counter after the fact, so "closed" stands last in the list whatever
    // moment the button was closed at.
    if (host.closed)
        seen << QStringLiteral("closed");
    QCOMPARE(seen.join(QLatin1Char(' ')), events);
    QCOMPARE(gesture.phase(), TBXTableGesture::Phase::None);
}

void TestTableParts::batchNestsAndCollects()
{
    TBXTableBatch batch;
    // An end() with no batch open returns true and leaves the batch closed, so a single edit
    // outside begin() and end() can be applied right away by the same path.
    QVERIFY(batch.end()); // none open: apply at once
    // Two levels, so the first end() below must hold the edits back and the second must release
    // them. Applying at the inner end would hand over a batch that is not finished.
    batch.begin();
    batch.begin();
    batch.insert(paths(QStringLiteral("0.1")), false);
    batch.remove(paths(QStringLiteral("0.3 1.0")), true);
    batch.reload(paths(QStringLiteral("2.2")), false);
    QVERIFY(batch.isOpen());
    QVERIFY(!batch.end()); // the inner batch ends: nothing yet
    QVERIFY(batch.isOpen());
    QVERIFY(batch.end());
    QVERIFY(!batch.isOpen());

    // The edits outlive the closing of the batch and are fetched in a separate step, in the order
    // in which they were added.
    TBXTableBatch::Edits edits = batch.take();
    QCOMPARE(text(edits.inserts), QStringLiteral("0.1"));
    QCOMPARE(text(edits.deletes), QStringLiteral("0.3 1.0"));
    QCOMPARE(text(edits.reloads), QStringLiteral("2.2"));
    QVERIFY(edits.animated); // one animated edit animates the batch
    QVERIFY(!edits.reloadAll);

    // Taking leaves nothing behind; a section change reloads everything.
    batch.reloadAll();
    // No begin() is needed for this: edits are collected whether or not a batch is open.
    edits = batch.take();
    QVERIFY(edits.reloadAll);
    QVERIFY(edits.inserts.isEmpty() && edits.deletes.isEmpty() && edits.reloads.isEmpty());
    QVERIFY(!edits.animated);
    batch.insert(paths(QStringLiteral("0.0")), true);
    // clear() drops the edits along with the animated flag, or the next batch would be animated
    // because of an edit that was thrown away.
    batch.clear();
    edits = batch.take();
    QVERIFY(edits.inserts.isEmpty());
    QVERIFY(!edits.animated);
}

void TestTableParts::batchReplacesSections_data()
{
    QTest::addColumn<QString>("oldCounts");
    QTest::addColumn<QString>("newCounts");
    QTest::addColumn<QString>("sections");
    QTest::addColumn<QString>("deletes");
    QTest::addColumn<QString>("inserts");

    // A section is replaced as a whole and not compared row by row: its 1 old row is deleted and
    // all 3 new ones are inserted, although two inserts would give the same count.
    QTest::newRow("one section grows") << "2 1"
                                       << "2 3"
                                       << "1"
                                       << "1.0"
                                       << "1.0 1.1 1.2";
    QTest::newRow("one section empties") << "3 1"
                                         << "0 1"
                                         << "0"
                                         << "0.0 0.1 0.2"
                                         << "";
    QTest::newRow("an empty section fills") << "0"
                                            << "2"
                                            << "0"
                                            << ""
                                            << "0.0 0.1";
    QTest::newRow("two sections") << "1 1"
                                  << "2 0"
                                  << "0 1"
                                  << "0.0 1.0"
                                  << "0.0 0.1";
    // There are two sections, so -1 and 2 are passed over and section 1 is replaced as usual. The
    // order in which they are listed makes no difference to it.
    QTest::newRow("sections out of range are left alone") << "1 2"
                                                          << "1 1"
                                                          << "-1 2 1"
                                                          << "1.0 1.1"
                                                          << "1.0";
}

void TestTableParts::batchReplacesSections()
{
    QFETCH(QString, oldCounts);
    QFETCH(QString, newCounts);
    QFETCH(QString, sections);
    QFETCH(QString, deletes);
    QFETCH(QString, inserts);

    // Read with value() in the callback, so a section that is not there counts as having no rows.
    const QList<int> after = counts(newCounts);
    TBXTableBatch batch;
    batch.replaceSections(
        counts(sections), counts(oldCounts), [&](int s) { return after.value(s); }, true);
    const TBXTableBatch::Edits edits = batch.take();
    QCOMPARE(text(edits.deletes), deletes);
    QCOMPARE(text(edits.inserts), inserts);
    QVERIFY(edits.animated);

    // The edits fit the counts: the table applies them as one plan.
    const TBXTableUpdatePlan plan(counts(oldCounts), after, edits.inserts, edits.deletes, {});
    QVERIFY(plan.isConsistent());
}

void TestTableParts::layoutPass_data()
{
    // Steps: s = schedule, r = run, f = flush, n = run a pass that asks
    // for a pass while it runs.
    QTest::addColumn<QString>("steps");
    // Counted when the steps are done but before any event is handled, so it shows what ran
    // directly.
    QTest::addColumn<int>("passesAtOnce");
    // The total once the event loop has run, not the number added: "s r" stays at 1 because the
    // direct run uses up the queued pass.
    QTest::addColumn<int>("passesAfterwards");

    QTest::newRow("queued passes run once") << "s s s" << 0 << 1;
    QTest::newRow("a run at once") << "r" << 1 << 1;
    QTest::newRow("a run takes the place of a queued pass") << "s r" << 1 << 1;
    QTest::newRow("a flush runs the queued pass") << "s f" << 1 << 1;
    QTest::newRow("a flush with nothing queued") << "f" << 0 << 0;
    QTest::newRow("a pass asked for while one runs is queued, not nested") << "n" << 1 << 2;
}

void TestTableParts::layoutPass()
{
    QFETCH(QString, steps);
    QFETCH(int, passesAtOnce);
    QFETCH(int, passesAfterwards);

    QObject context;
    int passes = 0;
    int depth = 0;
    int deepest = 0;
    bool nest = false;
    // Lets the callback reach the pass that it belongs to. It is null until the pass is built, and
    // the callback does not touch it before nest is set further down.
    TBXTableLayoutPass *self = nullptr;
    TBXTableLayoutPass pass(&context, [&] {
        ++passes;
        // depth goes above 1 if a pass starts inside another, and deepest keeps the highest value
        // seen, as depth itself is back at 0 afterwards.
        deepest = std::max(deepest, ++depth);
        // The flag is cleared in the same step as it is read. Otherwise the pass queued by this
        // call would ask for another one, and the passes would never stop.
        if (std::exchange(nest, false))
            self->run();
        --depth;
    });
    self = &pass;
    for (const QString &step : steps.split(QLatin1Char(' '))) {
        if (step == QLatin1String("s"))
            pass.schedule();
        else if (step == QLatin1String("f"))
            pass.flush();
        else {
            // "r" and "n" both run a pass; "n" merely makes the callback call run() again from
            // inside it.
            nest = step == QLatin1String("n");
            pass.run();
        }
    }
    QCOMPARE(passes, passesAtOnce);
    QVERIFY(!pass.isRunning());

    // Anything queued runs before a sentinel queued after it.
    bool sentinel = false;
    QMetaObject::invokeMethod(
        &context, [&] { sentinel = true; }, Qt::QueuedConnection);
    // Turns the event loop until the sentinel has run, which is what gives the queued passes their
    // chance. Without it the second count would equal the first.
    QTRY_VERIFY(sentinel);
    QCOMPARE(passes, passesAfterwards);
    // 1 means that the passes ran one after another. With "n" two of them run, and a nested one
    // would show here as 2.
    QCOMPARE(deepest, passes > 0 ? 1 : 0);
}

void TestTableParts::scrollIndicatorBar_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<double>("content");
    QTest::addColumn<QRect>("bar");

    const QRect phone(0, 0, 375, 667);
    // 667 * 667 / 2000 = 222 points long; it travels 667 - 6 - 222 = 439.
    QTest::newRow("at the top") << phone << 0 << 1333 << 2000.0 << QRect(370, 3, 3, 222);
    // 439 * 666 / 1333 is about 219, and with the 3 points kept free at the top the bar starts at
    // 222.
    QTest::newRow("half way") << phone << 666 << 1333 << 2000.0 << QRect(370, 222, 3, 222);
    // The bar ends at 442 + 222 = 664, again 3 points short of the edge. Its x comes from the
    // right side: 375 less 3 for the width and 2 for the gap is 370.
    QTest::newRow("at the bottom") << phone << 1333 << 1333 << 2000.0 << QRect(370, 442, 3, 222);
    // An offset outside 0 to the maximum is held at the nearer end, and the bar keeps its length.
    QTest::newRow("pulled past the top") << phone << -40 << 1333 << 2000.0 << QRect(370, 3, 3, 222);
    QTest::newRow("pushed past the bottom")
        << phone << 1400 << 1333 << 2000.0 << QRect(370, 442, 3, 222);
    // By proportion the bar would be 667 * 667 / 100000, about 4 points long; it is held at 36.
    QTest::newRow("a long list keeps a bar to see")
        << phone << 0 << 99333 << 100000.0 << QRect(370, 3, 3, 36);
    // The length follows the smaller area, 607 * 607 / 2000 = 184, and the top counts from the
    // area's own top: 60 + 3.
    QTest::newRow("below a refresh inset")
        << QRect(0, 60, 375, 607) << 0 << 1393 << 2000.0 << QRect(370, 63, 3, 184);
    QTest::newRow("everything fits") << phone << 0 << 0 << 667.0 << QRect();
    // A scroll range of a single point is treated as none, so rounding does not bring up a bar.
    QTest::newRow("within a point of fitting") << phone << 0 << 1 << 668.0 << QRect();
    // Without height there is no place for even the shortest bar, so the rectangle is null
    // although the content could scroll.
    QTest::newRow("no room") << QRect(0, 0, 375, 0) << 0 << 100 << 100.0 << QRect();
}

void TestTableParts::scrollIndicatorBar()
{
    QFETCH(QRect, area);
    QFETCH(int, offset);
    QFETCH(int, maximum);
    QFETCH(double, content);
    QFETCH(QRect, bar);

    QCOMPARE(TBXTableScrollIndicator::barRect(area, offset, maximum, content), bar);
}

void TestTableParts::fillerLines_data()
{
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<double>>("lines");

    // The next line would be at 142, past the height of 100, and ends the list.
    QTest::newRow("below the last row") << 10.0 << 44.0 << 100 << QList<double>{10, 54, 98};
    // -50 and -6 are stepped over, but the lines keep their rhythm: 38 is -50 + 2 * 44.
    QTest::newRow("lines above the viewport are left out")
        << -50.0 << 44.0 << 100 << QList<double>{38, 82};
    // 100.3 is past the height of 100 by less than the 0.5 that the test passes as the last
    // argument, so the line is kept. At 101, in the next case, it is not.
    QTest::newRow("a line whose hairline shows at the bottom")
        << 100.3 << 44.0 << 100 << QList<double>{100.3};
    QTest::newRow("the rows fill the viewport") << 101.0 << 44.0 << 100 << QList<double>{};
    // A step of 0 would never get to the bottom, so the answer is an empty list.
    QTest::newRow("no step") << 0.0 << 0.0 << 100 << QList<double>{};
}

void TestTableParts::fillerLines()
{
    QFETCH(double, first);
    QFETCH(double, step);
    QFETCH(int, height);
    QFETCH(QList<double>, lines);

    QCOMPARE(TBXTableSurroundings::fillerLines(first, step, height, 0.5), lines);
}

void TestTableParts::refresh_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("alreadyRefreshing");
    QTest::addColumn<int>("pull");
    QTest::addColumn<qreal>("progress");
    QTest::addColumn<bool>("starts");

    // 35 is half of the 70 points that start a refresh, hence a progress of 0.5.
    QTest::newRow("a short pull") << true << false << 35 << 0.5 << false;
    QTest::newRow("just short of the threshold") << true << false << 69 << 69 / 70.0 << false;
    QTest::newRow("at the threshold") << true << false << 70 << 1.0 << true;
    // Progress stops at 1.0 however far the pull goes.
    QTest::newRow("past the threshold") << true << false << 150 << 1.0 << true;
    // The spinner turns in full while refreshing; a pull changes nothing.
    QTest::newRow("while refreshing") << true << true << 150 << 1.0 << false;
    QTest::newRow("not enabled") << false << false << 150 << 0.0 << false;
}

void TestTableParts::refresh()
{
    QFETCH(bool, enabled);
    QFETCH(bool, alreadyRefreshing);
    QFETCH(int, pull);
    QFETCH(qreal, progress);
    QFETCH(bool, starts);

    QAbstractScrollArea area;
    area.resize(320, 480);
    // Records the requests for room at the top in order, so the test sees both how often and with
    // what value the callback was called.
    QList<int> margins;
    TBXTableRefresh refresh(&area, [&](int top) { margins << top; });
    // Enabled first in every case, so there is a control to ask even when the case then turns
    // refreshing off. The control is still used after that.
    refresh.setEnabled(true);
    QVERIFY(refresh.control());
    if (alreadyRefreshing)
        refresh.begin();
    refresh.setEnabled(enabled);
    // Kept from before the pull, because released() may start a refresh itself and the two have to
    // be told apart below.
    const bool wasRefreshing = refresh.isRefreshing();

    refresh.pulled(pull);
    QCOMPARE(refresh.control()->pullProgress(), progress);
    // The return value says whether this pull started a refresh, so it is false while one is
    // already running.
    QCOMPARE(refresh.released(pull), starts);
    QCOMPARE(refresh.isRefreshing(), starts || wasRefreshing);
    // Room for the spinner above the rows while a pull refreshes.
    QCOMPARE(margins, starts ? QList<int>{TBXTableRefresh::areaHeight} : QList<int>{});
    // A pull that was let go too early winds back to 0 on release, without waiting for end().
    if (!starts && !wasRefreshing)
        QCOMPARE(refresh.control()->pullProgress(), 0.0);

    // Called in every case, also when nothing is being refreshed, where it must change nothing.
    refresh.end();
    QVERIFY(!refresh.isRefreshing());
    QCOMPARE(refresh.control()->pullProgress(), 0.0);
    // The room is given back with a 0 just where a pull had asked for it. A refresh started by
    // begin() asks for none, so its end makes no call either.
    QCOMPARE(margins, (starts ? QList<int>{TBXTableRefresh::areaHeight, 0} : QList<int>{}));
}

// QTEST_MAIN sets up the application object that the widgets in gesture() and refresh() need. The
// moc file comes last because the class with Q_OBJECT is declared in this source file and must be
// known by then.
QTEST_MAIN(TestTableParts)
#include "tst_table_parts.moc"
