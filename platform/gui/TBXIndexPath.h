#pragma once

#include <QDebug>
#include <QHashFunctions>
#include <QMetaType>

// A position in a table: the section and the row within it. A default-made
// path is invalid and stands for "no row" (for example no selection).
class TBXIndexPath
{
public:
    constexpr TBXIndexPath() = default;
    constexpr TBXIndexPath(int section, int row)
        : m_section(section)
        , m_row(row)
    {}

    // Keyword-style constructor for call sites that read better row-first.
    static constexpr TBXIndexPath forRow(int row, int section) { return {section, row}; }

    constexpr int section() const { return m_section; }
    constexpr int row() const { return m_row; }
    // Collection-style alias: an item is a row of a horizontal strip.
    constexpr int item() const { return m_row; }
    constexpr bool isValid() const { return m_section >= 0 && m_row >= 0; }

    friend constexpr bool operator==(const TBXIndexPath &a, const TBXIndexPath &b)
    {
        return a.m_section == b.m_section && a.m_row == b.m_row;
    }
    friend constexpr bool operator!=(const TBXIndexPath &a, const TBXIndexPath &b)
    {
        return !(a == b);
    }
    friend constexpr bool operator<(const TBXIndexPath &a, const TBXIndexPath &b)
    {
        return a.m_section != b.m_section ? a.m_section < b.m_section : a.m_row < b.m_row;
    }
    friend constexpr bool operator>(const TBXIndexPath &a, const TBXIndexPath &b) { return b < a; }
    friend constexpr bool operator<=(const TBXIndexPath &a, const TBXIndexPath &b)
    {
        return !(b < a);
    }
    friend constexpr bool operator>=(const TBXIndexPath &a, const TBXIndexPath &b)
    {
        return !(a < b);
    }

    friend size_t qHash(const TBXIndexPath &p, size_t seed = 0) noexcept
    {
        return qHashMulti(seed, p.m_section, p.m_row);
    }

private:
    int m_section = -1;
    int m_row = -1;
};

QDebug operator<<(QDebug debug, const TBXIndexPath &path);

Q_DECLARE_METATYPE(TBXIndexPath)
