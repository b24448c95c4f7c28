#pragma once

#include <memory>
#include <set>
#include <string_view>
#include <utility>

#include "engine/edge_failure_log.h"
#include "engine/ui/single_child_host.h"

class KessalEngine;

// Turns hardware keys into engine key names while it holds the focus itself. It lays its one child out to fill
// it, takes the focus when it is shown and on every mouse press inside it (the press still reaches the child),
// except on a text field, which keeps the focus it takes. A focused text field inside gets the keys and nothing
// is sent. Keys go to the shared engine, never to the engine of the view it wraps. When the scope loses the focus
// (to a text field, another widget or another application) the keys it holds down are released.
class KessalKeyboardScope : public SingleChildHost {
    Q_OBJECT

public:
    explicit KessalKeyboardScope(QWidget* child = nullptr, QWidget* parent = nullptr);

    // Whether keys are forwarded; while off, key events are left to other handlers.
    void setKeysEnabled(bool enabled) { m_keysEnabled = enabled; }

    // The engine that receives the keys: KessalEngine::instance() unless another one is set (null restores it).
    void setTargetEngine(std::shared_ptr<KessalEngine> engine) { m_target = std::move(engine); }

    // The engine name of a Qt key, or null when the scope does not forward it.
    static const char* engineKeyName(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool insideTextField(const QWidget* target) const;
    // The engine name when this event is to be forwarded, else null.
    const char* forwardedName(const QKeyEvent& event) const;
    void send(const char* name, bool down);

    bool m_keysEnabled = true;
    std::shared_ptr<KessalEngine> m_target;
    // The names sent down and not yet up.
    std::set<std::string_view> m_held;
    EdgeFailureLog m_sendFailures;
};
