#pragma once

#include "TBXAppearance.h"

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class TBXImageView;

// The base of every table row. A row either uses one of the fixed styles
// (textLabel(), detailTextLabel() and imageView() laid out by the style) or
// puts its own layout into contentView(). The row draws its background, the
// selection highlight, the accessory and its separator line; the table sets
// the state that these depend on.
class TBXTableViewCell : public QWidget
{
    Q_OBJECT
public:
    enum class CellStyle {
        Default,  // one text label, optional image at the left
        Value1,   // text on the left, detail right-aligned on the right
        Value2,   // small right-aligned caption on the left, detail after it
        Subtitle, // text with a smaller detail line under it
    };
    enum class AccessoryType { None, DisclosureIndicator, Checkmark };
    enum class SelectionStyle { None, Default };
    // Where a row sits in its section of a grouped table (rounded corners).
    enum class GroupPosition { None, Single, Top, Middle, Bottom };

    explicit TBXTableViewCell(QWidget *parent = nullptr);
    TBXTableViewCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent = nullptr);
    ~TBXTableViewCell() override;

    CellStyle cellStyle() const;
    QString reuseIdentifier() const;
    void setReuseIdentifier(const QString &identifier);

    // Rows of custom layout put their widgets here.
    QWidget *contentView() const;
    // Parts of the fixed styles, created on first use.
    QLabel *textLabel();
    QLabel *detailTextLabel();
    TBXImageView *imageView();
    // Width of the image column (0: the image's own width).
    void setImageWidth(int width);

    AccessoryType accessoryType() const;
    void setAccessoryType(AccessoryType type);
    QWidget *accessoryView() const;
    // The row takes the view as its child; a later view replaces (and deletes) it.
    void setAccessoryView(QWidget *view);
    // A row that can be ticked (e.g. while choosing rows): assistive
    // technology reads it as checkable, checked exactly when its accessory is
    // the checkmark, and hears the change.
    bool isCheckable() const { return m_checkable; }
    void setCheckable(bool checkable);
    bool isChecked() const { return m_checkable && m_accessoryType == AccessoryType::Checkmark; }

    SelectionStyle selectionStyle() const;
    void setSelectionStyle(SelectionStyle style);

    bool isSelected() const;
    void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const;
    void setHighlighted(bool highlighted, bool animated = false);

    // Left and right insets of the separator below the row (top and bottom
    // are kept for completeness). Insets that leave no width hide the line.
    QMargins separatorInset() const;
    void setSeparatorInset(const QMargins &inset);
    bool hasCustomSeparatorInset() const;
    // Clears a custom inset, so the table's default applies again.
    void resetSeparatorInset();

    // The row's fill: the plain background role unless set (a set colour
    // stays; a set role follows the appearance).
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);
    void setBackgroundColor(TBXAppearance::ColorRole role);

    bool isEditing() const;
    void setEditing(bool editing, bool animated = false);
    bool showsDeleteConfirmation() const;
    void setShowingDeleteConfirmation(bool showing, bool animated = false);
    void setDeleteConfirmationTitle(const QString &title);
    QPushButton *deleteConfirmationButton() const;
    QWidget *editingControl() const;

    // Called by the table before a pooled row is handed out again: clears
    // selection, highlight, editing, the delete button, the accessory and
    // the checkable state. Rows that keep
    // state of their own override it and call this one.
    virtual void prepareForReuse();

    // The text read out for the row: by default the visible labels' texts in
    // reading order, joined by ", ". The accessible name overrides it when set.
    virtual QString accessibilityText() const;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // Set by the table.
    void setSeparatorVisible(bool visible);
    bool isSeparatorVisible() const;
    void setSeparatorColor(const QColor &color);
    void setGroupPosition(GroupPosition position);
    GroupPosition groupPosition() const;
    void setTableInset(const QMargins &inset); // grouped: the row's default separator inset
    void setCanEdit(bool canEdit);
    bool canEdit() const;

signals:
    // The member confirmed deletion with the red button.
    void deleteConfirmed();
    // The member tapped the round delete control in editing mode.
    void editingControlTapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

    // Area left for contentView() after the editing control, accessory and
    // delete button, in the row's coordinates.
    QRect contentRect() const;

private:
    void init(CellStyle style);
    void ensureStyleLayout();
    void layoutParts();
    void announceCheckedState();
    void fitStyleMargins(int height);
    int accessoryWidth() const;
    int editingControlWidth() const;

    CellStyle m_style = CellStyle::Default;
    QString m_reuseIdentifier;
    QWidget *m_contentView = nullptr;
    QLabel *m_textLabel = nullptr;
    QLabel *m_detailTextLabel = nullptr;
    TBXImageView *m_imageView = nullptr;
    int m_imageWidth = 0;
    bool m_styleLayoutBuilt = false;
    AccessoryType m_accessoryType = AccessoryType::None;
    bool m_checkable = false;
    QPointer<QWidget> m_accessoryView;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    bool m_selected = false;
    bool m_highlighted = false;
    QMargins m_separatorInset;
    bool m_customSeparatorInset = false;
    QMargins m_defaultSeparatorInset{15, 0, 0, 0};
    QColor m_backgroundColor;
    TBXAppearance::ColorRole m_backgroundRole = TBXAppearance::ColorRole::PlainBackground;
    QColor m_separatorColor;
    bool m_separatorVisible = true;
    GroupPosition m_groupPosition = GroupPosition::None;
    bool m_editing = false;
    bool m_canEdit = false;
    bool m_showingDelete = false;
    QWidget *m_editingControl = nullptr;
    QPushButton *m_deleteButton = nullptr;
};
