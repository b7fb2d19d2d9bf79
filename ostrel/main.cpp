#include <cstdio>

int main() {
    std::fputs("ostrel: not built yet\n", stderr);
    return 1;
}
