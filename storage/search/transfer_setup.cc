#include "storage/search/transfer_setup.h"

#include <curl/curl.h>

bool prepare_imap_transfers()
{
    // libcurl's rule: curl_global_init runs once, before other threads use the libraries it
    // sets up (TLS, SSH, name resolution). Left to curl_easy_init, it would run lazily on
    // whichever scan thread transfers first, while the server's other threads may be inside
    // those libraries.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}
