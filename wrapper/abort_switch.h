#ifndef VANDREL_WRAPPER_ABORT_SWITCH_H
#define VANDREL_WRAPPER_ABORT_SWITCH_H

namespace vmime {
namespace wrapper {

// Sets or clears the process-wide abort flag that cancels mail transfers.
void SetAbortFlag(bool value);

// Asks every running and following transfer to stop (sets the abort flag).
void AbortOperations();

// True while the abort flag is set.
bool IsAbortRequested();

// Throws vmime::exceptions::operation_cancelled while the abort flag is set.
void ThrowIfAborted();

} // namespace wrapper
} // namespace vmime

#endif
