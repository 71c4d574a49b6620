// Handlers not yet written; each moves to its own file when it gets its body.
#include "ui/main_window.h"

void TForm1::Button1Click() {}
void TForm1::WMDropFiles(const QList<QUrl>&) {}
