// Shows the update check's messages as message boxes of their kind.
#pragma once

#include "ui/dialogs/dialogs.h"
#include "update/check_for_update.h"

class DialogsUpdatePrompter : public UpdatePrompter {
  public:
    explicit DialogsUpdatePrompter(Dialogs& dialogs) : dialogs_(dialogs) {}
    bool Ask(UpdateMessage message, const QString& text) override;
    void Tell(UpdateMessage message, const QString& text) override;

  private:
    Dialogs& dialogs_;
};

// The kind of box each message is shown in.
BoxKind UpdateMessageKind(UpdateMessage message);
