/*
 * Animates opacity through Qt graphics effects. An arriving row carries the effect itself, while a
 * leaving row is replaced by a picture in a label, so its widget is free for reuse at once.
 */
#include "TBXTableRowFades.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>

void TBXTableRowFades::fadeIn(QWidget *row)
{
    auto *effect = new QGraphicsOpacityEffect(row);
    effect->setOpacity(0);
    row->setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(durationMsecs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    QPointer<QWidget> guard(row);
    // The effect is removed only if it is still the row's current one, so a later effect is not
    // cut short. Removing it deletes it, and with it the animation, its child.
    QObject::connect(animation, &QPropertyAnimation::finished, row, [guard, effect] {
        if (guard && guard->graphicsEffect() == effect)
            guard->setGraphicsEffect(nullptr);
    });
    animation->start();
}

void TBXTableRowFades::fadeOut(QWidget *row)
{
    if (!row->isVisible() || row->width() <= 0 || row->height() <= 0 || !row->parentWidget())
        return;
    auto *ghost = new QLabel(row->parentWidget());
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The picture is taken now, while the row still shows its content and place.
    ghost->setPixmap(row->grab());
    ghost->setGeometry(row->geometry());
    ghost->show();
    ghost->raise();
    auto *effect = new QGraphicsOpacityEffect(ghost);
    ghost->setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", ghost);
    animation->setDuration(durationMsecs);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    // Deleting the label takes the effect and the animation along, as both are its children.
    QObject::connect(animation, &QPropertyAnimation::finished, ghost, &QObject::deleteLater);
    animation->start();
}
