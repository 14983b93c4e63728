// Under ThreadSanitizer only: the asynchronous name lookup that vmime's sockets use
// (getaddrinfo_a) done at once on the calling thread. glibc runs those lookups on helper
// threads that it starts inside itself, past the sanitizer's thread interceptor; the first
// allocation on such a thread crashes the sanitizer's allocator, which knows no such thread.
// The lookup's answer is the same; only the thread it is made on differs, and vmime's waiting
// loop sees a request that is already done. The AddressSanitizer build keeps glibc's own.
#include <netdb.h>

// Visible, so that the dynamic linker binds vmime's calls to these and not to glibc's.
#pragma GCC visibility push(default)
extern "C" {

int getaddrinfo_a(int /*mode*/, struct gaicb* list[], int count, struct sigevent* /*notify*/)
{
    for (int i = 0; i < count; ++i)
        if (list[i] != nullptr)
            list[i]->__return = getaddrinfo(list[i]->ar_name, list[i]->ar_service,
                                            list[i]->ar_request, &list[i]->ar_result);
    return 0;
}

int gai_suspend(const struct gaicb* const /*list*/[], int /*count*/,
                const struct timespec* /*timeout*/)
{
    return 0;
}

int gai_error(struct gaicb* request) noexcept
{
    return request->__return;
}

int gai_cancel(struct gaicb* /*request*/) noexcept
{
    return EAI_ALLDONE;
}

} // extern "C"
#pragma GCC visibility pop
