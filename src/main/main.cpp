#include "main/Entry.h"

int main(int argc, char** argv) {
    return runQuorvanta(argc, argv);
}
