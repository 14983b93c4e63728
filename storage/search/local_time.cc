#include "storage/search/local_time.h"

namespace {

constexpr int64_t kOneDay = 86400;

// Days from 1970-01-01 to the first of the month (`month` may run past 12), proleptic Gregorian.
int64_t days_to_month(int64_t year, int64_t month)
{
    year += (month - 1) / 12;
    month = (month - 1) % 12 + 1;
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t year_of_era = year - era * 400;
    const int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5;
    const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 +
                               day_of_year;
    return era * 146097 + day_of_era - 719468;
}

// The first real time not before `time` in the host's ordering of dates.
CalendarTime first_real_time_from(const CalendarTime& time)
{
    if (time.month == 0)
        return {time.year, 1, 1, 0, 0, 0};
    if (time.day == 0)
        return {time.year, time.month, 1, 0, 0, 0};
    const int64_t month_length = days_to_month(time.year, time.month + 1) -
                                 days_to_month(time.year, time.month);
    if (time.day > month_length)
        return {time.year, time.month + 1, 1, 0, 0, 0};
    return time;
}

} // namespace

int64_t calendar_moment(const CalendarTime& given)
{
    const CalendarTime time = first_real_time_from(given);
    return (days_to_month(time.year, time.month) + time.day - 1) * kOneDay + time.hour * 3600 +
           time.minute * 60 + time.second;
}
