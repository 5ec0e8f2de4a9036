/*
 * Turns the build's address setting into one QUrl for the process.
 */
#include "app/services/ProductPage.hpp"

namespace velorin {

const QUrl& productPageURL() {
    static const QUrl url(QStringLiteral(VELORIN_PRODUCT_PAGE_URL));
    return url;
}

}  // namespace velorin
