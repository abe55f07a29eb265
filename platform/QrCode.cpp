/*
 * Turns a byte string into a QR symbol with libqrencode at error-correction level M, keeps each
 * module's dark bit in a row-major vector of size × size, and paints it as black on white with a
 * quiet zone. A code that could not be encoded has size 0, so isDark answers false everywhere and
 * image gives only the white margin.
 */
#include "platform/QrCode.h"

#include <QPainter>

#include <memory>
#include <qrencode.h>

QrCode QrCode::encode(const QByteArray& text) {
    QrCode code;
    // The deleter frees the libqrencode result on every return; version 0 lets the library pick
    // the smallest symbol that holds the text.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> encoded(
        QRcode_encodeString8bit(text.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!encoded)
        return code;
    code.m_size = encoded->width;
    const auto modules = static_cast<size_t>(code.m_size) * static_cast<size_t>(code.m_size);
    code.m_dark.resize(modules);
    for (size_t i = 0; i < modules; ++i)
        code.m_dark[i] = (encoded->data[i] & 1) != 0;
    return code;
}

bool QrCode::isDark(int x, int y) const {
    // Outside the square counts as light, so callers may probe past the edge without checking size
    // first.
    if (x < 0 || y < 0 || x >= m_size || y >= m_size)
        return false;
    return m_dark[static_cast<size_t>(y) * static_cast<size_t>(m_size) + static_cast<size_t>(x)];
}

QImage QrCode::image(int scale) const {
    constexpr int quietZone = 4;
    // For example, a 21-module code at scale 4 gives (21 + 8) × 4 = 116 pixels on each side.
    const int side = (m_size + 2 * quietZone) * scale;
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (int y = 0; y < m_size; ++y) {
        for (int x = 0; x < m_size; ++x) {
            if (isDark(x, y))
                painter.fillRect((x + quietZone) * scale, (y + quietZone) * scale, scale, scale,
                                 Qt::black);
        }
    }
    return picture;
}
