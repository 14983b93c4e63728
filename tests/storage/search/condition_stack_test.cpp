// Combining the nodes of a condition's arguments at an AND or OR.
#include "tests/storage/search/criteria_text.h"

#include "storage/search/condition_stack.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Stand-ins for the host's condition items: only their addresses count.
const int first_argument = 0, second_argument = 0, third_argument = 0, outsider = 0, condition = 0;

// One node to put on the stack before the call; the item is compared by address and the
// alternatives are in the text form that records() reads.
struct Pushed
{
    const int* item;
    std::vector<std::string> alternatives;
};

struct CombineCase
{
    const char* what;
    Connective connective;
    std::vector<Pushed> pushed; // bottom first, as the arguments left them
    size_t argument_count;
    std::vector<std::string> expected; // the list of the condition's node
    size_t nodes_left;                 // the stack's size afterwards
};

TEST(CombineArguments, TakesTheArgumentsNodesFromTheTopAndPushesOneNode)
{
    const auto all = Connective::all;
    const auto any = Connective::any;
    const CombineCase cases[] = {
        {"AND folds the last argument's list first",
         all,
         {{&first_argument, {"subject=a"}}, {&second_argument, {"from=b", "from=c"}}},
         2,
         {"from=b subject=a ..", "from=c subject=a .."},
         1},
        {"OR folds the last argument's list first",
         any,
         {{&first_argument, {"from=a"}}, {&second_argument, {"from=b"}}},
         2,
         {"from=b ..", "from=a .."},
         1},
        {"AND passes over an empty list",
         all,
         {{&first_argument, {}}, {&second_argument, {"subject=a"}}, {&third_argument, {}}},
         3,
         {"subject=a .."},
         1},
        {"AND passes over an argument that left no node",
         all,
         {{&first_argument, {"subject=a"}}},
         2,
         {"subject=a .."},
         1},
        {"AND of nothing restricting",
         all,
         {{&first_argument, {}}, {&second_argument, {}}},
         2,
         {},
         1},
        {"AND whose fold is empty",
         all,
         {{&first_argument, {"subject=a ..10"}}, {&second_argument, {"subject=a 20.."}}},
         2,
         {},
         1},
        {"OR with an empty list restricts nothing",
         any,
         {{&first_argument, {"subject=a"}}, {&second_argument, {}}},
         2,
         {},
         1},
        {"OR with an argument that left no node restricts nothing",
         any,
         {{&first_argument, {"subject=a"}}, {&second_argument, {"body=b"}}},
         3,
         {},
         1},
        {"popping stops at a node that is no argument",
         all,
         {{&first_argument, {"from=a"}}, {&outsider, {"to=x"}}, {&second_argument, {"cc=c"}}},
         2,
         {"cc=c .."},
         3},
        {"an OR that cannot see all its arguments restricts nothing",
         any,
         {{&first_argument, {"from=a"}}, {&outsider, {"to=x"}}, {&second_argument, {"cc=c"}}},
         2,
         {},
         3},
        {"no nodes at all", any, {}, 2, {}, 1},
    };
    const std::set<const void*> arguments = {&first_argument, &second_argument, &third_argument};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ConditionStack stack;
        for (const auto& pushed : c.pushed)
            stack.push_back({records(pushed.alternatives), pushed.item});
        combine_arguments(stack, &condition, c.connective, c.argument_count,
                          [&](const void* item) { return arguments.count(item) > 0; });
        ASSERT_EQ(stack.size(), c.nodes_left);
        EXPECT_EQ(stack.back().item, &condition);
        EXPECT_EQ(describe(stack.back().alternatives), c.expected);
    }
}

TEST(CriteriaOfStack, OnlyASingleNodeForTheWholeConditionRestricts)
{
    const CriteriaList list = records({"subject=a"});
    EXPECT_EQ(describe(criteria_of_stack({{list, &condition}}, &condition)),
              (std::vector<std::string>{"subject=a .."}));
    EXPECT_TRUE(criteria_of_stack({{list, &first_argument}}, &condition).empty())
        << "a comparison inside a form the walk does not know";
    EXPECT_TRUE(
        criteria_of_stack({{list, &first_argument}, {list, &condition}}, &condition).empty());
    EXPECT_TRUE(criteria_of_stack({}, &condition).empty());
}

} // namespace
