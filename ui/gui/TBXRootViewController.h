#pragma once

#include "TBXScreen.h"

#include <QVariantMap>

class TBXTitledEmptyView;

// Base of the plain tab root screens. Created with the attributes "title",
// "tabBarImage" (the selected image is that name + "-selected") and an
// optional "nib". A full page on tablets.
class TBXRootViewController : public TBXScreen
{
    Q_OBJECT
public:
    explicit TBXRootViewController(const QVariantMap &attributes, QWidget *parent = nullptr);

    PageSize stackedPageSize() const override { return FullPage; }
    QString nibName() const { return m_nibName; }
    TBXTitledEmptyView *emptyView() const { return m_emptyView; }

    // Title, tab item and images from the attributes; shared with the table
    // roots.
    static void applyAttributes(TBXScreen *screen, const QVariantMap &attributes);

protected:
    // Restoration identifier (and object name) of the concrete type.
    void setTypeIdentifier(const char *typeName);

private:
    QString m_nibName;
    TBXTitledEmptyView *m_emptyView = nullptr;
};
