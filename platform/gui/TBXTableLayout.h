#pragma once

#include "TBXIndexPath.h"

#include <QList>
#include <QRect>
#include <QSet>

#include <vector>

class TBXTableUpdatePlan;

// The vertical geometry of a table: row heights (given, estimated or
// measured), section headers and footers, and the offsets computed from them.
// It knows no widget; heights come in through Heights. Positions are in
// content coordinates (0 = top of the table header view).
class TBXTableLayout
{
public:
    enum class HeightState : quint8 { Fixed, Estimated, Measured };

    // What the layout asks about heights.
    class Heights
    {
    public:
        virtual ~Heights() = default;
        // The row's height, or a negative value for a row that is measured.
        virtual qreal heightForRow(const TBXIndexPath &path) = 0;
        // A first guess for a measured row; 0 or less measures at once.
        virtual qreal estimatedHeightForRow(const TBXIndexPath &path) = 0;
        virtual int measureRow(const TBXIndexPath &path) = 0;
        virtual double heightForHeader(int section) = 0;
        virtual double heightForFooter(int section) = 0;
    };

    struct Section
    {
        int rowCount = 0;
        std::vector<float> heights;
        std::vector<HeightState> states;
        std::vector<double> offsets; // rowCount + 1 sums, relative to rowsTop
        double top = 0;
        double headerHeight = 0;
        double rowsTop = 0;
        double footerTop = 0;
        double footerHeight = 0;
        double bottom = 0;
    };

    // What lies around the sections.
    struct Frame
    {
        double tableHeaderHeight = 0;
        double tableFooterHeight = 0;
        double viewportHeight = 0;
        bool hasEmptyView = false;
    };

    explicit TBXTableLayout(Heights *heights);

    // Sections with these row counts, every height asked anew.
    void reset(const QList<int> &rowCounts);
    // Heights after a batch update: kept for rows that stay (unless onScreen
    // says the row is showing, when a measured row is measured again), asked
    // for rows that are new. Rows to be measured at once are measured by
    // measurePending(), once the row widgets stand at their new places.
    void apply(const TBXTableUpdatePlan &plan, const QSet<TBXIndexPath> &onScreen);
    void measurePending();
    void clear();
    // After a width change every measured height is an estimate again.
    void markMeasuredAsEstimated();

    // Computes every offset; sections are laid out below the table header.
    void compute(const Frame &frame);

    int sectionCount() const;
    int rowCount(int section) const;
    int totalRows() const;
    bool isValid(const TBXIndexPath &path) const;
    QList<int> rowCounts() const;
    const Section &section(int section) const;
    HeightState heightState(const TBXIndexPath &path) const;
    float height(const TBXIndexPath &path) const;
    // Records a measured height; true when it differs from the one held.
    bool setMeasuredHeight(const TBXIndexPath &path, float height);

    double contentHeight() const;
    double tableHeaderHeight() const;
    double tableFooterTop() const;
    double tableFooterHeight() const;
    bool isEmptyShown() const;
    double emptyTop() const;

    // Rounded to whole points, as the row widgets stand.
    QRect rowRect(const TBXIndexPath &path, int left, int width) const;
    double rowTop(const TBXIndexPath &path) const;
    // A section from its header's top to its footer's bottom; empty for a
    // section that does not exist.
    QRect sectionRect(int section, int width) const;
    // Rows that intersect [top, bottom); none while the empty view shows.
    QList<TBXIndexPath> rowsIn(double top, double bottom) const;
    // Where to scroll so that a row shows: at the top, in the middle or at
    // the bottom of the viewport, or (Nearest) with the least move; within
    // [0, maximum].
    enum class Reveal { Nearest, Top, Middle, Bottom };
    static int
    offsetShowing(const QRect &row, Reveal where, int offset, int viewportHeight, int maximum);
    // The row before or after one, skipping rows of no height; from an
    // invalid path the first (direction > 0) or last row of the table.
    TBXIndexPath step(const TBXIndexPath &from, int direction) const;

private:
    void load(int section, int rowCount);

    Heights *m_heights = nullptr;
    std::vector<Section> m_sections;
    double m_tableHeaderHeight = 0;
    double m_tableFooterTop = 0;
    double m_tableFooterHeight = 0;
    double m_emptyTop = 0;
    double m_contentHeight = 0;
    bool m_emptyShown = false;
};
