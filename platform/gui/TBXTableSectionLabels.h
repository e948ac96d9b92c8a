#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <vector>

class QLabel;
class QWidget;
class TBXTableLayout;
class TBXTableView;

// The headers and footers of a table's sections: each a view the delegate
// gave, or a title shown in a label (labels are reused as sections scroll);
// their heights when nothing else decides, and their places on screen. In a
// plain table a header stays at the top while its section scrolls under it.
class TBXTableSectionLabels
{
public:
    TBXTableSectionLabels(QWidget *viewport, bool grouped);

    void setSectionCount(int count);
    // Asks the table's data source and delegate for a section's titles and
    // views; the views move onto the viewport, their layout changes reported
    // to the table.
    void load(TBXTableView *table, int section);
    void setSection(int section,
                    const QString &headerTitle,
                    const QString &footerTitle,
                    QWidget *headerView,
                    QWidget *footerView);
    QString title(int section, bool footer) const;
    QWidget *view(int section, bool footer) const;
    bool isSectionView(const QWidget *widget) const;

    // The height of a header or footer from its view or title alone;
    // tableValue is the table's own height for titled ones (negative: none).
    double height(int section, bool footer, qreal tableValue, int viewportWidth) const;

    // Shows the headers and footers within [top, bottom) in content
    // coordinates, with the content scrolled by offset.
    void place(const TBXTableLayout &layout, int top, int bottom, int offset, int width);
    // Hides everything shown and forgets the sections.
    void clear();

    // The height a view wants at that width (its fixed height, its height
    // for the width, or its size hint).
    static int viewHeightForWidth(QWidget *view, int width);

private:
    struct Section
    {
        QString headerTitle;
        QString footerTitle;
        QPointer<QWidget> headerView;
        QPointer<QWidget> footerView;
    };

    QLabel *titleLabel(bool footer);
    int groupMargin() const;

    QWidget *m_viewport = nullptr;
    bool m_grouped = false;
    std::vector<Section> m_sections;
    QHash<int, QPointer<QWidget>> m_shown; // by section * 2 (+ 1 for a footer)
    QList<QLabel *> m_labelPool;
};
