#ifndef VANDREL_TESTS_WRAPPER_IMAP_MESSAGE_FILES_H
#define VANDREL_TESTS_WRAPPER_IMAP_MESSAGE_FILES_H

#include <string>

namespace vmime::wrapper::test {

// The bytes of a fixture message of tests/wrapper/imap/messages/.
std::string ReadMessageFile(const std::string& name);

} // namespace vmime::wrapper::test

#endif
