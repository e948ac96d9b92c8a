#pragma once

#include "TBXSignUpInViewController.h"
#include "TBXTableViewController.h"
#include "TBXTitledEmptyView.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

#include <memory>

class TBXLeftValueCell;
class TBXSchool;
class TBXSchoolList;

class TBXTableViewCell;
class TBXWheelPicker;

// The first screen of the sign-in area: the member picks a place and then
// one of its organisations on two wheels, and goes on with "Next".
class TBXSchoolSelectViewController : public TBXTableViewController
{
    Q_OBJECT
public:
    enum PickerShowing { NoPicker = 0, PlacePicker = 1, SchoolPicker = 2 };
    enum Row { PlaceRow = 0, PlacePickerRow = 1, SchoolRow = 2, SchoolPickerRow = 3 };
    static constexpr int kPickerHeight = 216;
    static constexpr int kFadeMilliseconds = 250;

    struct Grouping
    {
        QStringList places;
        QHash<QString, QList<std::shared_ptr<TBXSchool>>> placedSchools;
    };
    // Groups by place in the order received, then sorts places and each
    // place's schools (by name) by plain code-unit comparison.
    static Grouping groupSchools(const std::shared_ptr<TBXSchoolList> &schools);

    explicit TBXSchoolSelectViewController(QWidget *parent = nullptr);
    ~TBXSchoolSelectViewController() override;

    TBXTableView::Style tableViewStyle() const override { return TBXTableView::Style::Grouped; }

    // The rows and wheels carry the object names "placeRow", "placePicker",
    // "schoolRow", "schoolPicker" and "nextRow".
    QStringList places() const { return m_places; }
    QList<std::shared_ptr<TBXSchool>> schoolsOfPlace(const QString &place) const;
    QString selectedPlace() const { return m_selectedPlace; }
    PickerShowing pickerShowing() const { return m_pickerShowing; }
    // True once the list has arrived and been grouped.
    bool hasSchools() const { return m_grouped; }
    // True while the list is requested or grouped.
    bool isLoadingSchools() const { return m_loading; }

    // "Next": the school the organisation row shows becomes the session's.
    void next();

    int numberOfSections(TBXTableView *tableView) override;
    int numberOfRowsInSection(TBXTableView *tableView, int section) override;
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *tableView,
                                            const TBXIndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;
    bool canFocusRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;
    void didSelectRowAtIndexPath(TBXTableView *tableView, const TBXIndexPath &indexPath) override;
    bool shouldHighlightRowAtIndexPath(TBXTableView *tableView,
                                       const TBXIndexPath &indexPath) override;

signals:
    // The list has arrived and the place picker shows.
    void schoolsLoaded();

protected:
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectPlaceAtRow(int row);
    void selectSchoolAtRow(int row);
    void buildRows();
    void requestSchools();
    void groupingFinished(const Grouping &grouping);
    void showPicker(PickerShowing which);
    void hidePicker();
    void fade(TBXWheelPicker *picker, bool in);
    void relayRowHeights();

    bool m_loading = false;
    bool m_grouped = false;
    std::shared_ptr<TBXSchoolList> m_schools;
    QStringList m_places;
    QHash<QString, QList<std::shared_ptr<TBXSchool>>> m_placedSchools;
    QString m_selectedPlace;
    // The organisation row last reported by its wheel (what the row shows).
    int m_selectedSchoolRow = -1;
    PickerShowing m_pickerShowing = NoPicker;
    TBXLeftValueCell *m_placeCell = nullptr;
    TBXLeftValueCell *m_schoolCell = nullptr;
    TBXTableViewCell *m_placePickerCell = nullptr;
    TBXTableViewCell *m_schoolPickerCell = nullptr;
    TBXTableViewCell *m_nextCell = nullptr;
    TBXWheelPicker *m_placePicker = nullptr;
    TBXWheelPicker *m_schoolPicker = nullptr;
    QPointer<TBXSignUpInViewController> m_signUpIn;
};
