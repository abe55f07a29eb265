/*
 * Puts the idle look's two labels on the client widget: the logo and a credit line that carries
 * the product's web address. Both labels get this object as their event filter, so a left-button
 * release on either opens the product's web site. The look counts as shown or hidden by the logo
 * alone. renderPictures has to run again whenever scaling changes the logo's size, because the
 * pixmap is drawn at the label's size.
 */
#include "ui/main/IdleLook.h"

#include "core/WebAddress.h"
#include "platform/WebLink.h"
#include "resources/Artwork.h"
#include "ui/common/Fonts.h"
#include "ui/common/PlainText.h"
#include "ui/common/Twips.h"
#include "ui/main/DesignWidgets.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

// Parented to the client, so this object and both labels go when the client is deleted.
IdleLook::IdleLook(QWidget* client) : QObject(client) {
    m_logo = plainLabel(client);
    m_logo->setObjectName(QStringLiteral("bigLogo"));
    m_logo->setGeometry(twipsRect(840, 1440, 8655, 3480));
    m_logo->setCursor(Qt::PointingHandCursor);
    m_logo->setAccessibleName(QStringLiteral("Velkora logo"));
    m_logo->installEventFilter(this);

    m_creditLine = plainLabel(
        QStringLiteral("Made with care by the Velkora team - ") + productWebAddress, client);
    m_creditLine->setObjectName(QStringLiteral("creditLine"));
    m_creditLine->setGeometry(twipsRect(3240, 7200, 7095, 375));
    m_creditLine->setFont(designFont(QStringLiteral("Viner Hand ITC"), 9, true));
    m_creditLine->setAutoFillBackground(true);
    m_creditLine->setCursor(Qt::PointingHandCursor);
    m_creditLine->installEventFilter(this);
}

// Passing false hides only the logo. The credit line keeps whatever state it had.
void IdleLook::setVisible(bool visible) {
    m_logo->setVisible(visible);
    // The credit line shows in both looks, below the game panel.
    if (visible)
        m_creditLine->show();
}

bool IdleLook::isVisible() const {
    // Uses isHidden, not isVisible, so the answer is right even before the window itself is shown.
    return !m_logo->isHidden();
}

void IdleLook::renderPictures() {
    m_logo->setPixmap(artwork::logo(m_logo->size()));
}

bool IdleLook::eventFilter(QObject* watched, QEvent* event) {
    // Acts on release, not press, and does not check watched: both labels lead to the same site.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        openProductWebSite();
    // The base result is returned, so the label still gets its own release.
    return QObject::eventFilter(watched, event);
}
