#include "ui/main/RejoinPanel.h"

#include "platform/QrCode.h"
#include "ui/common/PlainText.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>

#include <algorithm>

RejoinPanel::RejoinPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rejoinPanel"));
    setAccessibleName(QStringLiteral("Phones to rejoin"));
    m_layout = new QGridLayout(this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(2);
    hide();
}

void RejoinPanel::showLinks(const QList<Link>& links) {
    if (links == m_links && isVisible() == !links.isEmpty())
        return;
    m_links = links;
    rebuild();
    setVisible(!m_links.isEmpty());
}

void RejoinPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Full screen makes the panel bigger: the codes grow with it.
    if (event->oldSize().height() != event->size().height() && !m_links.isEmpty())
        rebuild();
}

void RejoinPanel::rebuild() {
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_links.isEmpty())
        return;
    // Up to five one under the other, the code and then the link; more in four columns, the
    // code and then the name (the link is in the description), so that every code stays big
    // enough to scan.
    const int count = static_cast<int>(m_links.size());
    const int columns = count > 5 ? 4 : 1;
    const int rows = (count + columns - 1) / columns;
    const int share = height() / rows;
    const int line = fontMetrics().height();
    const int side = std::max(21, std::min(width() / columns - 4, share - line - 6));
    int cell = 0;
    for (const Link& link : m_links) {
        const QrCode code = QrCode::encode(link.url.toString().toUtf8());
        auto* picture = plainLabel(this);
        picture->setAlignment(Qt::AlignCenter);
        if (!code.isEmpty()) {
            const int modules = code.size() + 8;
            picture->setPixmap(QPixmap::fromImage(code.image(std::max(1, side / modules))));
        }
        picture->setAccessibleName(QStringLiteral("QR code for %1").arg(link.name));
        auto* text = plainLabel(
            columns == 1 ? QStringLiteral("%1: %2").arg(link.name, link.url.toString()) : link.name,
            this);
        text->setAccessibleName(QStringLiteral("Rejoin link for %1").arg(link.name));
        text->setAccessibleDescription(link.url.toString());
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setFocusPolicy(Qt::NoFocus); // the keys stay with the game
        const int row = cell / columns * 2;
        const int column = cell % columns;
        m_layout->addWidget(picture, row, column);
        m_layout->addWidget(text, row + 1, column);
        m_layout->setRowStretch(row, 1);
        ++cell;
    }
}
