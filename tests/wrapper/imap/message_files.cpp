/*
 * Loads a whole fixture message into a string, in binary mode so that its line ends stay as
 * stored, and throws if the file cannot be opened.
 */
#include "tests/wrapper/imap/message_files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vmime::wrapper::test {

std::string ReadMessageFile(const std::string& name)
{
    const std::string path = std::string(VANDREL_IMAP_MESSAGES_DIR) + "/" + name;
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        throw std::runtime_error("cannot read fixture message " + path);
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

} // namespace vmime::wrapper::test
