#pragma once

#include <QByteArray>
#include <QImage>

#include <vector>

// A QR code of a short text (a link), as a square of dark and light modules.
class QrCode {
public:
    // Empty when the text cannot be encoded.
    static QrCode encode(const QByteArray& text);

    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    bool isDark(int x, int y) const;
    // Black on white, each module `scale` pixels, with the four-module quiet zone readers need.
    QImage image(int scale) const;

private:
    int m_size = 0;
    std::vector<bool> m_dark;
};
