#pragma once

#include <QString>

#include <algorithm>

// Strings made side by side in shared blocks: a playlist of 32,767 songs becomes 65,534 names and
// paths, and one allocation each was half the time of reading it. Each string holds a reference
// to its block, as copies of one QString share theirs; written to, it is copied out first while
// others share the block (as any shared QString), and the block goes with its last string. Each
// string ends in a '\0' of its own. One maker per thread.
class StringBlocks {
public:
    // A string of length UTF-16 units, written by fill(char16_t* out).
    template <typename Fill> QString make(qsizetype length, Fill fill) {
        // A long string gets an allocation of its own rather than leave a block half empty.
        if (length + 1 > blockUnits / 8 || (length + 1 > m_left && !startBlock())) {
            QString text(length, Qt::Uninitialized);
            fill(reinterpret_cast<char16_t*>(text.data()));
            return text;
        }
        char16_t* out = m_free;
        fill(out);
        out[length] = u'\0';
        m_free += length + 1;
        m_left -= length + 1;
        m_block.d_ptr()->ref();
        return QString(QString::DataPointer(m_block.d_ptr(), out, length));
    }

    // A string of Latin-1 bytes.
    QString latin1(QByteArrayView bytes) {
        return make(bytes.size(), [&](char16_t* out) {
            std::transform(bytes.begin(), bytes.end(), out,
                           [](char c) { return char16_t(static_cast<unsigned char>(c)); });
        });
    }

private:
    static constexpr qsizetype blockUnits = 64 * 1024;

    bool startBlock();

    QString::DataPointer m_block; // the maker's own reference to the block being filled
    char16_t* m_free = nullptr;
    qsizetype m_left = 0;
};
