#pragma once
#include <QUrl>

namespace velorin {

// The product's page on the maker's web site (a build setting), made once.
const QUrl& productPageURL();

}  // namespace velorin
