// Reports the mouse-button or key releases of one control through a signal, so that the
// window wires them like any other signal of a control.
#pragma once

#include <QObject>

class QWidget;

class ReleaseFilter : public QObject {
    Q_OBJECT
  public:
    enum class Kind {
        // A mouse button released over the enabled control, reported after the control has
        // finished its own work with it (caret, selection); the release goes no further.
        MouseButton,
        // A key released in the control (not the repeats of a held key), reported before the
        // control sees the release.
        Key,
    };

    // Watches `control` and lives as long as it does.
    ReleaseFilter(QWidget* control, Kind kind);

  signals:
    void released();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* control_;
    Kind kind_;
    bool redelivering_ = false; // the release is being handed to the control first
};
