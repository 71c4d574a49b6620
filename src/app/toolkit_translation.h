// The toolkit's own German texts, for the standard dialogs (print, font, colour) and the
// context menus of entry fields: every text of the program is German, whatever the
// user's locale.
#pragma once

class QCoreApplication;
class QTranslator;

// Loads the toolkit's German catalogue from the toolkit's translations folder into
// `translator` and installs it in `app`. False when the catalogue is not there; the
// dialogs then stay in the toolkit's English.
bool InstallToolkitTranslation(QCoreApplication& app, QTranslator& translator);
