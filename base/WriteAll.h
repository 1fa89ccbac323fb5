// Writing a whole buffer to a file descriptor, through short writes and interruptions.
#pragma once

#include <string>

// True when every byte of `bytes` went to `fd`.
bool WriteAllBytes(int fd, const std::string& bytes);
