#include "tests/wrapper/core/core_connection.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <vmime/net/session.hpp>
#include <vmime/utility/url.hpp>

#include "resources/resource_ids.h"
#include "tests/support/test_environment.h"
#include "wrapper/net/connection_services.h"
#include "wrapper/platform/module_resource.h"

namespace vandrel::test {

const char* const kCoreUser = "user3";

namespace {

using vmime::wrapper::IDR_ROOT_CA;

const vmime::port_t kDefaultPort = 65535; // the library's "unspecified"

vmime::utility::url CoreUrl(const std::string& serviceName, const std::string& address,
                            unsigned short port)
{
    return vmime::utility::url(serviceName, address, port == 0 ? kDefaultPort : port, "", kCoreUser,
                               PasswordOf(kCoreUser));
}

} // namespace

vmime::shared_ptr<vmime::net::store> NewCoreStore(const std::string& serviceName,
                                                  const std::string& address, bool allowUntrusted,
                                                  unsigned short port)
{
    const auto store = vmime::net::session::create()->getStore(CoreUrl(serviceName, address, port));
    vmime::wrapper::InstallConnectionServices(*store, allowUntrusted, IDR_ROOT_CA);
    return store;
}

vmime::shared_ptr<vmime::net::service> NewCoreService(const std::string& serviceName,
                                                      const std::string& address,
                                                      unsigned short port)
{
    if (serviceName.compare(0, 4, "smtp") != 0)
        return NewCoreStore(serviceName, address, false, port);
    const auto transport =
        vmime::net::session::create()->getTransport(CoreUrl(serviceName, address, port));
    vmime::wrapper::InstallConnectionServices(*transport, false, IDR_ROOT_CA);
    return transport;
}

void RequireTestCaCompiledIn()
{
    std::ifstream file(Env().CaFile());
    std::stringstream pem;
    pem << file.rdbuf();
    const std::string_view bundle = vmime::wrapper::LoadModuleResource(IDR_ROOT_CA, "IDR_ROOT_CA");
    if (pem.str().empty() || bundle.find(pem.str()) == std::string_view::npos)
    {
        std::fprintf(stderr,
                     "The root bundle of this build lacks the test CA %s.\n"
                     "Build with -DVANDREL_EXTRA_ROOT=%s (scripts/build.sh does).\n",
                     Env().CaFile().c_str(), Env().CaFile().c_str());
        std::exit(1);
    }
}

} // namespace vandrel::test
