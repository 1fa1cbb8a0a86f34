#include <cstdio>

int main() {
    std::puts("tarvel");
    return 0;
}
