/*
 * Walks a WebSocket client's byte stream header by header. m_stage keeps its place across feed
 * calls, so a header split over two chunks is still read whole. It stops at the first length byte
 * without the mask bit.
 */
#include "core/ClientFrameCheck.h"

#include <algorithm>

bool ClientFrameCheck::feed(QByteArrayView bytes) {
    qsizetype at = 0;
    while (!m_unmasked && at < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        switch (m_stage) {
        case Stage::Opcode:
            ++at;
            m_stage = Stage::Length;
            break;
        case Stage::Length: {
            ++at;
            // The second header byte's top bit is the mask flag; its low seven bits are the
            // length, where 126 and 127 call for 2 or 8 extended length bytes.
            if ((byte & 0x80) == 0) {
                m_unmasked = true;
                break;
            }
            const int length = byte & 0x7f;
            m_payloadLeft = 0;
            if (length == 126 || length == 127) {
                m_bytesLeft = length == 126 ? 2 : 8;
                m_stage = Stage::ExtendedLength;
            } else {
                m_payloadLeft = quint64(length);
                m_bytesLeft = 4;
                m_stage = Stage::MaskKey;
            }
            break;
        }
        case Stage::ExtendedLength:
            ++at;
            m_payloadLeft = (m_payloadLeft << 8) | byte;
            if (--m_bytesLeft == 0) {
                m_bytesLeft = 4;
                m_stage = Stage::MaskKey;
            }
            break;
        case Stage::MaskKey:
            ++at;
            if (--m_bytesLeft == 0)
                m_stage = m_payloadLeft > 0 ? Stage::Payload : Stage::Opcode;
            break;
        case Stage::Payload: {
            const auto skipped = std::min<quint64>(m_payloadLeft, quint64(bytes.size() - at));
            at += qsizetype(skipped);
            m_payloadLeft -= skipped;
            if (m_payloadLeft == 0)
                m_stage = Stage::Opcode;
            break;
        }
        }
    }
    return !m_unmasked;
}
