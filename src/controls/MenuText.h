#pragma once

#include <QString>

namespace tess {

// A text from outside the application (a category, a collection, a station's title) as a menu
// item shows it: a single "&" would mark a keyboard accelerator and vanish ("Drive & flight"
// would read "Drive _flight"), so each one is doubled.
QString menuText(const QString& text);

}  // namespace tess
