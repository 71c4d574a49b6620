// Pauses, beeps and event processing during long loops. The window hands in the real
// one; tests hand in a recorder that counts instead of waiting.
#pragma once

class Pacer {
  public:
    virtual ~Pacer() = default;
    virtual void Pause(int milliseconds) = 0;
    virtual void Beep() = 0;
    virtual void ProcessEvents() = 0;
};
