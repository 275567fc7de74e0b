#pragma once
// Reading a whole file the one safe way: only a regular file, opened without
// blocking (a FIFO or a device in a file's place must not hang the game),
// up to a size cap. Every failure comes back as a reason to put in a message.
#include <cstddef>
#include <string>

namespace ember {

bool readRegularFile(const std::string& path, std::string& text, std::string& problem,
                     size_t maxBytes = size_t(64) << 20);

}  // namespace ember
