/*
 * Gives a test its own folder for as long as the object lives, and reads and writes whole files as
 * bytes, in binary mode so that nothing is translated.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

TempDir::TempDir()
{
    char name[] = "/tmp/zandrel-test-XXXXXX";
    if (const char* made = mkdtemp(name))
        m_path = made;
}

TempDir::~TempDir()
{
    // The error code overload reports a failed removal here instead of throwing from the
    // destructor.
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
