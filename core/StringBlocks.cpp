/*
 * Allocates a new shared block for make() to fill, returning false when the allocation fails.
 */
#include "core/StringBlocks.h"

bool StringBlocks::startBlock() {
    auto [header, data] = QTypedArrayData<char16_t>::allocate(blockUnits);
    if (!header)
        return false;
    m_block = QString::DataPointer(header, data, 0);
    m_free = data;
    m_left = blockUnits;
    return true;
}
