#pragma once

#include "TBXScreen.h"

class TBXTitledEmptyView;

// A screen that is only a titled empty view: the page that stands for "no
// selection" on tablets.
class TBXEmptyViewController : public TBXScreen
{
    Q_OBJECT
public:
    explicit TBXEmptyViewController(const QString &title, QWidget *parent = nullptr);

    TBXTitledEmptyView *emptyView() const { return m_emptyView; }

private:
    TBXTitledEmptyView *m_emptyView = nullptr;
};
