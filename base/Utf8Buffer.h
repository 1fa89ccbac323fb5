// A growable UTF-8 text in memory from malloc, so that it can be handed on as it is to an owner
// that frees it with free() (an XML document parsed in place over it).
#pragma once

#include <cstddef>
#include <string_view>

class Utf8Buffer
{
public:
    Utf8Buffer() = default;
    ~Utf8Buffer();
    Utf8Buffer(Utf8Buffer&& other) noexcept;
    Utf8Buffer& operator=(Utf8Buffer&& other) noexcept;
    Utf8Buffer(const Utf8Buffer&) = delete;
    Utf8Buffer& operator=(const Utf8Buffer&) = delete;

    // Room for `extra` more bytes at the end, growing by doubling; nullptr when memory runs out
    // (the text is kept as it was).
    char* Reserve(std::size_t extra);
    // Keeps `n` of the bytes written into the room Reserve gave.
    void Commit(std::size_t n) { m_size += n; }

    const char* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    std::string_view View() const { return {m_data ? m_data : "", m_size}; }

    // Gives back the room beyond the text.
    void ShrinkToFit();
    // Hands the memory over; the new owner frees it with std::free. The buffer is empty after.
    char* Release();
    void Clear();

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};
