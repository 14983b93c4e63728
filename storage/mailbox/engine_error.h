#ifndef VANDREL_STORAGE_MAILBOX_ENGINE_ERROR_H
#define VANDREL_STORAGE_MAILBOX_ENGINE_ERROR_H

#include <stdexcept>

// A failure that ends the statement; what() is the text for the client. It names what failed
// and never holds a password.
class EngineError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

#endif
