#ifndef VANDREL_WRAPPER_UNREADABLE_MESSAGE_H
#define VANDREL_WRAPPER_UNREADABLE_MESSAGE_H

#include <string>

#include <vmime/exception.hpp>

namespace vmime {
namespace wrapper {

// A message, or its header, that the mail library's parser cannot read, or cannot read safely.
// It says nothing about the connection: the message was received whole, and the next one can be
// read as before.
class unreadable_message : public vmime::exception
{
public:
    explicit unreadable_message(const std::string& what) : vmime::exception(what) {}
    const char* name() const throw() override { return "unreadable_message"; }
};

} // namespace wrapper
} // namespace vmime

#endif
