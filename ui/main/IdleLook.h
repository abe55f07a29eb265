#pragma once

#include <QObject>

class QLabel;
class QWidget;

// What the main window shows between games: the big logo and the credit line, both a link to the
// product's web site.
class IdleLook final : public QObject {
    Q_OBJECT
public:
    explicit IdleLook(QWidget* client);

    void setVisible(bool visible);
    bool isVisible() const;
    // Draws the logo at the size it has now.
    void renderPictures();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_logo = nullptr;
    QLabel* m_creditLine = nullptr;
};
