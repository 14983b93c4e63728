#ifndef VANDREL_STORAGE_HOST_COMPARISON_H
#define VANDREL_STORAGE_HOST_COMPARISON_H

#include "storage/server_headers.h"

#include "storage/search/comparison_criteria.h"

// What the host's comparators do, read from its items as the plain data that decides the keys.

// The type in which a comparator of `handler` compares.
ComparisonType comparison_type(const Type_handler* handler);

// The type in which BETWEEN compares its three arguments.
ComparisonType between_type(const Item_func_between* between);

// What `comparison`, the collation of a text comparison, holds equal, for values of `field`.
TextCollation text_collation(CHARSET_INFO* comparison, const Field* field);

#endif
