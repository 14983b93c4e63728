#ifndef VANDREL_STORAGE_SEARCH_TRANSFER_SETUP_H
#define VANDREL_STORAGE_SEARCH_TRANSFER_SETUP_H

// Runs libcurl's process-wide initialisation the first time it is called; true when it
// succeeded. The engine calls it when the plugin starts, before any scan thread transfers.
bool prepare_imap_transfers();

#endif
