#include <cstdio>
int main() {
    std::puts("Tarvelo: el sistema aun no tiene ventana principal.");
    return 0;
}
