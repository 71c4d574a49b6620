// Handlers not yet written; each moves to its own file when it gets its body.
#include "ui/main_window.h"

void TForm1::Button1Click() {}
void TForm1::Button3Click(QObject*) {}
void TForm1::Button5Click() {}
void TForm1::Button6Click() {}
void TForm1::Button7Click() {}
void TForm1::Button8Click() {}
void TForm1::Button9Click() {}
void TForm1::CheckBox2Click() {}
void TForm1::CheckBox4Click() {}
void TForm1::CheckBox6Click() {}
void TForm1::CheckBox7Click() {}
void TForm1::CheckBox11Click() {}
void TForm1::Timer1Timer() {}
void TForm1::Edit1MouseUp() {}
void TForm1::Edit2Change() {}
void TForm1::Edit3Change() {}
void TForm1::Edit4KeyUP() {}
bool TForm1::Edit11KeyPress(char32_t) {
    return true;
}
void TForm1::ComBoBox1Change() {}
void TForm1::Label10Click() {}
void TForm1::ListBox1DblClick() {}
void TForm1::WMDropFiles(const QList<QUrl>&) {}
void TForm1::RenameProtokoll1Click() {}
