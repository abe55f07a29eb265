#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// Follows the frames a WebSocket client sends, by their headers alone, to see that each is
// masked: a server must close the connection on a frame without a mask (RFC 6455, 5.1). Payloads
// are skipped, never kept.
class ClientFrameCheck {
public:
    // The next bytes of the stream, after the opening handshake. False from the first frame
    // without a mask on.
    bool feed(QByteArrayView bytes);
    bool sawUnmaskedFrame() const { return m_unmasked; }

private:
    enum class Stage { Opcode, Length, ExtendedLength, MaskKey, Payload };
    Stage m_stage = Stage::Opcode;
    int m_bytesLeft = 0;
    quint64 m_payloadLeft = 0;
    bool m_unmasked = false;
};
