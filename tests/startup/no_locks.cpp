// Preloaded into the program as a stand-in for a file system that takes no
// locks: every flock fails with ENOLCK.
#include <cerrno>

extern "C" int flock(int, int)
{
    errno = ENOLCK;
    return -1;
}
