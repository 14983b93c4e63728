#ifndef VANDREL_TESTS_STORAGE_SEARCH_LOCAL_ZONE_H
#define VANDREL_TESTS_STORAGE_SEARCH_LOCAL_ZONE_H

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

// Puts the process into the time zone `zone` (a TZ value) for the lifetime of the object.
class LocalZone
{
public:
    explicit LocalZone(const char* zone)
    {
        if (const char* current = std::getenv("TZ"))
            previous = current;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~LocalZone()
    {
        if (previous)
            setenv("TZ", previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    std::optional<std::string> previous;
};

#endif
