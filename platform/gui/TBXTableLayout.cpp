/*
 * Turns row heights into vertical positions. Heights enter through reset() or apply(), which ask
 * the Heights object and tag rows as Fixed, Estimated or Measured; compute() then sums them into
 * section tops and row offsets, which the geometry queries read. Loading or changing a height
 * leaves those positions as they were, so compute() has to follow before rowRect(), rowTop(),
 * sectionRect() or rowsIn() is used. After apply(), measurePending() comes before compute(), since
 * rows still to be measured stand at height 0. The Heights object is not owned here and must
 * outlive its use.
 */
#include "TBXTableLayout.h"

#include "TBXTableUpdatePlan.h"

#include <algorithm>
#include <cmath>

TBXTableLayout::TBXTableLayout(Heights *heights)
    : m_heights(heights)
{}

// Rows start as Fixed with height 0 until an answer replaces that. A height of 0 or more is final;
// a negative one leads to the estimate, and an estimate of 0 or less has the row measured on the
// spot. With answers of -1 and 60 the row holds 60 as Estimated; with -1 and 0 it holds the result
// of measureRow() as Measured.
void TBXTableLayout::load(int s, int rowCount)
{
    Section &m = m_sections[size_t(s)];
    m.rowCount = std::max(0, rowCount);
    m.heights.assign(size_t(m.rowCount), 0.f);
    m.states.assign(size_t(m.rowCount), HeightState::Fixed);
    for (int r = 0; r < m.rowCount; ++r) {
        const TBXIndexPath p(s, r);
        const qreal h = m_heights->heightForRow(p);
        if (h >= 0) {
            m.heights[size_t(r)] = float(h);
            continue;
        }
        const qreal estimate = m_heights->estimatedHeightForRow(p);
        if (estimate > 0) {
            m.heights[size_t(r)] = float(estimate);
            m.states[size_t(r)] = HeightState::Estimated;
        } else {
            m.heights[size_t(r)] = float(m_heights->measureRow(p));
            m.states[size_t(r)] = HeightState::Measured;
        }
    }
}

void TBXTableLayout::reset(const QList<int> &rowCounts)
{
    m_sections.clear();
    // The sections exist before the first one is loaded, because load() writes in place. While
    // heights are being asked, sections not reached yet report 0 rows.
    m_sections.resize(size_t(rowCounts.size()));
    for (int s = 0; s < int(rowCounts.size()); ++s)
        load(s, rowCounts[s]);
}

// Rebuilds each section from the old one with the same index, matching rows through the plan.
// heightForRow() is asked again for kept rows too, so a row can change between a given and a
// measured height.
void TBXTableLayout::apply(const TBXTableUpdatePlan &plan, const QSet<TBXIndexPath> &onScreen)
{
    std::vector<Section> old = std::move(m_sections);
    m_sections.clear();
    m_sections.resize(size_t(plan.sectionCount()));
    for (int s = 0; s < plan.sectionCount(); ++s) {
        const Section empty;
        const Section &o = s < int(old.size()) ? old[size_t(s)] : empty;
        Section &m = m_sections[size_t(s)];
        m.rowCount = plan.newRowCount(s);
        m.heights.assign(size_t(m.rowCount), 0.f);
        m.states.assign(size_t(m.rowCount), HeightState::Fixed);
        for (int r = 0; r < m.rowCount; ++r) {
            const TBXIndexPath p(s, r);
            const int from = plan.oldRowFor(s, r);
            // An old index past the old count is treated as new too, since the branches below
            // index the old arrays whenever fresh is false. A section the old table did not have
            // counts 0 rows, so this covers it as well.
            const bool fresh = plan.isFresh(s, r) || from >= o.rowCount;
            const qreal h = m_heights->heightForRow(p);
            if (h >= 0) {
                m.heights[size_t(r)] = float(h);
                m.states[size_t(r)] = HeightState::Fixed;
            } else if (!fresh && o.states[size_t(from)] == HeightState::Measured
                       && !onScreen.contains(TBXIndexPath(s, from))) {
                // Carried over without measuring. The onScreen set is searched with the old row
                // index because it describes the rows as they stood before the update.
                m.heights[size_t(r)] = o.heights[size_t(from)];
                m.states[size_t(r)] = HeightState::Measured;
            } else {
                const qreal estimate = m_heights->estimatedHeightForRow(p);
                if (estimate > 0) {
                    // Rows on screen keep their old height as the estimate,
                    // so an unchanged row does not jump.
                    m.heights[size_t(r)] = !fresh ? o.heights[size_t(from)] : float(estimate);
                    m.states[size_t(r)] = HeightState::Estimated;
                } else {
                    // Height 0 together with Measured is the mark that measurePending() looks for.
                    m.heights[size_t(r)] = 0;
                    m.states[size_t(r)] = HeightState::Measured; // by measurePending()
                }
            }
        }
    }
}

void TBXTableLayout::measurePending()
{
    for (int s = 0; s < sectionCount(); ++s) {
        Section &m = m_sections[size_t(s)];
        for (int r = 0; r < m.rowCount; ++r) {
            // A row whose real measurement was 0 matches too and is measured again.
            if (m.states[size_t(r)] == HeightState::Measured && m.heights[size_t(r)] == 0)
                m.heights[size_t(r)] = float(m_heights->measureRow(TBXIndexPath(s, r)));
        }
    }
}

void TBXTableLayout::clear()
{
    m_sections.clear();
}

// The old height stays in place as the estimate, so positions hold until the row is measured
// again. Fixed rows are left alone.
void TBXTableLayout::markMeasuredAsEstimated()
{
    for (Section &m : m_sections) {
        for (HeightState &state : m.states) {
            if (state == HeightState::Measured)
                state = HeightState::Estimated;
        }
    }
}

void TBXTableLayout::compute(const Frame &frame)
{
    double y = frame.tableHeaderHeight;
    m_tableHeaderHeight = frame.tableHeaderHeight;
    m_emptyShown = frame.hasEmptyView && totalRows() == 0;
    m_emptyTop = y;
    // The empty view takes what the table header leaves of the viewport: with a header of 50 and a
    // viewport of 600, y becomes 600 and the table footer starts there. A header taller than the
    // viewport adds nothing.
    if (m_emptyShown)
        y += std::max(0.0, frame.viewportHeight - y);
    for (int s = 0; s < sectionCount(); ++s) {
        Section &m = m_sections[size_t(s)];
        // One more offset than rows: heights 44, 44 and 30 give 0, 44, 88 and 118. Row r spans
        // offsets r to r + 1, and the last entry is the height of all the rows.
        m.offsets.resize(size_t(m.rowCount) + 1);
        double acc = 0;
        m.offsets[0] = 0;
        for (int r = 0; r < m.rowCount; ++r) {
            acc += m.heights[size_t(r)];
            m.offsets[size_t(r) + 1] = acc;
        }
        // While the empty view shows, sections collapse onto one position, and no header or footer
        // height is asked for.
        if (m_emptyShown) {
            m.top = m.rowsTop = m.footerTop = m.bottom = y;
            m.headerHeight = m.footerHeight = 0;
            continue;
        }
        // From y = 50 with a header of 20, rows of 118 and a footer of 10, rowsTop is 70,
        // footerTop 188 and bottom 198, where the next section starts.
        m.top = y;
        m.headerHeight = m_heights->heightForHeader(s);
        m.rowsTop = y + m.headerHeight;
        m.footerTop = m.rowsTop + acc;
        m.footerHeight = m_heights->heightForFooter(s);
        m.bottom = m.footerTop + m.footerHeight;
        y = m.bottom;
    }
    m_tableFooterTop = y;
    m_tableFooterHeight = frame.tableFooterHeight;
    m_contentHeight = y + frame.tableFooterHeight;
}

int TBXTableLayout::sectionCount() const
{
    return int(m_sections.size());
}

int TBXTableLayout::rowCount(int section) const
{
    return section >= 0 && section < sectionCount() ? m_sections[size_t(section)].rowCount : 0;
}

int TBXTableLayout::totalRows() const
{
    int total = 0;
    for (const Section &s : m_sections)
        total += s.rowCount;
    return total;
}

bool TBXTableLayout::isValid(const TBXIndexPath &p) const
{
    return p.isValid() && p.section() < sectionCount()
           && p.row() < m_sections[size_t(p.section())].rowCount;
}

QList<int> TBXTableLayout::rowCounts() const
{
    QList<int> counts;
    counts.reserve(qsizetype(m_sections.size()));
    for (const Section &s : m_sections)
        counts.append(s.rowCount);
    return counts;
}

// There is no range check here, nor in heightState(), height(), rowRect() and rowTop(): callers
// pass a section or row that exists, which isValid() can tell for a path.
const TBXTableLayout::Section &TBXTableLayout::section(int section) const
{
    return m_sections[size_t(section)];
}

TBXTableLayout::HeightState TBXTableLayout::heightState(const TBXIndexPath &p) const
{
    return m_sections[size_t(p.section())].states[size_t(p.row())];
}

float TBXTableLayout::height(const TBXIndexPath &p) const
{
    return m_sections[size_t(p.section())].heights[size_t(p.row())];
}

bool TBXTableLayout::setMeasuredHeight(const TBXIndexPath &p, float height)
{
    Section &m = m_sections[size_t(p.section())];
    m.states[size_t(p.row())] = HeightState::Measured;
    // A difference under half a point keeps the old height and returns false, as with 44.25
    // against 44; the row counts as measured all the same.
    if (std::abs(height - m.heights[size_t(p.row())]) < 0.5f)
        return false;
    m.heights[size_t(p.row())] = height;
    return true;
}

double TBXTableLayout::contentHeight() const
{
    return m_contentHeight;
}

double TBXTableLayout::tableHeaderHeight() const
{
    return m_tableHeaderHeight;
}

double TBXTableLayout::tableFooterTop() const
{
    return m_tableFooterTop;
}

double TBXTableLayout::tableFooterHeight() const
{
    return m_tableFooterHeight;
}

bool TBXTableLayout::isEmptyShown() const
{
    return m_emptyShown;
}

double TBXTableLayout::emptyTop() const
{
    return m_emptyTop;
}

QRect TBXTableLayout::rowRect(const TBXIndexPath &p, int left, int width) const
{
    const Section &m = m_sections[size_t(p.section())];
    // Both edges are rounded, not the height, so neighbouring rows share an edge. Two rows of 10.4
    // from 0 have edges 0, 10 and 21, which makes them 10 and 11 high with no gap between.
    const int top = int(std::lround(m.rowsTop + m.offsets[size_t(p.row())]));
    const int bottom = int(std::lround(m.rowsTop + m.offsets[size_t(p.row()) + 1]));
    return QRect(left, top, width, bottom - top);
}

double TBXTableLayout::rowTop(const TBXIndexPath &p) const
{
    const Section &m = m_sections[size_t(p.section())];
    return m.rowsTop + m.offsets[size_t(p.row())];
}

QRect TBXTableLayout::sectionRect(int section, int width) const
{
    if (section < 0 || section >= sectionCount())
        return {};
    const Section &m = m_sections[size_t(section)];
    const int top = int(std::lround(m.top));
    return QRect(0, top, width, int(std::lround(m.bottom)) - top);
}

QList<TBXIndexPath> TBXTableLayout::rowsIn(double top, double bottom) const
{
    QList<TBXIndexPath> result;
    if (m_emptyShown)
        return result;
    for (int s = 0; s < sectionCount(); ++s) {
        const Section &m = m_sections[size_t(s)];
        if (m.rowCount == 0 || m.footerTop <= top || m.rowsTop >= bottom)
            continue;
        // The binary search finds the first row ending below localTop: with offsets 0, 44, 88 and
        // 118 and a localTop of 50 it stops at 88, index 2, so r is 1. A row that ends exactly at
        // top is left out, and a negative localTop starts at row 0.
        const double localTop = top - m.rowsTop;
        auto it = std::upper_bound(m.offsets.begin() + 1, m.offsets.end(), localTop);
        int r = std::max(int(it - m.offsets.begin()) - 1, 0);
        for (; r < m.rowCount && m.rowsTop + m.offsets[size_t(r)] < bottom; ++r) {
            if (m.heights[size_t(r)] > 0 || m.rowsTop + m.offsets[size_t(r)] >= top)
                result.append(TBXIndexPath(s, r));
        }
    }
    return result;
}

TBXIndexPath TBXTableLayout::step(const TBXIndexPath &p, int direction) const
{
    if (m_sections.empty())
        return {};
    if (!isValid(p)) {
        if (direction > 0) {
            for (int s = 0; s < sectionCount(); ++s)
                if (m_sections[size_t(s)].rowCount > 0)
                    return {s, 0};
        } else {
            for (int s = sectionCount() - 1; s >= 0; --s)
                if (m_sections[size_t(s)].rowCount > 0)
                    return {s, m_sections[size_t(s)].rowCount - 1};
        }
        return {};
    }
    // direction is the step for rows and sections alike, so it has to be 1 or -1. Going down from
    // the last row of section 0 with section 1 empty, row 0 of section 1 fails the range test and
    // the walk goes on to row 0 of section 2.
    int s = p.section();
    int r = p.row() + direction;
    while (s >= 0 && s < sectionCount()) {
        if (r >= 0 && r < m_sections[size_t(s)].rowCount) {
            // Rows of no height are skipped, as the eye skips them.
            if (rowRect({s, r}, 0, 0).height() > 0)
                return {s, r};
            r += direction;
            continue;
        }
        s += direction;
        if (s < 0 || s >= sectionCount())
            break;
        r = direction > 0 ? 0 : m_sections[size_t(s)].rowCount - 1;
    }
    // Nothing further that way: the caller gets its own path back, not an invalid one.
    return p;
}

int TBXTableLayout::offsetShowing(
    const QRect &row, Reveal where, int offset, int viewportHeight, int maximum)
{
    int target = offset;
    switch (where) {
    case Reveal::Top:
        target = row.top();
        break;
    case Reveal::Middle:
        target = row.center().y() - viewportHeight / 2;
        break;
    case Reveal::Bottom:
        // QRect::bottom() is top + height - 1, hence the + 1 for the edge. A row at 500 with
        // height 44 in a viewport of 300 gives 544 - 300 = 244.
        target = row.bottom() + 1 - viewportHeight;
        break;
    case Reveal::Nearest:
        if (row.top() < offset)
            target = row.top();
        else if (row.bottom() + 1 > offset + viewportHeight)
            target = row.bottom() + 1 - viewportHeight;
        break;
    }
    // std::clamp needs an upper bound that is not below the lower one, so a negative maximum
    // counts as 0.
    return std::clamp(target, 0, std::max(0, maximum));
}
