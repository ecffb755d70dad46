#include "persistence/FileSizeLimitSignal.h"

#include <csignal>

namespace {

void onFileSizeLimit(int)
{
    // The write that went past the limit returns EFBIG; its caller reports it.
}

} // namespace

void FailWritesPastFileSizeLimit()
{
    struct sigaction action = {};
    action.sa_handler = onFileSizeLimit;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGXFSZ, &action, nullptr);
}
