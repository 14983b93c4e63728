#ifndef VANDREL_TESTS_SQL_DIFFERENTIAL_CONDITION_GENERATOR_H
#define VANDREL_TESTS_SQL_DIFFERENTIAL_CONDITION_GENERATOR_H

#include <cstdint>
#include <string>

namespace vandrel::test {

// Random WHERE conditions on the mailbox table: trees of AND, OR and NOT over comparisons
// (=, <, <=, >, >=, <>, IN, NOT IN, BETWEEN, LIKE, IS NULL) on every column, with values taken
// from the differential mailbox, their case, accent and blank variants, numbers, empty texts,
// dates at the edges of days and of the date range, and COLLATE clauses. The same seed gives
// the same conditions on every machine.
class ConditionGenerator
{
public:
    explicit ConditionGenerator(uint64_t seed) : m_state(seed) {}

    // The next condition, at most `depth` connectives deep.
    std::string Next(int depth = 3);

private:
    uint64_t Draw(uint64_t bound);
    template <typename Pool>
    const char* Pick(const Pool& pool)
    {
        return pool[Draw(std::size(pool))];
    }
    std::string Comparison();
    std::string Value(const std::string& column);
    std::string ValueList(const std::string& column);

    uint64_t m_state;
};

} // namespace vandrel::test

#endif
