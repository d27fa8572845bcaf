/*
 * Applies the heap settings first, so they cover runQuorvanta's allocations, then returns its
 * result.
 */
#include "main/Entry.h"
#include "platform/Platform.h"

int main(int argc, char** argv) {
    configureProgramHeap();
    return runQuorvanta(argc, argv);
}
