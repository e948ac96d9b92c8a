#pragma once

#include <QWidget>

class TBXBarButton;
class TBXBarButtonItem;

// The bar above the keyboard while a form field is being edited: previous
// and next move between the fields, done ends editing.
class TBXKeyboardBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 44;

    explicit TBXKeyboardBar(QWidget *parent = nullptr);

    TBXBarButtonItem *previousItem() const { return m_previous; }
    TBXBarButtonItem *nextItem() const { return m_next; }
    TBXBarButtonItem *doneItem() const { return m_done; }
    void setNavigationEnabled(bool previousEnabled, bool nextEnabled);

    QSize sizeHint() const override { return QSize(320, kHeight); }

signals:
    void previousRequested();
    void nextRequested();
    void doneRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TBXBarButtonItem *m_previous = nullptr;
    TBXBarButtonItem *m_next = nullptr;
    TBXBarButtonItem *m_done = nullptr;
    TBXBarButton *m_previousButton = nullptr;
    TBXBarButton *m_nextButton = nullptr;
    TBXBarButton *m_doneButton = nullptr;
};
