#pragma once

#include <QString>

// Hands an address to the desktop, which opens it in the user's default browser.
// Failures are ignored: a missing browser must never disturb the game.
void openWebAddress(const QString& target);

// Opens the product's web site.
void openProductWebSite();
