#include "wrapper/net/timeout_factory.h"

#include "wrapper/net/timeout_handler.h"

namespace vmime {
namespace wrapper {

vmime::shared_ptr<vmime::net::timeoutHandler> TimeoutFactory::create()
{
    return vmime::make_shared<TimeoutHandler>();
}

} // namespace wrapper
} // namespace vmime
