// A small program that carries the version record the way the built program does, for the
// tests that publish a program with the update-folder script, which reads that record.
#include "platform/version_record.h"

int main() {
    return EmbeddedVersionRecord().empty() ? 1 : 0;
}
