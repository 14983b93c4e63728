#pragma once

#include <string>

namespace vmime::wrapper::test {

// The bytes of a fixture message of tests/wrapper/imap/messages/.
std::string ReadMessageFile(const std::string& name);

}  // namespace vmime::wrapper::test
