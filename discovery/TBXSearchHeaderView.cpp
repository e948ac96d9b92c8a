/*
 * Offers a single flat button whose caption follows the current text and whose press runs a
 * callback handed in by the owner.
 */
#include "TBXSearchHeaderView.h"

#include "TBXAppearance.h"
#include "TBXFonts.h"
#include "TBXLocalization.h"

#include <QPushButton>
#include <QVBoxLayout>

TBXSearchHeaderView::TBXSearchHeaderView(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 4, 15, 4);
    auto *button = new QPushButton(this);
    button->setFlat(true);
    button->setFont(TBXFonts::systemFont(15));
    // The style sheet holds the colour as a plain name that cannot change by itself, so the sheet
    // is rebuilt whenever this callback runs.
    TBXAppearance::follow(button, [button] {
        button->setStyleSheet(
            QStringLiteral("QPushButton { border: none; color: %1; }")
                .arg(TBXAppearance::onScreen(TBXAppearance::color(TBXAppearance::ColorRole::Tint))
                         .name()));
    });
    layout->addWidget(button);
    m_actionButton = button;
    // The action is looked up at the moment of the press, so it can be set or replaced after
    // construction; while none is set a press does nothing.
    connect(button, &QPushButton::pressed, this, [this] {
        if (m_action)
            m_action();
    });
    updateText(QString());
}

TBXSearchHeaderView::~TBXSearchHeaderView() = default;

void TBXSearchHeaderView::setSearchTerms(const QString &text)
{
    updateText(text);
}

void TBXSearchHeaderView::updateText(const QString &text)
{
    if (!m_actionButton)
        return;
    m_actionButton->setText(text.isEmpty()
                                ? TBXTr("discovery", "Search in public library")
                                : TBXTr("discovery", "Search '%1' in public library").arg(text));
}

void TBXSearchHeaderView::setAction(std::function<void()> action)
{
    m_action = std::move(action);
}
