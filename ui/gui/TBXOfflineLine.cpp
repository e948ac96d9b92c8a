/*
 * Shows a notice with the time of the last update and asks its screen, through a signal, to fetch
 * again once the server answers. A valid date shows the line and arms it for one signal; an
 * invalid date hides it. place() finds or creates the line of a screen and passes the date on.
 */
#include "TBXOfflineLine.h"

#include "TBXAccessibility.h"
#include "TBXAppearance.h"
#include "TBXFormatting.h"
#include "TBXLocalization.h"
#include "TBXNotificationCenter.h"
#include "TBXRecord.h"

#include <QBoxLayout>

TBXOfflineLine::TBXOfflineLine(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("offlineLine"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setContentsMargins(12, 6, 12, 6);
    setFont(TBXAppearance::font(13));
    setAutoFillBackground(true);
    // A pale amber band with dark text (contrast above 7:1).
    TBXAppearance::setPaletteRole(
        this, QPalette::Window, TBXAppearance::ColorRole::NoticeBackground);
    TBXAppearance::setPaletteRole(this, QPalette::WindowText, TBXAppearance::ColorRole::NoticeText);
    hide();
    connect(&TBXNotificationCenter::defaultCenter(),
            &TBXNotificationCenter::posted,
            this,
            [this](const QString &name) {
                // isHidden() tests the line's own state, so a line on a screen that is not visible
                // at the moment still asks.
                if (isHidden() || m_askedAgain || name != TBXRecord::serverAnsweredNotice())
                    return;
                // Set before the signal, so a further notice posted while its slots run does not
                // emit again.
                m_askedAgain = true;
                emit serverAnsweredAgain();
            });
}

void TBXOfflineLine::setUpdated(const QDateTime &updated)
{
    m_updated = updated;
    m_askedAgain = false;
    if (!updated.isValid()) {
        hide();
        return;
    }
    const QString line = TBXTr("ui", "Offline — last updated %1")
                             .arg(TBXFormatting::tbx_shortStringForTimeDate(updated));
    // Compared before setText() and show(), which would erase the difference; an unchanged visible
    // line is not announced again.
    const bool changed = isHidden() || text() != line;
    setText(line);
    setAccessibleName(line);
    show();
    if (changed)
        TBXAccessibility::announceNameChanged(this);
}

TBXOfflineLine *TBXOfflineLine::place(QWidget *screen, QBoxLayout *layout, const QDateTime &updated)
{
    // Only direct children count, so a line belonging to a nested screen is not taken for this
    // one's.
    auto *line = screen->findChild<TBXOfflineLine *>(QString(), Qt::FindDirectChildrenOnly);
    if (!line) {
        if (!updated.isValid() || !layout)
            return nullptr;
        line = new TBXOfflineLine(screen);
        layout->insertWidget(0, line);
    }
    // An existing line also gets an invalid date: it is hidden, kept for later use and still
    // returned.
    line->setUpdated(updated);
    return line;
}
