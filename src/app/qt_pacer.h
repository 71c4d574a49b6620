// The real pacer: sleeps, beeps through the desktop and lets the window process events.
#pragma once

#include "platform/pacer.h"

class QtPacer : public Pacer {
  public:
    void Pause(int milliseconds) override;
    void Beep() override;
    void ProcessEvents() override;
};
