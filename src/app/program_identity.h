// The names under which a desktop knows the running program: the application name, which
// becomes the class of its X11 windows (the desktop entry's StartupWMClass), and the desktop
// entry's name, which becomes its Wayland app id.
#pragma once

// The installed desktop entry's name, without ".desktop".
inline constexpr char kDesktopEntryName[] = "de.morvelan.Selvokari";

// Gives the application its name and its desktop entry; call once the application exists.
void SetProgramIdentity();
