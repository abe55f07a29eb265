#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

class QGridLayout;

// During a game, beside the answers: the QR code and link of every phone player whose page is not
// connected, with the player's name, so that a guest whose browser closed can come back.
class RejoinPanel final : public QWidget {
    Q_OBJECT
public:
    struct Link {
        QString name;
        QUrl url;
        bool operator==(const Link&) const = default;
    };

    explicit RejoinPanel(QWidget* parent);

    // Shows these links (none: the panel hides).
    void showLinks(const QList<Link>& links);
    const QList<Link>& links() const { return m_links; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();

    QList<Link> m_links;
    QGridLayout* m_layout = nullptr;
};
