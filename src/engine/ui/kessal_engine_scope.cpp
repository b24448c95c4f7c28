/*
 * Finds an engine for a widget by walking up its parents to the closest scope. of() and read()
 * share that walk and differ only when no scope is found: one throws, the other returns null,
 * which a scope carrying no engine also gives.
 */
#include "engine/ui/kessal_engine_scope.h"

#include <stdexcept>
#include <utility>

#include "engine/kessal_engine.h"
#include "engine/kessal_primary_viewport.h"

KessalEngineScope::KessalEngineScope(std::shared_ptr<KessalEngine> engine, QWidget* child, QWidget* parent)
    : SingleChildHost(child, parent), m_engine(std::move(engine)) {}

void KessalEngineScope::setEngine(std::shared_ptr<KessalEngine> engine) {
    if (engine == m_engine) {
        return;
    }
    // Stored before the signal, so slots that call engine() already get the new one.
    m_engine = std::move(engine);
    emit engineChanged();
}

KessalEngineScope* KessalEngineScope::nearest(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (const auto* scope = qobject_cast<const KessalEngineScope*>(w)) {
            // The search only reads, but callers need a mutable scope, for example for
            // setEngine().
            return const_cast<KessalEngineScope*>(scope);
        }
    }
    return nullptr;
}

std::shared_ptr<KessalEngine> KessalEngineScope::of(const QWidget* widget) {
    KessalEngineScope* const scope = nearest(widget);
    if (scope == nullptr) {
        throw std::logic_error("KessalEngineScope::of: the widget is not inside an engine scope");
    }
    return scope->engine();
}

std::shared_ptr<KessalEngine> KessalEngineScope::read(const QWidget* widget) {
    KessalEngineScope* const scope = nearest(widget);
    return scope != nullptr ? scope->engine() : nullptr;
}

QFuture<KessalGpuRelease> KessalEngineScope::releasePrimaryViewportGpu() {
    return kessal_primary_viewport::releaseGpu();
}

#include "moc_kessal_engine_scope.cpp"
