#pragma once

#include <QIcon>
#include <QString>

// Pictures bundled with the application, by name ("star",
// "star-selected", "gear", "startup_bg_rep"). An unknown name gives a null
// icon.
namespace TBXImages {

QIcon imageNamed(const QString &name);
QString resourcePath(const QString &name);

} // namespace TBXImages
