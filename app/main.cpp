// The program's entry point. The application object comes with the application shell.
#include <cstdio>

int main()
{
    std::puts("Zandrel: the client window is not built yet; start zandrel-server for the demo.");
    return 0;
}
