// The about box's update check.
#include "ui/about_box.h"

void TAboutBox::CheckForUpdate() {}
