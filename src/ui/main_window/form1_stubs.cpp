// Handlers not yet written; each moves to its own file when it gets its body.
#include "ui/main_window/main_window.h"
