#pragma once
// The maker's fixed web pages that the Help menu and the settings open.
// Each address is a build setting, made once on first use; none is ever
// built from input.
#include <QString>
#include <QUrl>

namespace velorin {

const QUrl& supportURL();  // the product's support page ("Support auf Discord")
const QUrl& websiteURL();  // the maker's home page
const QUrl& imprintURL();  // the legal notice
const QUrl& privacyURL();  // the privacy page
// The product page is the update checker's productPageURL().

// The maker's web site as named in the settings' update caption ("velorin.app").
QString websiteName();

}  // namespace velorin
