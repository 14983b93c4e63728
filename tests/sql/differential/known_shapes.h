#ifndef VANDREL_TESTS_SQL_DIFFERENTIAL_KNOWN_SHAPES_H
#define VANDREL_TESTS_SQL_DIFFERENTIAL_KNOWN_SHAPES_H

#include <string>
#include <vector>

namespace vandrel::test {

// A kept condition and the way it once lost rows.
struct KnownShape
{
    const char* cause;
    const char* condition;
};

// Conditions that lost rows on some mail server, or whose search pass matters, for the
// differential mailbox.
const std::vector<KnownShape>& KnownShapes();

// Prepared conditions with one "?" and the SQL expression it is executed with.
struct PreparedShape
{
    const char* cause;
    const char* condition;
    const char* parameter;
};
const std::vector<PreparedShape>& PreparedShapes();

// Conditions on a mailbox table whose columns are declared in another order than the README's.
const std::vector<KnownShape>& ReorderedShapes();

} // namespace vandrel::test

#endif
