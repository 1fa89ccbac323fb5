/*
 * Manages one malloc block with the text at its front. Writers call Reserve, fill the returned
 * room, then Commit; a Reserve may move the block, which makes earlier pointers into it stale.
 */
#include "base/Utf8Buffer.h"

#include <cstdlib>
#include <utility>

Utf8Buffer::~Utf8Buffer()
{
    std::free(m_data);
}

Utf8Buffer::Utf8Buffer(Utf8Buffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0))
{
}

Utf8Buffer& Utf8Buffer::operator=(Utf8Buffer&& other) noexcept
{
    if (this != &other) {
        std::free(m_data);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

char* Utf8Buffer::Reserve(std::size_t extra)
{
    if (m_data && m_capacity - m_size >= extra)
        return m_data + m_size;
    std::size_t wanted = m_capacity < 4096 ? 4096 : m_capacity;
    // With 4000 bytes held and 5000 more asked for, 4096 and 8192 leave too little, so 16384 is
    // taken. The subtraction cannot wrap while m_size stays within the capacity.
    while (wanted - m_size < extra) {
        if (wanted > static_cast<std::size_t>(-1) / 2)
            return nullptr;
        wanted *= 2;
    }
    // Kept apart from m_data, since a failed realloc leaves the old block valid and still owned.
    auto* grown = static_cast<char*>(std::realloc(m_data, wanted));
    if (!grown)
        return nullptr;
    m_data = grown;
    m_capacity = wanted;
    return m_data + m_size;
}

void Utf8Buffer::ShrinkToFit()
{
    if (m_size == m_capacity || !m_data)
        return;
    // At least 1 byte, because realloc to 0 may free the block.
    if (auto* shrunk = static_cast<char*>(std::realloc(m_data, m_size ? m_size : 1))) {
        m_data = shrunk;
        m_capacity = m_size ? m_size : 1;
    }
}

char* Utf8Buffer::Release()
{
    m_size = m_capacity = 0;
    return std::exchange(m_data, nullptr);
}

void Utf8Buffer::Clear()
{
    std::free(m_data);
    m_data = nullptr;
    m_size = m_capacity = 0;
}
