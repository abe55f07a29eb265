#include "platform/WebLink.h"

#include "core/WebAddress.h"

#include <QDesktopServices>
#include <QUrl>

void openWebAddress(const QString& target) {
    const QUrl url(target);
    // Only web addresses: this must never become a way to start local programs.
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        return;
    QDesktopServices::openUrl(url);
}

void openProductWebSite() {
    openWebAddress(productWebAddress);
}
