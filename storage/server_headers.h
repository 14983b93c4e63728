#ifndef VANDREL_STORAGE_SERVER_HEADERS_H
#define VANDREL_STORAGE_SERVER_HEADERS_H

// The server's private headers in the order they must be seen; every host-bound file of the
// engine includes this one instead of picking server headers itself.
// clang-format off
#include <my_global.h>
#include <mysql/plugin.h>
#include "sql_class.h"
#include "handler.h"
#include "item.h"
#include "item_cmpfunc.h"
#include "sql_lex.h"
#include "thr_lock.h"
// clang-format on

#endif
