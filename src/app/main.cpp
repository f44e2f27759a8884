#include "common/Log.h"

int main() {
    setupLogging();
    return 0;
}
