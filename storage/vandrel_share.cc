/*
 * Sets up the lock and mutex of a table's shared state, and destroys both with it.
 */
#include "storage/vandrel_share.h"

PSI_mutex_key example_share_mutex_key;

Example_share::Example_share()
{
    thr_lock_init(&lock);
    mysql_mutex_init(example_share_mutex_key, &mutex, MY_MUTEX_INIT_FAST);
}

Example_share::~Example_share()
{
    thr_lock_delete(&lock);
    mysql_mutex_destroy(&mutex);
}
