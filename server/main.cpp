// zandrel-server: the stand-in for the PC's server.
#include <cstdio>

int main()
{
    std::puts("zandrel-server: not built yet");
    return 0;
}
