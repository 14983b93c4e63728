// The host-bound half of the condition walk: recognising the server's condition items and reading
// their columns and values. What the comparisons mean is decided in storage/search.
#include "storage/condition_walk.h"

#include "storage/host_comparison.h"

#include <optional>

namespace {

// The field of the scanned table that `item` is; null for anything else, the columns of other
// tables and other instances of the same table included.
const Field* field_of(Item* item, const TABLE* table)
{
    Item* real = item->real_item();
    if (real->type() != Item::FIELD_ITEM)
        return nullptr;
    const Field* field = static_cast<Item_field*>(real)->field;
    if (field == nullptr || field->table != table)
        return nullptr;
    return field;
}

// The column that `field` stands for: the one that the row fills at its position.
Column column_of(const Field* field)
{
    return field == nullptr ? Column::none : column_at(field->field_index);
}

// The text in UTF-8, the character set of the rows and the search commands.
std::optional<ComparisonValue> read_text(Item* value)
{
    String buffer;
    const String* text = value->val_str(&buffer);
    if (text == nullptr || value->null_value)
        return std::nullopt;
    String converted;
    uint errors = 0;
    if (converted.copy(text->ptr(), text->length(), text->charset(), &my_charset_utf8mb4_bin,
                       &errors) ||
        errors != 0)
        return std::nullopt;
    return std::string(converted.ptr(), converted.length());
}

std::optional<ComparisonValue> read_number(Item* value)
{
    const longlong number = value->val_int();
    if (value->null_value || (value->unsigned_flag && number < 0))
        return std::nullopt;
    return static_cast<int64_t>(number);
}

std::optional<ComparisonValue> read_date(THD* thd, Item* value)
{
    MYSQL_TIME time{};
    if (value->get_date(thd, &time, date_mode_t(0)) || value->null_value)
        return std::nullopt;
    return CalendarTime{static_cast<int>(time.year),   static_cast<int>(time.month),
                        static_cast<int>(time.day),    static_cast<int>(time.hour),
                        static_cast<int>(time.minute), static_cast<int>(time.second)};
}

// The value of `value` as `kind` asks, when it is a constant that is cheap to read and not a
// column of the scanned table; none otherwise.
std::optional<ComparisonValue> read_value(const ConditionWalk& walk, Item* value, ValueKind kind)
{
    if (!value->const_item() || value->is_expensive() || field_of(value, walk.table) != nullptr)
        return std::nullopt;
    switch (kind)
    {
    case ValueKind::text:
        return read_text(value);
    case ValueKind::number:
        return read_number(value);
    case ValueKind::date:
        return read_date(walk.thd, value);
    }
    return std::nullopt;
}

// A comparison whose first argument is a column of the scanned table and whose later arguments
// are the values; `type_of(i)` is the type in which the host compares the column with argument i.
template <typename TypeOf>
CriteriaList criteria_from_function(const ConditionWalk& walk, Item_bool_func* function,
                                    ComparisonForm form, const TypeOf& type_of)
{
    if (function->argument_count() < 2)
        return {};
    Item** arguments = function->arguments();
    const Field* field = field_of(arguments[0], walk.table);
    Comparison comparison{form, column_of(field), {}, {}};
    if (comparison.column == Column::none)
        return {};
    comparison.collation = text_collation(function->compare_collation(), field);
    for (uint i = 1; i < function->argument_count(); ++i)
        comparison.values.push_back(
            {type_of(i), read_value(walk, arguments[i], value_kind(comparison.column))});
    return criteria_from_comparison(comparison);
}

// =, <, <=, > and >=: one comparator for the column and the value.
CriteriaList criteria_from_binary(const ConditionWalk& walk, Item_bool_rowready_func2* function,
                                  ComparisonForm form)
{
    const ComparisonType type = comparison_type(function->compare_type_handler());
    return criteria_from_function(walk, function, form, [type](uint) { return type; });
}

// IN compares the column with each value in the type of the two; an explicit NULL has no
// comparator and stays of no usable type. NOT IN excludes what the values select.
CriteriaList criteria_from_in(const ConditionWalk& walk, Item_func_in* in)
{
    if (in->negated)
        return {};
    std::vector<ComparisonType> types(in->argument_count(), ComparisonType::other);
    for (uint i = 0; i < in->comparator_count(); ++i)
        types[in->get_comparator_arg_index(i)] =
            comparison_type(in->get_comparator_type_handler(i));
    return criteria_from_function(walk, in, ComparisonForm::in_list,
                                  [&types](uint i) { return types[i]; });
}

// BETWEEN compares all three in one type; NOT BETWEEN excludes what the bounds select.
CriteriaList criteria_from_between(const ConditionWalk& walk, Item_func_between* between)
{
    if (between->negated)
        return {};
    const ComparisonType type = between_type(between);
    return criteria_from_function(walk, between, ComparisonForm::between,
                                  [type](uint) { return type; });
}

// The optimiser's multiple equality (constant = column = column ...): an equality per column of
// the scanned table, all of which hold.
CriteriaList criteria_from_multiple_equality(const ConditionWalk& walk, Item_equal* equality)
{
    Item* constant = equality->get_const();
    if (constant == nullptr)
        return {};
    const ComparisonType type = comparison_type(equality->compare_type_handler());
    std::vector<CriteriaList> lists;
    Item_equal_fields_iterator fields(*equality);
    while (Item* item = fields++)
    {
        const Field* field = field_of(item, walk.table);
        const Column column = column_of(field);
        if (column == Column::none)
            continue;
        lists.push_back(
            criteria_from_comparison({ComparisonForm::equality,
                                      column,
                                      {{type, read_value(walk, constant, value_kind(column))}},
                                      text_collation(equality->compare_collation(), field)}));
    }
    return combine_lists(lists, Connective::all);
}

// The criteria of a recognised comparison; none for any other item.
std::optional<CriteriaList> criteria_of_function(const ConditionWalk& walk, Item_func* function)
{
    switch (function->functype())
    {
    case Item_func::MULT_EQUAL_FUNC:
        return criteria_from_multiple_equality(walk, static_cast<Item_equal*>(function));
    case Item_func::IN_FUNC:
        return criteria_from_in(walk, static_cast<Item_func_in*>(function));
    case Item_func::EQ_FUNC:
        return criteria_from_binary(walk, static_cast<Item_bool_rowready_func2*>(function),
                                    ComparisonForm::equality);
    case Item_func::GE_FUNC:
    case Item_func::GT_FUNC:
        return criteria_from_binary(walk, static_cast<Item_bool_rowready_func2*>(function),
                                    ComparisonForm::lower_bound);
    case Item_func::LE_FUNC:
    case Item_func::LT_FUNC:
        return criteria_from_binary(walk, static_cast<Item_bool_rowready_func2*>(function),
                                    ComparisonForm::upper_bound);
    case Item_func::BETWEEN:
        return criteria_from_between(walk, static_cast<Item_func_between*>(function));
    default:
        return std::nullopt;
    }
}

void combine_condition(ConditionWalk& walk, Item_cond* condition)
{
    const Connective connective =
        condition->functype() == Item_func::COND_AND_FUNC ? Connective::all : Connective::any;
    combine_arguments(walk.stack, condition, connective, condition->argument_list()->elements,
                      [condition](const void* item) {
                          return is_condition_argument(condition, static_cast<const Item*>(item));
                      });
}

} // namespace

void collect_condition(const Item* item, void* argument)
{
    if (item == nullptr)
        return;
    auto& walk = *static_cast<ConditionWalk*>(argument);
    // The traversal hands out const items, but reading a value is a non-const operation of the
    // host's items; the walk changes nothing else.
    Item* mutable_item = const_cast<Item*>(item);
    if (item->type() == Item::COND_ITEM)
    {
        combine_condition(walk, static_cast<Item_cond*>(mutable_item));
        return;
    }
    if (item->type() != Item::FUNC_ITEM)
        return;
    if (auto criteria = criteria_of_function(walk, static_cast<Item_func*>(mutable_item)))
        walk.stack.push_back({std::move(*criteria), item});
}

bool is_condition_argument(const Item* condition, const Item* candidate)
{
    List_iterator_fast<Item> arguments(
        *const_cast<Item_cond*>(static_cast<const Item_cond*>(condition))->argument_list());
    while (const Item* argument = arguments++)
        if (argument == candidate)
            return true;
    return false;
}

CriteriaList criteria_of_condition(THD* thd, const TABLE* table, Item* where)
{
    if (where == nullptr)
        return {};
    ConditionWalk walk{thd, table, {}};
    where->traverse_cond(collect_condition, &walk, Item::POSTFIX);
    return criteria_of_stack(walk.stack, where);
}
