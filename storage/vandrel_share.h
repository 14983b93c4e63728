#ifndef VANDREL_STORAGE_VANDREL_SHARE_H
#define VANDREL_STORAGE_VANDREL_SHARE_H

#include "storage/server_headers.h"

// State that every handler of one table shares: the table lock of the server's lock manager,
// and an instrumented mutex that nothing takes. The server owns it through the table share
// and destroys it with the share.
// The class name comes from MariaDB's example engine.
class Example_share final : public Handler_share
{
public:
    Example_share();
    ~Example_share() override;

    Example_share(const Example_share&) = delete;
    Example_share& operator=(const Example_share&) = delete;

    mysql_mutex_t mutex;
    THR_LOCK lock;
};

// Instrumentation key of Example_share::mutex, registered at plugin start.
extern PSI_mutex_key example_share_mutex_key;

#endif
